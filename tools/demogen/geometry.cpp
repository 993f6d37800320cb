/*
 * Builds the demo's geometry: matrix helpers, mesh operations and primitive shapes. Lathe does
 * most of the work, turning a list of Ring profiles (which SmoothProfile can make denser) into
 * rings of vertices closed by single-vertex poles. Ellipsoid and Capsule build profiles for Lathe
 * and then replace its normals with exact ones; Capsule also moves its mesh onto a segment through
 * Mesh::Transform. Matrices act on row vectors, with the translation in m[12..14], so in a*b the
 * transform a is applied first. Lathe and Torus set face winding through OrientFaces, which reads
 * the vertex normals, so those normals must be in place before that call.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvina::demogen {

Vec3 Normalized(Vec3 v) {
    double len = std::sqrt(Dot(v, v));
    // A zero-length vector gives straight up rather than NaNs, so degenerate tangents still
    // produce a usable normal.
    return len > 1e-12 ? v * (1.0 / len) : Vec3{0, 1, 0};
}

Mat4 Mat4::Translation(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
    return r;
}
Mat4 Mat4::RotationX(double a) {
    Mat4 r;
    double c = std::cos(a), s = std::sin(a);
    r.m[5] = c, r.m[6] = s, r.m[9] = -s, r.m[10] = c;
    return r;
}
Mat4 Mat4::RotationY(double a) {
    Mat4 r;
    double c = std::cos(a), s = std::sin(a);
    r.m[0] = c, r.m[2] = -s, r.m[8] = s, r.m[10] = c;
    return r;
}
Mat4 Mat4::RotationZ(double a) {
    Mat4 r;
    double c = std::cos(a), s = std::sin(a);
    r.m[0] = c, r.m[1] = s, r.m[4] = -s, r.m[5] = c;
    return r;
}
Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x, r.m[5] = s.y, r.m[10] = s.z;
    return r;
}
// Row vector times matrix: m[0..2] is the image of the x axis, m[4..6] of y, m[8..10] of z, and
// m[12..14] is added.
Vec3 Mat4::Point(Vec3 p) const {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}
// The same as Point but without the translation row, for directions.
Vec3 Mat4::Direction(Vec3 d) const {
    return {d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
            d.x * m[2] + d.y * m[6] + d.z * m[10]};
}
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i * 4 + k] * b.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    return r;
}

// Each face is counted as a fan of size-2 triangles, so a quad counts 2 and a triangle 1.
size_t Mesh::TriangleCount() const {
    size_t n = 0;
    for (const auto& f : faces) n += f.size() - 2;
    return n;
}

// The other mesh's indices are shifted by the vertex count taken before the insert. UVs are kept
// when this mesh already has them, or when it is empty and the other has them. Vertices that lack
// UVs get (0.5, 0.5), so the arrays stay the same length. UVs from the other mesh are dropped when
// this mesh has vertices but no UVs.
void Mesh::Append(const Mesh& other) {
    int base = static_cast<int>(positions.size());
    bool withUv = !uvs.empty() || (positions.empty() && !other.uvs.empty());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    if (withUv) {
        if (other.uvs.empty())
            uvs.resize(positions.size(), {0.5, 0.5});
        else
            uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    }
    for (auto f : other.faces) {
        for (int& i : f) i += base;
        faces.push_back(std::move(f));
    }
}

// The cofactor matrix equals det times the inverse transpose. Multiplying by det's sign keeps
// normals pointing outwards under a mirroring transform.
void Mesh::Transform(const Mat4& t) {
    const auto& m = t.m;
    // Cofactors of the 3x3 part: the inverse transpose up to the determinant's factor.
    double c00 = m[5] * m[10] - m[6] * m[9], c01 = m[6] * m[8] - m[4] * m[10], c02 = m[4] * m[9] - m[5] * m[8];
    double c10 = m[2] * m[9] - m[1] * m[10], c11 = m[0] * m[10] - m[2] * m[8], c12 = m[1] * m[8] - m[0] * m[9];
    double c20 = m[1] * m[6] - m[2] * m[5], c21 = m[2] * m[4] - m[0] * m[6], c22 = m[0] * m[5] - m[1] * m[4];
    double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
    double sign = det < 0 ? -1.0 : 1.0;
    for (auto& p : positions) p = t.Point(p);
    for (auto& n : normals)
        n = Normalized(Vec3{n.x * c00 + n.y * c10 + n.z * c20, n.x * c01 + n.y * c11 + n.z * c21,
                            n.x * c02 + n.y * c12 + n.z * c22} *
                       sign);
    // A mirror flips handedness, so faces are reversed to keep their front side facing out.
    if (det < 0)
        for (auto& f : faces) std::reverse(f.begin(), f.end());
}

// Catmull-Rom spline through the keys with `steps` samples per span. Three keys with steps 4 give
// 2*4+1 = 9 rings. With fewer than two keys the input is returned unchanged.
std::vector<Ring> SmoothProfile(const std::vector<Ring>& keys, int steps) {
    std::vector<Ring> out;
    if (keys.size() < 2) return keys;
    // Clamping the index repeats the end keys, which serve as the missing outer control points of
    // the first and last spans.
    auto at = [&](int i) { return keys[std::clamp<int>(i, 0, static_cast<int>(keys.size()) - 1)]; };
    auto cr = [](double p0, double p1, double p2, double p3, double t) {
        return 0.5 * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                      (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t);
    };
    for (int i = 0; i + 1 < static_cast<int>(keys.size()); ++i) {
        Ring k0 = at(i - 1), k1 = at(i), k2 = at(i + 1), k3 = at(i + 2);
        for (int s = 0; s < steps; ++s) {
            double t = static_cast<double>(s) / steps;
            Ring r;
            r.y = cr(k0.y, k1.y, k2.y, k3.y, t);
            // Overshoot can push a radius below zero; clamping turns it into a pole instead.
            r.rx = std::max(0.0, cr(k0.rx, k1.rx, k2.rx, k3.rx, t));
            r.rz = std::max(0.0, cr(k0.rz, k1.rz, k2.rz, k3.rz, t));
            r.cx = cr(k0.cx, k1.cx, k2.cx, k3.cx, t);
            r.cz = cr(k0.cz, k1.cz, k2.cz, k3.cz, t);
            // Each span starts exactly on its key, so key rings, poles among them, come through
            // unchanged.
            if (s == 0) r = k1;
            out.push_back(r);
        }
    }
    out.push_back(keys.back());
    return out;
}

namespace {

bool IsPole(const Ring& r) { return r.rx <= 1e-9 && r.rz <= 1e-9; }

Vec3 RingPoint(const Ring& r, double a) { return {r.cx + r.rx * std::cos(a), r.y, r.cz + r.rz * std::sin(a)}; }

}  // namespace

// Each ring becomes `segments` vertices, or one vertex when it is a pole (both radii zero).
// `first` records where each ring starts. Needs at least two rings.
Mesh Lathe(const std::vector<Ring>& rings, int segments) {
    Mesh mesh;
    const int n = static_cast<int>(rings.size());
    std::vector<int> first(n);
    for (int i = 0; i < n; ++i) {
        first[i] = static_cast<int>(mesh.positions.size());
        const Ring& r = rings[i];
        if (IsPole(r)) {
            mesh.positions.push_back({r.cx, r.y, r.cz});
            // A pole's normal points away from its neighbour ring: rings[1] for the first pole,
            // rings[n-2] for any other.
            const Ring& next = rings[i == 0 ? 1 : n - 2];
            mesh.normals.push_back(Normalized(Vec3{r.cx, r.y, r.cz} - Vec3{next.cx, next.y, next.cz}));
            continue;
        }
        const Ring& prev = rings[std::max(0, i - 1)];
        const Ring& next = rings[std::min(n - 1, i + 1)];
        for (int j = 0; j < segments; ++j) {
            double a = 2 * std::numbers::pi * j / segments;
            Vec3 p = RingPoint(r, a);
            // The profile tangent is a central difference over the neighbouring rings. Its cross
            // product with the tangent around the ring gives a normal whose sign OrientFaces later
            // checks.
            Vec3 along = RingPoint(next, a) - RingPoint(prev, a);
            Vec3 around{-r.rx * std::sin(a), 0, r.rz * std::cos(a)};
            mesh.positions.push_back(p);
            mesh.normals.push_back(Normalized(Cross(along, around)));
        }
    }
    for (int i = 0; i + 1 < n; ++i) {
        bool p0 = IsPole(rings[i]), p1 = IsPole(rings[i + 1]);
        for (int j = 0; j < segments; ++j) {
            int j1 = (j + 1) % segments;
            // Two poles in a row span no surface, so no faces are made between them.
            if (p0 && p1) break;
            if (p0)
                mesh.faces.push_back({first[i], first[i + 1] + j, first[i + 1] + j1});
            else if (p1)
                mesh.faces.push_back({first[i] + j, first[i] + j1, first[i + 1]});
            else
                mesh.faces.push_back({first[i] + j, first[i] + j1, first[i + 1] + j1, first[i + 1] + j});
        }
    }
    OrientFaces(mesh);
    return mesh;
}

Mesh Ellipsoid(Vec3 c, Vec3 radii, int segments, int rings) {
    std::vector<Ring> profile;
    for (int i = 0; i <= rings; ++i) {
        double t = std::numbers::pi * i / rings;
        // The end rings are forced to exactly zero because sin(pi) is not, so IsPole sees them as
        // poles.
        double s = (i == 0 || i == rings) ? 0.0 : std::sin(t);
        profile.push_back({c.y - radii.y * std::cos(t), radii.x * s, radii.z * s, c.x, c.z});
    }
    Mesh m = Lathe(profile, segments);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        Vec3 d = m.positions[i] - c;
        // The gradient of the ellipsoid's equation is the exact surface normal, unlike the
        // profile-based normal.
        m.normals[i] = Normalized({d.x / (radii.x * radii.x), d.y / (radii.y * radii.y), d.z / (radii.z * radii.z)});
    }
    return m;
}

Mesh Capsule(Vec3 a, Vec3 b, double radius, int segments, int rings) {
    Vec3 d = b - a;
    double len = std::sqrt(Dot(d, d));
    std::vector<Ring> profile;
    // Each hemisphere has at least two steps. The last ring of the bottom cap (y 0) and the first
    // of the top cap (y len) both have the full radius, so the cylinder lies between them.
    int half = std::max(2, rings / 2);
    for (int i = 0; i <= half; ++i) {
        double t = std::numbers::pi / 2 * i / half;
        double r = i == 0 ? 0.0 : radius * std::sin(t);
        profile.push_back({-radius * std::cos(t), r, r});
    }
    for (int i = 0; i <= half; ++i) {
        double t = std::numbers::pi / 2 * i / half;
        double r = i == half ? 0.0 : radius * std::cos(t);
        profile.push_back({len + radius * std::sin(t), r, r});
    }
    Mesh m = Lathe(profile, segments);
    for (size_t i = 0; i < m.positions.size(); ++i) {
        Vec3 p = m.positions[i];
        // Normals point from the nearest point of the axis segment, which is radial along the
        // cylinder and spherical on the caps.
        Vec3 centre{0, std::clamp(p.y, 0.0, len), 0};
        m.normals[i] = Normalized(p - centre);
    }
    // Turn the y axis onto a->b.
    Vec3 y = Normalized(d);
    // A reference axis far from y keeps the cross product from vanishing when the segment is
    // nearly vertical.
    Vec3 ref = std::abs(y.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    Vec3 x = Normalized(Cross(y, ref));
    Vec3 z = Cross(x, y);
    Mat4 r;
    // Rows x, y and z are orthonormal with determinant +1, so Transform reverses no faces. The
    // last row moves the bottom cap's centre to a.
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, a.x, a.y, a.z, 1};
    m.Transform(r);
    return m;
}

// The ring lies in the xy plane around the z axis. The vertex at ring i, side j sits at index
// i*sides+j, and the modulo closes the surface in both directions.
Mesh Torus(double major, double minor, int segments, int sides) {
    Mesh m;
    for (int i = 0; i < segments; ++i) {
        double u = 2 * std::numbers::pi * i / segments;
        for (int j = 0; j < sides; ++j) {
            double v = 2 * std::numbers::pi * j / sides;
            Vec3 n{std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)};
            m.positions.push_back(Vec3{major * std::cos(u), major * std::sin(u), 0} + n * minor);
            m.normals.push_back(n);
        }
    }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            int i1 = (i + 1) % segments, j1 = (j + 1) % sides;
            m.faces.push_back({i * sides + j, i1 * sides + j, i1 * sides + j1, i * sides + j1});
        }
    OrientFaces(m);
    return m;
}

// Reverses each face whose winding disagrees with the sum of its vertex normals, so the result is
// only as right as the normals.
void OrientFaces(Mesh& mesh) {
    for (auto& f : mesh.faces) {
        Vec3 geometric{};  // Newell's normal: robust for quads that are not quite planar
        Vec3 shading{};
        for (size_t k = 0; k < f.size(); ++k) {
            Vec3 p = mesh.positions[f[k]], q = mesh.positions[f[(k + 1) % f.size()]];
            geometric = geometric + Vec3{(p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y)};
            shading = shading + mesh.normals[f[k]];
        }
        // Front faces wind clockwise as seen from outside in the left-handed frame, which
        // is exactly when the edge cross product (and Newell's sum) points outwards.
        if (Dot(geometric, shading) < 0) std::reverse(f.begin(), f.end());
    }
}

}  // namespace corvina::demogen
