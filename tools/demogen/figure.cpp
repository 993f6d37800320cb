#include "figure.h"
#include "figure_common.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cmath>
#include <map>
#include <numbers>

namespace corvina::demogen {

namespace {

// Every lathe of the skin has 24 vertices per ring, so the rings where two skin parts
// meet coincide vertex for vertex.
constexpr int kTrunkSegments = 24;
constexpr int kLimbSegments = 24;
constexpr double kPi = std::numbers::pi;
// Rings of a joint's hemisphere: enough that the ball stays round when a part is turned.
constexpr int kBallSteps = 6;


// Rings of a quarter ellipse that continues `end` away from it (upwards or downwards)
// and closes in a pole; the end ring itself is not included.
std::vector<Ring> Dome(const Ring& end, double height, int steps, bool upwards) {
    std::vector<Ring> out;
    for (int k = 1; k <= steps; ++k) {
        double a = kPi / 2 * k / steps;
        double c = k == steps ? 0.0 : std::cos(a);
        out.push_back({end.y + (upwards ? 1 : -1) * height * std::sin(a), end.rx * c, end.rz * c, end.cx, end.cz});
    }
    if (!upwards) std::reverse(out.begin(), out.end());
    return out;
}

std::vector<Ring> Concat(std::vector<Ring> a, const std::vector<Ring>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A limb along -y from its joint at the origin: a dome above the joint (the ball of a
// shoulder or hip, or hidden inside the parent part), rings down to the next joint at
// -length, and a hemisphere below it. The joint ring is that hemisphere's rim and the limb
// widens above it, so the part holds a whole ball around the joint: a child part turned
// about its origin at that joint, whose own joint ring lies on the same sphere, closes
// against it from every side, like the joints of a wooden mannequin.
std::vector<Ring> LimbRings(double length, double top, double bottom, double bulge, double topDome) {
    std::vector<Ring> body;
    const int steps = 9;
    for (int k = 0; k <= steps; ++k) {
        double t = static_cast<double>(k) / steps;  // 0 at the lower joint
        double s = std::sin(kPi * std::pow(t, 1.3));
        double r = bottom + (top - bottom) * t + bulge * s;
        body.push_back({-length * (1 - t), r, r * 0.96});
    }
    body.front().rz = body.front().rx;  // joint rings stay round so they meet their neighbours
    body.back().rz = body.back().rx;
    auto rings = Dome(body.front(), body.front().rx, kBallSteps, false);
    rings = Concat(rings, body);
    return Concat(rings, Dome(body.back(), topDome, kBallSteps, true));
}

// The same surface pushed outwards: clothes over skin.
std::vector<Ring> Shell(const std::vector<Ring>& rings, double yMin, double yMax, double grow) {
    std::vector<Ring> out;
    for (Ring r : rings) {
        if (r.y < yMin || r.y > yMax) continue;
        if (r.rx > 0 || r.rz > 0) r.rx += grow, r.rz += grow;
        out.push_back(r);
    }
    return out;
}

// Thin sheets (hair, skirts) are seen from both sides; a second, inward-facing copy
// keeps them solid where back faces are culled.
void MakeDoubleSided(Mesh& m, double inset) {
    Mesh back = m;
    for (size_t i = 0; i < back.positions.size(); ++i) {
        back.positions[i] = back.positions[i] - back.normals[i] * inset;
        back.normals[i] = back.normals[i] * -1.0;
    }
    for (auto& f : back.faces) std::reverse(f.begin(), f.end());
    m.Append(back);
}

Mesh Mirrored(Mesh m) {
    m.Transform(Mat4::Scale({-1, 1, 1}));
    return m;
}

// z of the front surface of a lathe at (x, y), for placing eyes and the nose on the face.
double FrontZ(const std::vector<Ring>& rings, double x, double y) {
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const Ring &a = rings[i], &b = rings[i + 1];
        if ((y - a.y) * (y - b.y) > 0 || a.y == b.y) continue;
        double t = (y - a.y) / (b.y - a.y);
        double rx = a.rx + (b.rx - a.rx) * t, rz = a.rz + (b.rz - a.rz) * t, cz = a.cz + (b.cz - a.cz) * t;
        double u = std::clamp(x / std::max(rx, 1e-6), -1.0, 1.0);
        return cz - rz * std::sqrt(1 - u * u);
    }
    return 0;
}

// ---------------------------------------------------------------- trunk

Mesh TorsoMesh(const Proportions& p) {
    auto rings = SmoothProfile(p.torso, 3);
    return Lathe(Concat(rings, Dome(rings.back(), rings.back().rx, kBallSteps, true)), kTrunkSegments);
}

enum class Outfit { TShirt, Dress, Jacket };

// Seated with the thighs held level, the lowest point of the hips: the pelvis (with its
// pants) or the underside of the thighs (with their shorts), in the trunk's coordinates.
double SeatLow(const Proportions& p) { return std::min(p.torso.front().y - 0.05, p.hip.y - p.thighTop - 0.06); }

PartModel BodyModel(const Proportions& p, Outfit outfit, const std::string& file, bool seated = false) {
    PartModel part{p.dir + "\\" + file, XFrame{"BODY", {}, {}, {}}, {}};
    XFrame& m = part.model;
    auto rings = SmoothProfile(p.torso, 3);
    const double neckY = p.torso.back().y;
    const double waistY = p.torso[5].y;
    m.Child("SKIN_BODY").meshes.push_back({"torso", TorsoMesh(p), Matte(p.skin, 18, 0.15)});

    double top = neckY - (outfit == Outfit::Jacket ? 0.12 : 0.22);
    double bottom = outfit == Outfit::Jacket ? p.torso[1].y + 0.35 : waistY - 0.6;
    Mesh shirt = Lathe(Shell(rings, bottom, top, 0.07), kTrunkSegments);
    if (outfit == Outfit::Dress) {
        // A skirt flaring from the waist to above the knees.
        Ring w = rings[0];
        for (const Ring& r : rings)
            if (std::abs(r.y - waistY) < std::abs(w.y - waistY)) w = r;
        double hem = p.hip.y - p.thigh * 0.62;
        std::vector<Ring> skirt;
        for (int k = 0; k <= 10; ++k) {
            double t = k / 10.0;
            double flare = std::pow(t, 0.8);
            Ring r{w.y + (hem - w.y) * t, w.rx + 0.07 + flare * (p.hip.x + p.thighTop * 1.3 - w.rx),
                   w.rz + 0.07 + flare * (p.thighTop * 1.35 - w.rz), 0, 0};
            // Never inside the hips it hangs over.
            for (size_t i = 0; i + 1 < rings.size(); ++i)
                if ((r.y - rings[i].y) * (r.y - rings[i + 1].y) <= 0) {
                    r.rx = std::max(r.rx, std::max(rings[i].rx, rings[i + 1].rx) + 0.12);
                    r.rz = std::max(r.rz, std::max(rings[i].rz, rings[i + 1].rz) + 0.12);
                }
            if (r.y < p.hip.y + p.thighTop) {  // and clear of the shorts on the thighs
                r.rx = std::max(r.rx, p.hip.x + p.thighTop + 0.2);
                r.rz = std::max(r.rz, p.thighTop + 0.2);
            }
            skirt.push_back(r);
        }
        std::reverse(skirt.begin(), skirt.end());
        Mesh s = Lathe(skirt, kTrunkSegments);
        if (seated) {
            // Seated, the front of the skirt lies over the thighs: each point below the hips
            // turns forwards about the line through the hip joints, the more the further
            // down and the nearer the front it is; the back and sides still hang.
            for (size_t i = 0; i < s.positions.size(); ++i) {
                Vec3& v = s.positions[i];
                double depth = p.hip.y - v.y;
                if (depth <= 0) continue;
                double front = std::clamp(-v.z / std::max(1e-6, std::hypot(v.x, v.z)), 0.0, 1.0);
                double ramp = std::min(1.0, depth / (p.thighTop * 1.5));
                double a = kPi / 2 * front * ramp * ramp * (3 - 2 * ramp);
                Mat4 t = Mat4::Translation({0, -p.hip.y, 0}) * Mat4::RotationX(a) * Mat4::Translation({0, p.hip.y, 0});
                v = t.Point(v);
                s.normals[i] = Normalized(t.Direction(s.normals[i]));
            }
            // What still hangs below the cushion (the back and sides) spreads over it.
            const double cushion = SeatLow(p) + 0.03;
            for (size_t i = 0; i < s.positions.size(); ++i) {
                Vec3& v = s.positions[i];
                const double lift = cushion - v.y;
                if (lift <= 0) continue;
                const double r = std::max(1e-6, std::hypot(v.x, v.z)), out = (r + lift * 0.7) / r;
                v = {v.x * out, cushion, v.z * out};
                const double w = std::min(1.0, lift / 0.3);
                s.normals[i] = Normalized(s.normals[i] * (1 - w) + Vec3{0, 1, 0} * w);
            }
            OrientFaces(s);
        }
        MakeDoubleSided(s, 0.03);
        shirt.Append(s);
    }
    if (outfit == Outfit::Jacket) {
        Mesh collar = Torus(p.torso.back().rx + 0.18, 0.12, kTrunkSegments, 10);
        collar.Transform(Mat4::RotationX(kPi / 2) * Mat4::Translation({0, neckY - 0.2, 0}));
        shirt.Append(collar);
        for (int i = 0; i < 3; ++i) {  // buttons
            double y = p.torso[6].y + 0.9 * (2 - i) - 0.6;
            shirt.Append(Ellipsoid({0, y, FrontZ(rings, 0, y) - 0.09}, {0.09, 0.09, 0.04}, 10, 6));
        }
    }
    Colour cloth = outfit == Outfit::Dress ? Colour{0.86, 0.38, 0.45}
                   : outfit == Outfit::Jacket ? Colour{0.28, 0.42, 0.32}
                                               : p.shirt;
    m.Child("CLOTH_BODY").meshes.push_back({"cloth", shirt, Matte(cloth, 8, 0.08)});

    if (outfit != Outfit::Dress) {
        Mesh pants = Lathe(Shell(rings, -100, waistY - 0.3, 0.05), kTrunkSegments);
        m.Child("PANTS_BODY").meshes.push_back({"pants", pants, Matte(p.pants, 8, 0.08)});
    }

    m.Child("NECK", Mat4::Translation({0, neckY, 0}));
    Vec3 s = p.shoulder, h = p.hip;
    m.Child("LUARM", Mat4::RotationZ(p.armAngle) * Mat4::Translation(s));
    m.Child("RUARM", Mat4::RotationZ(-p.armAngle) * Mat4::Translation({-s.x, s.y, s.z}));
    m.Child("LTHIGH", Mat4::RotationZ(p.legAngle) * Mat4::Translation(h));
    m.Child("RTHIGH", Mat4::RotationZ(-p.legAngle) * Mat4::Translation({-h.x, h.y, h.z}));
    part.colours = {{"SKIN_BODY", "肌", "胴体"}, {"CLOTH_BODY", "服", "上着"}};
    if (outfit != Outfit::Dress) part.colours.push_back({"PANTS_BODY", "ズボン", "ズボン"});
    return part;
}

PartModel NeckModel(const Proportions& p) {
    PartModel part{p.dir + "\\NECK\\neck.x", XFrame{"NECK_MODEL", {}, {}, {}}, {}};
    double r0 = p.torso.back().rx, r1 = p.neckTopRadius, len = p.neckLength;
    std::vector<Ring> body;
    for (int k = 0; k <= 6; ++k) {
        double t = k / 6.0;
        double r = r0 + (r1 - r0) * t - 0.03 * std::sin(kPi * t);
        body.push_back({len * t, r, r});
    }
    auto rings = Concat(Dome(body.front(), r0, kBallSteps, false), body);
    rings = Concat(rings, Dome(body.back(), r1, kBallSteps, true));
    part.model.Child("SKIN_NECK").meshes.push_back({"neck", Lathe(rings, kTrunkSegments), Matte(p.skin, 18, 0.15)});
    part.model.Child("HEAD", Mat4::Translation({0, len, 0}));
    part.colours = {{"SKIN_NECK", "肌", "首"}};
    return part;
}

// ---------------------------------------------------------------- head

struct Face {
    double jaw = 1.0;  // width of cheeks and jaw
    double eyeScale = 1.0;
    double eyeLift = 0.0;
    bool ears = true;
};

// A disc bulging towards -z with texture coordinates over the whole disc: the eye
// texture's iris sits in the middle.
Mesh EyeMesh(double radius, double slope) {
    Mesh m;
    const int rings = 6, segments = 20;
    const double depth = radius * 0.3;
    m.positions.push_back({0, 0, -depth});
    m.normals.push_back(Normalized({0, slope, -1}));
    m.uvs.push_back({0.5, 0.5});
    for (int k = 1; k <= rings; ++k) {
        double rho = static_cast<double>(k) / rings;
        for (int j = 0; j < segments; ++j) {
            double a = 2 * kPi * j / segments;
            double x = radius * rho * std::cos(a), y = radius * rho * std::sin(a);
            double z = -depth * std::sqrt(std::max(0.0, 1 - rho * rho));
            m.positions.push_back({x, y, z});
            // Flatter than the surface: the painted eye reads evenly lit, like a decal.
            // `slope` (dz/dy of the face there) turns it up with the brow, so eye and face
            // catch the same light.
            m.normals.push_back(Normalized({0.35 * x / radius, 0.35 * y / radius + slope, -1}));
            m.uvs.push_back({0.5 + x / (2 * radius), 0.5 - y / (2 * radius)});
        }
    }
    for (int k = 0; k < rings; ++k)
        for (int j = 0; j < segments; ++j) {
            int j1 = (j + 1) % segments;
            if (k == 0)
                m.faces.push_back({0, 1 + j, 1 + j1});
            else
                m.faces.push_back({1 + (k - 1) * segments + j, 1 + (k - 1) * segments + j1, 1 + k * segments + j1,
                                   1 + k * segments + j});
        }
    OrientFaces(m);
    return m;
}

std::vector<Ring> HeadRings(const Proportions& p, const Face& f) {
    std::vector<Ring> keys = p.head;
    for (size_t i = 1; i + 1 < keys.size() && keys[i].y < p.eyeY; ++i) {
        keys[i].rx *= f.jaw;
        keys[i].rz *= 0.5 + 0.5 * f.jaw;
    }
    auto rings = SmoothProfile(keys, 4);
    return Concat(Dome(rings.front(), rings.front().rx, kBallSteps, false), rings);
}

PartModel HeadModel(const Proportions& p, const Face& f, const std::string& file) {
    PartModel part{p.dir + "\\NECK\\HEAD\\" + file, XFrame{"HEAD_MODEL", {}, {}, {}}, {}};
    XFrame& m = part.model;
    auto rings = HeadRings(p, f);
    const double k = p.craniumRadii.x / 1.15;  // feature scale
    Mesh skin = Lathe(rings, kTrunkSegments);
    double eyeY = p.eyeY + f.eyeLift * k;
    double noseY = eyeY - 0.42 * k * p.noseScale;
    skin.Append(Ellipsoid({0, noseY, FrontZ(rings, 0, noseY) + 0.05 * k * p.noseScale},
                          Vec3{0.11, 0.2, 0.15} * (k * p.noseScale), 12, 8));
    if (f.ears) {
        double earY = eyeY - 0.2 * k;
        for (int side : {-1, 1}) {
            double x = 0;
            for (const Ring& r : rings)
                if (std::abs(r.y - earY) < 0.3 * k) x = std::max(x, r.rx);
            skin.Append(Ellipsoid({side * (x - 0.02), earY, 0.12 * k}, Vec3{0.12, 0.28, 0.2} * k, 12, 8));
        }
    }
    m.Child("SKIN_HEAD").meshes.push_back({"head", skin, Matte(p.skin, 18, 0.15)});

    double eyeR = p.eyeRadius * f.eyeScale;
    for (int side : {1, -1}) {
        double x = side * p.eyeX;
        double z = FrontZ(rings, x, eyeY);
        // Turn the eye with the face so it looks out along the surface: the face falls
        // away outwards on both sides, so the two eyes turn by mirrored angles.
        double zNear = FrontZ(rings, x + 0.05 * side, eyeY);
        double yaw = std::atan2(-(zNear - z) / 0.05, 1.0) * side;
        double slope = (FrontZ(rings, x, eyeY + 0.1) - FrontZ(rings, x, eyeY - 0.1)) / 0.2;
        Mesh eye = EyeMesh(eyeR, slope);
        eye.Transform(Mat4::RotationY(yaw) * Mat4::Translation({x, eyeY, z + eyeR * 0.22}));
        XMaterial white{1, 1, 1, 1, 60, 0.5, 0};
        m.Child(side > 0 ? "EYE_L" : "EYE_R").meshes.push_back({side > 0 ? "eyeL" : "eyeR", eye, white});
    }
    double mouthY = eyeY - 0.82 * k * p.noseScale;
    Mesh mouth = Ellipsoid({0, mouthY, FrontZ(rings, 0, mouthY) + 0.03}, Vec3{0.2, 0.05, 0.06} * k, 14, 6);
    m.Child("MOUTH").meshes.push_back({"mouth", mouth, Matte({0.78, 0.36, 0.38}, 20, 0.2)});
    Mesh brows;
    for (int side : {1, -1}) {
        double y = eyeY + eyeR * 1.0 + 0.03 * k;
        // A gentle arch: up from the inner end, down to the outer one.
        Vec3 a{side * (p.eyeX - eyeR * 0.8), y, 0}, m{side * p.eyeX, y + 0.05 * k, 0},
            b{side * (p.eyeX + eyeR * 0.9), y - 0.02 * k, 0};
        for (Vec3* v : {&a, &m, &b}) v->z = FrontZ(rings, v->x, v->y) + 0.01;
        brows.Append(Capsule(a, m, 0.04 * k, 8, 6));
        brows.Append(Capsule(m, b, 0.04 * k, 8, 6));
    }
    m.Child("BROW").meshes.push_back({"brows", brows, Matte(p.hair, 20, 0.1)});
    m.Child("HAIR");
    m.Child("ACC", Mat4::Translation({0, p.craniumCentre.y, p.craniumCentre.z}));
    part.colours = {{"SKIN_HEAD", "肌", "頭"}, {"EYE_L", "左目", "左目"}, {"EYE_R", "右目", "右目"},
                    {"MOUTH", "口", "口"},     {"BROW", "髪", "眉"}};
    return part;
}

// ---------------------------------------------------------------- hair

enum class HairStyle { Short, Bob, Long, Ponytail };

// A sheet over the cranium: each column runs from the crown down the head, then hangs
// straight; the front columns stop at the forehead, the back and side ones hang lower.
Mesh HairSheet(const Proportions& p, double frontStop, double backHang, double sideHang) {
    const Vec3 c = p.craniumCentre;
    const Vec3 r = p.craniumRadii * 1.06 + Vec3{0.05, 0.05, 0.05};
    const int columns = 32, rows = 12;
    Mesh m;
    m.positions.push_back({c.x, c.y + r.y, c.z});
    m.normals.push_back({0, 1, 0});
    for (int j = 0; j < columns; ++j) {
        double a = 2 * kPi * j / columns;
        double ca = std::cos(a), sa = std::sin(a);  // sa > 0 at the back (+z)
        double back = std::pow((1 + sa) / 2, 1.5);
        double side = std::abs(ca);
        double stop = frontStop + (kPi / 2 - frontStop) * std::min(1.0, back + side * 0.8);
        // A fringe of pointed strands along the hairline.
        stop += 0.16 * std::pow(std::abs(std::sin(a * 7.5)), 0.7) * (1 - back);
        double hang = (backHang * back + sideHang * side * (1 - back)) * std::min(1.0, back + side);
        for (int k = 1; k <= rows; ++k) {
            double t = static_cast<double>(k) / rows;
            double arcEnd = stop + hang;  // the hanging part counts as arc beyond the equator
            double s = arcEnd * t;
            Vec3 pt, n;
            if (s <= stop || s <= kPi / 2) {
                double th = std::min(s, kPi / 2);
                pt = {c.x + r.x * std::sin(th) * ca, c.y + r.y * std::cos(th), c.z + r.z * std::sin(th) * sa};
                n = Normalized({std::sin(th) * ca / r.x, std::cos(th) / r.y, std::sin(th) * sa / r.z});
            } else {
                double drop = (s - kPi / 2) * r.y;
                double flare = 1 + 0.04 * drop;
                pt = {c.x + r.x * ca * flare, c.y - drop, c.z + r.z * sa * flare};
                n = Normalized({ca / r.x, 0.05, sa / r.z});
            }
            m.positions.push_back(pt);
            m.normals.push_back(n);
        }
    }
    auto idx = [&](int j, int k) { return 1 + (j % columns) * rows + (k - 1); };
    for (int j = 0; j < columns; ++j) {
        m.faces.push_back({0, idx(j, 1), idx(j + 1, 1)});
        for (int k = 1; k < rows; ++k) m.faces.push_back({idx(j, k), idx(j + 1, k), idx(j + 1, k + 1), idx(j, k + 1)});
    }
    OrientFaces(m);
    MakeDoubleSided(m, 0.04);
    return m;
}

PartModel HairModel(const Proportions& p, HairStyle style, const std::string& file) {
    PartModel part{p.dir + "\\NECK\\HEAD\\HAIR\\" + file, XFrame{"HAIR_MODEL", {}, {}, {}}, {}};
    const double k = p.craniumRadii.y / 1.22;
    Mesh hair;
    switch (style) {
        case HairStyle::Short: hair = HairSheet(p, 0.95, 0.25, 0.1); break;
        case HairStyle::Bob: hair = HairSheet(p, 0.9, 1.0, 0.9); break;
        case HairStyle::Long: hair = HairSheet(p, 0.9, 2.6, 1.6); break;
        case HairStyle::Ponytail: {
            hair = HairSheet(p, 0.95, 0.35, 0.15);
            Vec3 c = p.craniumCentre, r = p.craniumRadii;
            Vec3 root{0, c.y + r.y * 0.55, c.z + r.z * 0.95};
            hair.Append(Ellipsoid(root + Vec3{0, 0, 0.15 * k}, Vec3{0.3, 0.3, 0.3} * k, 14, 10));
            hair.Append(Capsule(root + Vec3{0, 0, 0.35 * k}, root + Vec3{0, -2.4 * k, 0.75 * k}, 0.32 * k, 14, 10));
            break;
        }
    }
    part.model.Child("HAIR_MESH").meshes.push_back({"hair", hair, Matte(p.hair, 40, 0.3)});
    part.colours = {{"HAIR_MESH", "髪", "髪型"}};
    return part;
}

// ---------------------------------------------------------------- accessories

PartModel HatModel(const Proportions& p) {
    PartModel part{p.dir + "\\NECK\\HEAD\\ACC\\hat.x", XFrame{"HAT_MODEL", {}, {}, {}}, {}};
    // Coordinates are relative to the cranium centre, where the head's ACC frame is.
    Vec3 r = p.craniumRadii * 1.06 + Vec3{0.12, 0.12, 0.12};
    double base = r.y * 0.45;
    Ring band{base, r.x * std::sqrt(1 - 0.45 * 0.45), r.z * std::sqrt(1 - 0.45 * 0.45)};
    std::vector<Ring> keys = {
        {base - 0.08 * r.y, band.rx, band.rz},
        band,
        {r.y * 0.9, band.rx * 0.9, band.rz * 0.9},
        {r.y * 1.12, band.rx * 0.7, band.rz * 0.7},
        {r.y * 1.16, 0, 0},
    };
    Mesh crown = Lathe(SmoothProfile(keys, 3), kTrunkSegments);
    double brim = r.x * 0.65;
    std::vector<Ring> brimRings = {
        {base - 0.04, band.rx - 0.02, band.rz - 0.02},
        {base - 0.06, band.rx + brim, band.rz + brim},
        {base - 0.02, band.rx + brim + 0.05, band.rz + brim + 0.05},
        {base + 0.03, band.rx + brim, band.rz + brim},
        {base + 0.03, band.rx + 0.02, band.rz + 0.02},
    };
    Mesh brimMesh = Lathe(brimRings, kTrunkSegments * 2);
    crown.Append(brimMesh);
    part.model.Child("HAT").meshes.push_back({"hat", crown, Matte({0.92, 0.82, 0.55}, 10, 0.1)});
    Mesh ribbon = Lathe({{base, band.rx + 0.03, band.rz + 0.03}, {base + 0.3 * r.y / 1.3, band.rx * 0.97 + 0.03,
                                                                  band.rz * 0.97 + 0.03}},
                        kTrunkSegments);
    part.model.Child("HAT_RIBBON").meshes.push_back({"ribbon", ribbon, Matte({0.75, 0.15, 0.2}, 30, 0.3)});
    part.colours = {{"HAT", "帽子", "麦わら帽子"}, {"HAT_RIBBON", "リボン", "帽子のリボン"}};
    return part;
}

PartModel GlassesModel(const Proportions& p) {
    PartModel part{p.dir + "\\NECK\\HEAD\\ACC\\glasses.x", XFrame{"GLASSES_MODEL", {}, {}, {}}, {}};
    auto rings = HeadRings(p, Face{});
    const Vec3 c = p.craniumCentre;
    double eyeR = std::min(p.eyeRadius * 1.45, p.eyeX * 0.92), wire = 0.035 * p.craniumRadii.x / 1.15;
    double y = p.eyeY - c.y;
    double zFront = FrontZ(rings, p.eyeX, p.eyeY) - p.eyeRadius * 0.55;
    Mesh frame;
    for (int side : {1, -1}) {
        Mesh rim = Torus(eyeR, wire, 28, 8);
        rim.Transform(Mat4::Translation({side * p.eyeX, y, zFront - c.z}));
        frame.Append(rim);
        double sideX = 0;
        for (const Ring& r : rings)
            if (std::abs(r.y - p.eyeY) < 0.3) sideX = std::max(sideX, r.rx);
        Vec3 hinge{side * (p.eyeX + eyeR), y, zFront - c.z};
        Vec3 temple{side * (sideX + 0.08), y + 0.02, hinge.z + 0.5};
        Vec3 ear{side * (sideX + 0.08), y - 0.1, 0.15 * p.eyeRadius / 0.27 - c.z};
        frame.Append(Capsule(hinge, temple, wire, 8, 4));
        frame.Append(Capsule(temple, ear, wire, 8, 4));
    }
    frame.Append(Capsule({-p.eyeX + eyeR, y + 0.05, zFront - c.z - 0.04}, {p.eyeX - eyeR, y + 0.05, zFront - c.z - 0.04},
                         wire, 8, 4));
    part.model.Child("GLASSES").meshes.push_back({"glasses", frame, Matte({0.15, 0.15, 0.2}, 60, 0.6)});
    part.colours = {{"GLASSES", "眼鏡", "フレーム"}};
    return part;
}

// ---------------------------------------------------------------- limbs

// A limb segment of one side: a lathed skin tube between its joint rings, an optional
// garment shell over its upper part, and the frame its child part hangs on at the far joint.
// `dir` is the part's directory below the figure's, `slot` its name (UARM, FARM, ...).
struct Garment {
    const char* frame;  // frame prefix, e.g. "SLEEVE_"
    const char* mesh;
    double coverage;    // of the limb's length, from the top
    double thickness;
    Colour colour;
    const char* general;
    const char* local;
};

PartModel LimbModel(const Proportions& p, int side, const std::string& dir, const std::string& slot,
                    const std::string& childSlot, const std::vector<Ring>& rings, double length,
                    const char* skinName, const Garment* garment) {
    const std::string s = side > 0 ? "L" : "R";
    std::string file = slot;
    for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    PartModel part{p.dir + "\\" + dir + (side > 0 ? "l" : "r") + file + ".x", XFrame{s + slot + "_MODEL", {}, {}, {}}, {}};
    part.model.Child("SKIN_" + s + slot).meshes.push_back({"skin", Lathe(rings, kLimbSegments), Matte(p.skin, 18, 0.15)});
    part.colours = {{"SKIN_" + s + slot, "肌", skinName}};
    if (garment) {
        Mesh shell = Lathe(Shell(rings, -length * garment->coverage, 100, garment->thickness), kLimbSegments);
        const std::string frame = garment->frame + s + slot;
        part.model.Child(frame).meshes.push_back({garment->mesh, shell, Matte(garment->colour, 8, 0.08)});
        part.colours.push_back({frame, garment->general, garment->local});
    }
    part.model.Child(s + childSlot, Mat4::Translation({0, -length, 0}));
    return part;
}

PartModel UpperArmModel(const Proportions& p, int side) {
    const std::string s = side > 0 ? "L" : "R";
    const Garment sleeve{"SLEEVE_", "sleeve", 0.38, 0.07, p.shirt, "服", "袖"};
    return LimbModel(p, side, s + "UARM\\", "UARM", "FARM",
                     LimbRings(p.upperArm, p.upperArmTop, p.elbow, 0.05, p.upperArmTop), p.upperArm, "上腕", &sleeve);
}

PartModel ForearmModel(const Proportions& p, int side) {
    const std::string s = side > 0 ? "L" : "R";
    return LimbModel(p, side, s + "UARM\\" + s + "FARM\\", "FARM", "HAND",
                     LimbRings(p.forearm, p.elbow, p.wrist, 0.06, p.elbow), p.forearm, "前腕", nullptr);
}

enum class HandPose { Open, Fist, Point };

// Built as a left hand (palm towards -x, thumb forwards); the right one is its mirror.
Mesh HandMesh(const Proportions& p, HandPose pose) {
    const double k = p.handScale, w = p.wrist;
    std::vector<Ring> keys = {{0, w, w},
                              {-0.2 * k, w * 0.8, 0.34 * k},
                              {-0.42 * k, 0.17 * k, 0.4 * k},
                              {-0.62 * k, 0.16 * k, 0.4 * k, -0.02 * k},
                              {-0.74 * k, 0.13 * k, 0.33 * k, -0.03 * k},
                              {-0.8 * k, 0, 0, -0.03 * k}};
    // Fingertips up to the wrist ring, then a dome hidden inside the forearm.
    auto rings = SmoothProfile(keys, 3);
    std::reverse(rings.begin(), rings.end());
    Mesh m = Lathe(Concat(rings, Dome(rings.back(), w, kBallSteps, true)), kLimbSegments);
    const double fr = 0.075 * k;
    auto finger = [&](double z, double len, double bend) {
        Vec3 a{-0.02 * k, -0.7 * k, z};
        Vec3 b{-0.02 * k - bend * 0.6, -0.7 * k - len, z - bend * 0.2};
        return Capsule(a, b, fr, 10, 6);
    };
    if (pose == HandPose::Open) {
        m.Append(finger(-0.26 * k, 0.48 * k, 0.05 * k));
        m.Append(finger(-0.09 * k, 0.55 * k, 0.05 * k));
        m.Append(finger(0.08 * k, 0.52 * k, 0.05 * k));
        m.Append(finger(0.24 * k, 0.42 * k, 0.05 * k));
        m.Append(Capsule({-0.06 * k, -0.25 * k, -0.28 * k}, {-0.16 * k, -0.62 * k, -0.46 * k}, 0.085 * k, 10, 6));
    } else {
        // Curled fingers: a row of knuckles under the palm, the thumb across them.
        for (int i = 0; i < 4; ++i) {
            double z = (-0.27 + 0.18 * i) * k;
            if (pose == HandPose::Point && i == 0)
                m.Append(Capsule({-0.02 * k, -0.7 * k, z}, {-0.05 * k, -1.25 * k, z - 0.05 * k}, fr, 10, 6));
            else
                m.Append(Ellipsoid({-0.1 * k, -0.78 * k, z}, Vec3{0.15, 0.13, 0.09} * k, 10, 6));
        }
        m.Append(Capsule({-0.1 * k, -0.3 * k, -0.32 * k}, {-0.22 * k, -0.66 * k, -0.1 * k}, 0.085 * k, 10, 6));
    }
    return m;
}

PartModel HandModel(const Proportions& p, int side, HandPose pose, const std::string& file) {
    std::string s = side > 0 ? "L" : "R";
    PartModel part{p.dir + "\\" + s + "UARM\\" + s + "FARM\\" + s + "HAND\\" + file, XFrame{s + "HAND_MODEL", {}, {}, {}},
                   {}};
    Mesh hand = HandMesh(p, pose);
    // A relaxed hand turns its palm a little backwards. Two ring steps (30 degrees) keep the
    // wrist ring on the forearm's, vertex for vertex.
    hand.Transform(Mat4::RotationY(2 * 2 * kPi / kLimbSegments));
    if (side < 0) hand = Mirrored(hand);
    part.model.Child("SKIN_" + s + "HAND").meshes.push_back({"hand", hand, Matte(p.skin, 18, 0.15)});
    part.colours = {{"SKIN_" + s + "HAND", "肌", "手"}};
    return part;
}

PartModel ThighModel(const Proportions& p, int side) {
    const std::string s = side > 0 ? "L" : "R";
    const Garment shorts{"SHORTS_", "shorts", 0.42, 0.06, p.pants, "ズボン", "ズボン"};
    return LimbModel(p, side, s + "THIGH\\", "THIGH", "SHIN",
                     LimbRings(p.thigh, p.thighTop, p.knee, 0.04, p.thighTop), p.thigh, "太もも", &shorts);
}

PartModel ShinModel(const Proportions& p, int side) {
    const std::string s = side > 0 ? "L" : "R";
    return LimbModel(p, side, s + "THIGH\\" + s + "SHIN\\", "SHIN", "FOOT",
                     LimbRings(p.shin, p.knee, p.ankle, 0.07, p.knee), p.shin, "すね", nullptr);
}

PartModel FootModel(const Proportions& p, int side) {
    std::string s = side > 0 ? "L" : "R";
    PartModel part{p.dir + "\\" + s + "THIGH\\" + s + "SHIN\\" + s + "FOOT\\" + (side > 0 ? "lfoot.x" : "rfoot.x"),
                   XFrame{s + "FOOT_MODEL", {}, {}, {}}, {}};
    const double k = p.footScale, a = p.ankle;
    std::vector<Ring> keys = {{-0.42 * k, 0, 0}, {-0.35 * k, a * 0.95, a * 1.05}, {0, a, a}};
    auto rings = Concat(SmoothProfile(keys, 3), Dome({0, a, a}, a, kBallSteps, true));
    part.model.Child("SKIN_" + s + "FOOT").meshes.push_back({"ankle", Lathe(rings, kLimbSegments), Matte(p.skin, 18, 0.15)});
    // The shoe: heel to toe along -z, sole at -0.7.
    std::vector<Ring> shoeKeys = {{-0.7 * k, 0, 0, 0, -0.3 * k},
                                  {-0.69 * k, 0.36 * k, 0.72 * k, 0, -0.3 * k},
                                  {-0.55 * k, 0.42 * k, 0.82 * k, 0, -0.33 * k},
                                  {-0.35 * k, 0.38 * k, 0.72 * k, 0, -0.34 * k},
                                  {-0.2 * k, a + 0.05, a + 0.18, 0, -0.1 * k},
                                  {-0.12 * k, a + 0.04, a + 0.06, 0, -0.02 * k}};
    Mesh shoe = Lathe(SmoothProfile(shoeKeys, 3), kLimbSegments);
    part.model.Child("SHOE_" + s + "FOOT").meshes.push_back({"shoe", shoe, Matte(p.shoes, 30, 0.3)});
    part.colours = {{"SKIN_" + s + "FOOT", "肌", "足首"}, {"SHOE_" + s + "FOOT", "靴", "靴"}};
    return part;
}


struct Entry {
    PartModel model;
    std::string name;
};

// ---------------------------------------------------------------- poses

// A model turned about its own origin, the point where it hangs on its parent's link frame:
// its meshes and its link frames alike, so the parts hanging on it go with it (and keep
// the frame names they hang on). The model frame itself stays where the program puts it.
PartModel Turned(PartModel part, const std::string& file, const Mat4& turn) {
    part.path = PathDir(part.path) + file;
    for (XFrame& child : part.model.children) {
        if (child.meshes.empty()) {
            child.transform = child.transform * turn;
            continue;
        }
        for (XMesh& m : child.meshes) m.mesh.Transform(child.transform * turn);
        child.transform = Mat4{};
    }
    return part;
}

// The turn of a left limb: a twist about its own length, then away from the body (about
// z), then forwards (about x); a right limb takes the mirror image.
Mat4 LimbTurn(int side, double twistDeg, double outDeg, double forwardDeg) {
    const double d = kPi / 180;
    return Mat4::RotationY(side * twistDeg * d) * Mat4::RotationZ(side * outDeg * d) * Mat4::RotationX(forwardDeg * d);
}

// The trunk bent forwards about the line through the hip joints: nothing below it moves,
// the bend grows over `blend` above it, and everything higher (and the link frames of the
// neck and arms) turns by the whole angle. The legs' link frames lie on the line and keep
// their orientation, so the legs still hang straight down.
PartModel Leaning(PartModel part, const std::string& file, const Proportions& p, double degrees, double blend) {
    part.path = PathDir(part.path) + file;
    const double pivot = p.hip.y;
    auto turnAt = [&](double y) {
        double t = std::clamp((y - pivot) / blend, 0.0, 1.0);
        double a = -degrees * kPi / 180 * t * t * (3 - 2 * t);
        return Mat4::Translation({0, -pivot, 0}) * Mat4::RotationX(a) * Mat4::Translation({0, pivot, 0});
    };
    for (XFrame& child : part.model.children) {
        if (child.meshes.empty()) {
            if (child.name.find("THIGH") == std::string::npos) child.transform = child.transform * turnAt(1e9);
            continue;
        }
        for (XMesh& m : child.meshes)
            for (size_t i = 0; i < m.mesh.positions.size(); ++i) {
                Mat4 t = turnAt(m.mesh.positions[i].y);
                m.mesh.positions[i] = t.Point(m.mesh.positions[i]);
                m.mesh.normals[i] = Normalized(t.Direction(m.mesh.normals[i]));
            }
    }
    return part;
}

// The trunk lowered (or raised) as a whole: a seated figure's seat on the chair's cushion.
PartModel Shifted(PartModel part, const std::string& file, double dy) {
    return Turned(std::move(part), file, Mat4::Translation({0, dy, 0}));
}

// How far a joint turns, as a body's would, written for the left side in degrees: the bone
// leaning forwards (towards -z), backwards, outwards (away from the body, +x on the left)
// and inwards, and twisting about its own length.
struct JointSpec {
    bool boneUp;
    double forward, back, out, in, twistMin, twistMax;
};

// One model's own bend, as LimbTurn gave it (already for its side): about y, z, then x.
struct Bend {
    std::string file;
    double y = 0, z = 0, x = 0;
};

// The joint range file of a limb's folder, beside its models: the range mirrored for the
// right side, and the bend of every model of the folder, so that a limit counts the angle
// between the bones whichever model the part wears.
void AddJointRange(Content& c, const std::string& dir, int side, const JointSpec& j, const std::vector<Bend>& bends) {
    auto deg = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v == 0 ? 0.0 : v);
        return std::string(buf);
    };
    std::string t = "; joint range of the parts of this folder, degrees, on the frame they hang on\r\n";
    t += std::string("bone ") + (j.boneUp ? "up" : "down") + "\r\n";
    t += "swing -z " + deg(j.forward) + "\r\nswing +z " + deg(j.back) + "\r\n";
    t += "swing +x " + deg(side > 0 ? j.out : j.in) + "\r\nswing -x " + deg(side > 0 ? j.in : j.out) + "\r\n";
    t += "twist " + deg(side > 0 ? j.twistMin : -j.twistMax) + " " + deg(side > 0 ? j.twistMax : -j.twistMin) + "\r\n";
    t += "; each model's own bend: about y, then z, then x\r\n";
    for (const Bend& b : bends) t += "bend " + b.file + " " + deg(b.y) + " " + deg(b.z) + " " + deg(b.x) + "\r\n";
    c.disk1[dir + "joint.txt"] = SjisText(t);
}

// Adds the models of one slot and its collection list; returns the first model's path.
void AddSlot(Content& c, std::vector<Entry> entries) {
    std::string list;
    std::string dir = PathDir(entries.front().model.path);
    for (auto& e : entries) {
        std::string file = PathFile(e.model.path);
        list += file + "|" + Thumb(file) + "|" + e.name + "\r\n";
        AddModel(c, std::move(e.model));
    }
    c.disk2[dir + "plist.txt"] = SjisText(list);
}

// A limb's alternatives: its straight model and the same turned as LimbTurn says, each
// entry's bend recorded for the folder's joint range.
class BentSlot {
public:
    BentSlot(const PartModel& straight, int side) : m_straight(straight), m_side(side) {}
    BentSlot& Add(const std::string& file, double twistDeg, double outDeg, double forwardDeg, const char* name) {
        if (file.empty()) {
            m_entries.push_back({m_straight, name});
        } else {
            m_entries.push_back({Turned(m_straight, file, LimbTurn(m_side, twistDeg, outDeg, forwardDeg)), name});
        }
        m_bends.push_back({PathFile(m_entries.back().model.path), m_side * twistDeg, m_side * outDeg, forwardDeg});
        return *this;
    }
    void Write(Content& c, const JointSpec& joint) {
        const std::string dir = PathDir(m_straight.path);
        AddJointRange(c, dir, m_side, joint, m_bends);
        AddSlot(c, std::move(m_entries));
    }

private:
    PartModel m_straight;
    int m_side;
    std::vector<Entry> m_entries;
    std::vector<Bend> m_bends;
};

// Scales the head and everything placed on it; the neck ring keeps its size.
void ScaleHead(Proportions& p, double sx, double sy, double sz) {
    for (size_t i = 1; i < p.head.size(); ++i) {
        Ring& r = p.head[i];
        r.y *= sy, r.rx *= sx, r.rz *= sz, r.cz *= sz;
    }
    p.eyeY *= sy, p.eyeX *= sx, p.eyeRadius *= sx;
    p.craniumCentre = {p.craniumCentre.x * sx, p.craniumCentre.y * sy, p.craniumCentre.z * sz};
    p.craniumRadii = {p.craniumRadii.x * sx, p.craniumRadii.y * sy, p.craniumRadii.z * sz};
}

}  // namespace

Proportions StandardFigure() {
    Proportions p;
    p.dir = "STD";
    p.label = "標準体型\\16パーツ";
    p.torso = {{-1.45, 0, 0},        {-1.3, 0.75, 0.55},   {-0.95, 1.3, 0.85},       {-0.4, 1.55, 0.98},
               {0.35, 1.5, 0.92},    {1.4, 1.22, 0.78},    {2.5, 1.34, 0.84},        {3.6, 1.55, 0.95, 0, -0.05},
               {4.6, 1.68, 0.95, 0, -0.02}, {5.35, 1.58, 0.82}, {5.85, 1.05, 0.62},  {6.1, 0.62, 0.5},
               {6.3, 0.48, 0.48}};
    p.neckLength = 0.6;
    p.neckTopRadius = 0.42;
    p.head = {{0.0, 0.42, 0.42},         {0.25, 0.48, 0.5, 0, -0.05},  {0.45, 0.72, 0.8, 0, -0.2},
              {0.7, 0.92, 1.06, 0, -0.18}, {1.1, 1.04, 1.18, 0, -0.1}, {1.55, 1.12, 1.24, 0, -0.05},
              {2.0, 1.14, 1.26, 0, 0.0},  {2.45, 1.0, 1.12, 0, 0.02},  {2.78, 0.62, 0.7, 0, 0.02},
              {2.92, 0, 0, 0, 0.02}};
    p.eyeY = 1.42;
    p.eyeX = 0.4;
    p.eyeRadius = 0.27;
    p.craniumCentre = {0, 1.72, 0};
    p.craniumRadii = {1.15, 1.22, 1.27};
    ScaleHead(p, 1.07, 1.07, 1.07);
    p.shoulder = {1.72, 5.35, 0};
    p.armAngle = 0.18;
    p.upperArmTop = 0.6, p.elbow = 0.45, p.wrist = 0.31;
    p.handScale = 1.12, p.footScale = 1.1;
    // The hip joints a little further apart than the thighs are thick: the two thighs' top
    // rings must not touch, or joint smoothing would join them face to face.
    p.hip = {0.84, -0.75, 0};
    p.legAngle = 0.02;
    p.skin = {1.0, 0.84, 0.72};
    p.hair = {0.36, 0.22, 0.13};
    p.shirt = {0.30, 0.50, 0.85};
    p.pants = {0.22, 0.25, 0.36};
    p.shoes = {0.45, 0.26, 0.15};
    return p;
}

Proportions ChibiFigure() {
    Proportions p = StandardFigure();
    p.dir = "CHIBI";
    p.label = "ちびキャラ\\16パーツ";
    p.torso = {{-5.95, 0, 0},      {-5.85, 0.6, 0.5},  {-5.55, 1.05, 0.8}, {-5.0, 1.25, 0.95},
               {-4.3, 1.2, 0.9},   {-3.4, 1.08, 0.82}, {-2.2, 1.12, 0.85}, {-0.9, 1.2, 0.88},
               {0.7, 1.22, 0.85},  {1.5, 1.05, 0.72},  {2.0, 0.6, 0.45},   {2.25, 0.36, 0.36}};
    p.neckLength = 0.5;
    p.neckTopRadius = 0.34;
    ScaleHead(p, 2.25 / 1.07, 2.3 / 1.07, 2.05 / 1.07);
    p.head[0] = {0.0, 0.34, 0.34};
    p.head[1].rx = 0.55, p.head[1].rz = 0.6;
    p.eyeY = 1.18 * 2.3;
    p.eyeX = 1.05;
    p.eyeRadius = 0.84;
    p.noseScale = 0.45;
    p.shoulder = {1.25, 1.55, 0};
    p.armAngle = 0.3;
    p.upperArm = 1.9, p.upperArmTop = 0.45, p.elbow = 0.33, p.forearm = 1.6, p.wrist = 0.25;
    p.hip = {0.64, -5.45, 0};
    p.legAngle = 0.02;
    p.thigh = 2.1, p.thighTop = 0.62, p.knee = 0.45, p.shin = 1.85, p.ankle = 0.34;
    p.handScale = 1.0, p.footScale = 0.93;
    p.skin = {1.0, 0.86, 0.78};
    p.hair = {0.95, 0.72, 0.32};
    p.shirt = {0.95, 0.55, 0.6};
    p.pants = {0.3, 0.3, 0.55};
    p.shoes = {0.85, 0.2, 0.25};
    return p;
}

namespace {

// Every vertex of a frame tree, through `parent` (the frame's own transform first).
template <typename Fn>
void ForEachPoint(const XFrame& f, const Mat4& parent, const Fn& fn) {
    const Mat4 world = f.transform * parent;
    for (const XMesh& m : f.meshes)
        for (const Vec3& v : m.mesh.positions) fn(world.Point(v));
    for (const XFrame& child : f.children) ForEachPoint(child, world, fn);
}

}  // namespace

template <typename Outfits>
void FitSeat(Content& c, const Proportions& p, double seatShift, const Outfits& outfits) {
    const std::string d = p.dir + "\\";
    std::vector<std::string> dirs;
    const std::vector<PlacedModel> placed = AssembleBasePose(c, d + "sit.OBJ", {}, &dirs);
    double lowest = 1e9;
    Vec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (size_t i = 0; i < placed.size(); ++i) {
        const bool thigh = dirs[i].ends_with("THIGH\\");
        ForEachPoint(*placed[i].model, placed[i].world, [&](Vec3 v) {
            lowest = std::min(lowest, v.y);
            if (thigh) {
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
        });
    }
    // Seated, the feet rest on the floor: the seated trunks (and all that hangs on them) go
    // down until the figure's lowest point touches it; the chair is made for that seat.
    const double drop = kFloorY - lowest;
    for (int i = 0; i < 3; ++i)
        ReplaceModel(c, Shifted(BodyModel(p, outfits[i].outfit, "", true), "body" + std::to_string(i + 7) + ".x",
                                seatShift + drop));
    ChairFit chair;
    chair.seatTop = kChairSeatTop + drop;
    // From behind the seat to a third of the way along the level thighs, as wide as the hips.
    chair.halfZ = 0.3 * (hi.z - lo.z);
    chair.centreZ = hi.z + 0.15 - chair.halfZ;
    chair.halfX = hi.x + 0.25;
    c.chairs[p.dir] = chair;
}

std::vector<BasePoseEntry> AddCharacter(Content& c, const Proportions& p) {
    const std::string d = p.dir + "\\";
    bool chibi = p.dir == "CHIBI";

    // The trunk: three outfits, each upright, leaning forwards and seated. A posture is a
    // model of the trunk, so each outfit needs its own of each; three postures keep the
    // list at nine, and applying a posture never changes what the figure wears.
    struct Dressed {
        Outfit outfit;
        const char* name;
    };
    const Dressed outfits[] = {{chibi ? Outfit::Dress : Outfit::TShirt, chibi ? "ワンピース" : "Tシャツ"},
                               {chibi ? Outfit::TShirt : Outfit::Dress, chibi ? "Tシャツ" : "ワンピース"},
                               {Outfit::Jacket, "ジャケット"}};
    // Seated, the lowest point of the hips (the thighs held level) rests on the chair's cushion.
    const double seatShift = kChairSeatTop - SeatLow(p);
    std::vector<Entry> bodies;
    for (int i = 0; i < 9; ++i)
        c.thumbnailPose[d + "body" + (i == 0 ? std::string() : std::to_string(i + 1)) + ".x"] =
            d + (i < 3 ? (chibi ? "chibi" : "std") : i < 6 ? "run" : "sit") + ".OBJ";
    for (int i = 0; i < 3; ++i)
        bodies.push_back({BodyModel(p, outfits[i].outfit, i == 0 ? "body.x" : "body" + std::to_string(i + 1) + ".x"),
                          outfits[i].name});
    for (int i = 0; i < 3; ++i)
        bodies.push_back({Leaning(BodyModel(p, outfits[i].outfit, ""), "body" + std::to_string(i + 4) + ".x", p, 20, 2.5),
                          std::string(outfits[i].name) + "\\前かがみ"});
    for (int i = 0; i < 3; ++i)
        bodies.push_back({Shifted(BodyModel(p, outfits[i].outfit, "", true), "body" + std::to_string(i + 7) + ".x", seatShift),
                          std::string(outfits[i].name) + "\\椅子に腰掛ける"});
    AddSlot(c, std::move(bodies));

    // The ranges of the body's joints, as a body's would go (left side; the right mirrors).
    // Elbows and knees are hinges: they bend one way only, from straight to 150°.
    const JointSpec neckRange{true, 50, 50, 40, 40, -70, 70};
    const JointSpec shoulder{false, 170, 60, 170, 45, -100, 100};
    const JointSpec elbow{false, 150, 0, 0, 0, -90, 90};
    // The palm faces inwards: the wrist bends furthest towards it.
    const JointSpec wrist{false, 20, 35, 65, 75, -15, 15};
    const JointSpec hipRange{false, 125, 30, 60, 25, -45, 45};
    const JointSpec knee{false, 0, 150, 0, 0, -10, 10};
    const JointSpec ankle{false, 25, 45, 15, 25, -15, 15};

    // The neck carries the head: its alternatives turn the head with it.
    BentSlot(NeckModel(p), 1)
        .Add("", 0, 0, 0, "まっすぐ")
        .Add("neck2.x", 0, -18, 0, "首をかしげる")
        .Add("neck3.x", 0, 0, -25, "うつむく")
        .Add("neck4.x", 0, 0, 20, "見上げる")
        .Write(c, neckRange);
    AddSlot(c, {{HeadModel(p, Face{}, "head.x"), "標準"},
                {HeadModel(p, Face{1.1, 1.15, -0.03, true}, "head2.x"), "丸顔\\大きな目"},
                {HeadModel(p, Face{0.86, 0.9, 0.05, false}, "head3.x"), "シャープ"}});
    std::vector<Entry> hair = {{HairModel(p, HairStyle::Short, "hair.x"), "ショート"},
                               {HairModel(p, HairStyle::Bob, "hair2.x"), "ボブ"},
                               {HairModel(p, HairStyle::Long, "hair3.x"), "ロング"},
                               {HairModel(p, HairStyle::Ponytail, "hair4.x"), "ポニーテール"}};
    if (chibi) std::swap(hair[0].name, hair[3].name), std::swap(hair[0].model.model, hair[3].model.model);
    AddSlot(c, std::move(hair));
    AddSlot(c, {{HatModel(p), "麦わら帽子"}, {GlassesModel(p), "眼鏡"}});

    // Limbs: each alternative is the straight model turned at the joint it hangs on.
    for (int side : {1, -1}) {
        std::string s = side > 0 ? "l" : "r";
        // Raised overhead, the arm clears the head: the chibi's is too big to reach past.
        const double overhead = chibi ? 115 : 155;
        // Twisted a quarter turn outwards before it is raised sideways, the arm bends its
        // elbow upwards (a wave); twisted inwards, towards the body (hands on the hips).
        BentSlot(UpperArmModel(p, side), side)
            .Add("", 0, 0, 0, "下ろす")
            .Add(s + "uarm2.x", -90, 75, 0, "横に上げる")
            .Add(s + "uarm3.x", 0, 0, 85, "前に上げる")
            .Add(s + "uarm4.x", -90, overhead, 0, "真上に上げる")
            .Add(s + "uarm5.x", 0, 0, -35, "後ろに引く")
            .Add(s + "uarm6.x", 0, 0, 35, "前に振る")
            .Add(s + "uarm7.x", 90, 35, -10, "肘を張る\\(腰に手)")
            .Write(c, shoulder);
        BentSlot(ForearmModel(p, side), side)
            .Add("", 0, 0, 0, "まっすぐ")
            .Add(s + "farm2.x", 0, 0, 45, "肘を曲げる\\45°")
            .Add(s + "farm3.x", 0, 0, 90, "肘を曲げる\\90°")
            .Add(s + "farm4.x", 0, 0, 135, "肘を曲げる\\135°")
            .Write(c, elbow);
        std::vector<Entry> hands = {{HandModel(p, side, HandPose::Open, s + "hand.x"), "開いた手"},
                                    {HandModel(p, side, HandPose::Fist, s + "hand2.x"), "握り拳"},
                                    {HandModel(p, side, HandPose::Point, s + "hand3.x"), "指差し"}};
        std::vector<Bend> straight;
        for (const Entry& e : hands) straight.push_back({PathFile(e.model.path)});
        AddJointRange(c, PathDir(hands.front().model.path), side, wrist, straight);
        AddSlot(c, std::move(hands));
        BentSlot(ThighModel(p, side), side)
            .Add("", 0, 0, 0, "まっすぐ")
            .Add(s + "thigh2.x", 0, 0, 30, "前に踏み出す")
            .Add(s + "thigh3.x", 0, 0, -25, "後ろに引く")
            .Add(s + "thigh4.x", 0, 0, 90, "座る\\90°")
            .Add(s + "thigh5.x", 0, 35, 0, "横に開く")
            .Add(s + "thigh6.x", 0, 0, 60, "膝を上げる")
            .Write(c, hipRange);
        BentSlot(ShinModel(p, side), side)
            .Add("", 0, 0, 0, "まっすぐ")
            .Add(s + "shin2.x", 0, 0, -30, "膝を曲げる\\30°")
            .Add(s + "shin3.x", 0, 0, -90, "膝を曲げる\\90°")
            .Add(s + "shin4.x", 0, 0, -120, "膝をつく\\120°")
            .Write(c, knee);
        PartModel foot = FootModel(p, side);
        AddJointRange(c, PathDir(foot.path), side, ankle, {{PathFile(foot.path)}});
        AddModel(c, std::move(foot));
    }

    // Base poses: the standing one (its path is in saved scenes), then the posed ones. Each
    // names the files that differ from standing, by the directory below the figure's.
    struct Pose {
        std::string file, label;
        double yaw;  // of its thumbnail: the limbs that swing forwards and back read from the side
        std::map<std::string, std::string> files;
    };
    const std::vector<Pose> poses = {
        {chibi ? "chibi" : "std", "16パーツ", -0.35, {}},
        {"walk", "歩く", -1.0,
         {{"LTHIGH", "lthigh2.x"}, {"RTHIGH", "rthigh3.x"}, {"RTHIGH\\RSHIN", "rshin2.x"},
          {"LUARM", "luarm5.x"}, {"LUARM\\LFARM", "lfarm2.x"}, {"RUARM", "ruarm6.x"}, {"RUARM\\RFARM", "rfarm2.x"}}},
        {"run", "走る", -1.0,
         {{"", "body4.x"}, {"LTHIGH", "lthigh6.x"}, {"LTHIGH\\LSHIN", "lshin3.x"}, {"RTHIGH", "rthigh3.x"},
          {"RTHIGH\\RSHIN", "rshin3.x"}, {"LUARM", "luarm5.x"}, {"LUARM\\LFARM", "lfarm3.x"},
          {"LUARM\\LFARM\\LHAND", "lhand2.x"}, {"RUARM", "ruarm6.x"}, {"RUARM\\RFARM", "rfarm3.x"},
          {"RUARM\\RFARM\\RHAND", "rhand2.x"}}},
        {"sit", "椅子に座る", -1.05,
         {{"", "body7.x"}, {"LTHIGH", "lthigh4.x"}, {"LTHIGH\\LSHIN", "lshin3.x"}, {"RTHIGH", "rthigh4.x"},
          {"RTHIGH\\RSHIN", "rshin3.x"}}},
        {"wave", "手を振る", -0.2,
         {{"NECK", "neck2.x"}, {"RUARM", "ruarm2.x"}, {"RUARM\\RFARM", "rfarm3.x"}}},
        {"akimbo", "腰に手", -0.25,
         {{"LUARM", "luarm7.x"}, {"LUARM\\LFARM", "lfarm3.x"}, {"LUARM\\LFARM\\LHAND", "lhand2.x"},
          {"RUARM", "ruarm7.x"}, {"RUARM\\RFARM", "rfarm3.x"}, {"RUARM\\RFARM\\RHAND", "rhand2.x"}}},
    };

    // Parents before children: a part finds its parent among the parts already loaded.
    const char* standing[] = {"body.x",
                              "NECK\\neck.x",
                              "NECK\\HEAD\\head.x",
                              "NECK\\HEAD\\HAIR\\hair.x",
                              "LUARM\\luarm.x",
                              "LUARM\\LFARM\\lfarm.x",
                              "LUARM\\LFARM\\LHAND\\lhand.x",
                              "RUARM\\ruarm.x",
                              "RUARM\\RFARM\\rfarm.x",
                              "RUARM\\RFARM\\RHAND\\rhand.x",
                              "LTHIGH\\lthigh.x",
                              "LTHIGH\\LSHIN\\lshin.x",
                              "LTHIGH\\LSHIN\\LFOOT\\lfoot.x",
                              "RTHIGH\\rthigh.x",
                              "RTHIGH\\RSHIN\\rshin.x",
                              "RTHIGH\\RSHIN\\RFOOT\\rfoot.x"};

    std::string tree = "// " + std::string(chibi ? "ちびキャラ" : "標準体型") + "のパーツ\r\n";
    tree += d + "|胴体・服\r\n";
    tree += d + "NECK|首\r\n";
    tree += d + "NECK\\HEAD|頭\r\n";
    tree += d + "NECK\\HEAD\\HAIR|髪型\r\n";
    tree += d + "NECK\\HEAD\\ACC|アクセサリ|ADD\r\n";
    tree += d + "LUARM|左上腕\r\n" + d + "LUARM\\LFARM|左前腕\r\n" + d + "LUARM\\LFARM\\LHAND|左手\r\n";
    tree += d + "RUARM|右上腕\r\n" + d + "RUARM\\RFARM|右前腕\r\n" + d + "RUARM\\RFARM\\RHAND|右手\r\n";
    tree += d + "LTHIGH|左太もも\r\n" + d + "LTHIGH\\LSHIN|左すね\r\n" + d + "LTHIGH\\LSHIN\\LFOOT|左足\r\n";
    tree += d + "RTHIGH|右太もも\r\n" + d + "RTHIGH\\RSHIN|右すね\r\n" + d + "RTHIGH\\RSHIN\\RFOOT|右足\r\n";

    std::vector<BasePoseEntry> out;
    const std::string figure = chibi ? "ちびキャラ" : "標準体型";
    for (const Pose& pose : poses) {
        std::string obj;
        for (const char* m : standing) {
            std::string path = m;
            std::string dir = PathDir(path);
            if (!dir.empty()) dir.pop_back();
            auto it = pose.files.find(dir);
            obj += d + (it == pose.files.end() ? path : PathDir(path) + it->second) + "\r\n";
        }
        c.disk1[d + pose.file + ".OBJ"] = SjisText(obj);
        c.thumbnailYaw[d + pose.file + ".OBJ"] = pose.yaw;
        // The tree file goes by the base pose's name: every pose has the same parts.
        c.disk1[d + pose.file + ".tre"] = SjisText(tree);
        out.push_back({d + pose.file + ".OBJ", d + pose.file + ".jpg", p.label.substr(0, p.label.find('\\')) + "\\" + pose.label});
    }
    out.front().label = p.label;
    FitSeat(c, p, seatShift, outfits);
    return out;
}

}  // namespace corvina::demogen
