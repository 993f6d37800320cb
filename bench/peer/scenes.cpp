#include "peer/scenes.h"

#include <cmath>
#include <numbers>

namespace corvina::scenes {

namespace {

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Unit(Vec3 a) { return a * (1.0f / std::sqrt(Dot(a, a))); }

// Appends a triangle turned so that it winds clockwise seen from outside, that is from the
// side its corners' normals point to.
void AddOutwardTriangle(Part& part, uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = part.positions;
    const auto& n = part.normals;
    const Vec3 facing = Cross(p[b] - p[a], p[c] - p[a]);
    if (Dot(facing, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    part.polygons.insert(part.polygons.end(), {3, a, b, c});
}

// A capsule round the segment a–b (a sphere when they meet): rings of constant latitude
// from the pole beyond a to the pole beyond b, `slices` corners each. `stacks` (even) steps
// of latitude go from pole to pole; a capsule has its equator twice, once round each end,
// joined by the cylinder.
Part Capsule(std::string name, Vec3 a, Vec3 b, float radius, int slices, int stacks, const float rgb[3]) {
    Part part;
    part.name = std::move(name);
    for (int k = 0; k < 3; ++k) part.rgba[k] = rgb[k];
    const Vec3 along = b - a;
    const bool sphere = Dot(along, along) < 1e-12f;
    const Vec3 axis = sphere ? Vec3{0, -1, 0} : Unit(along);
    // Two unit vectors across the axis.
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    const Vec3 across1 = Unit(Cross(axis, helper));
    const Vec3 across2 = Cross(axis, across1);

    struct Ring {
        Vec3 centre;
        int step;  // latitude step, 0 (the pole beyond a) to stacks
    };
    std::vector<Ring> rings;
    for (int s = 0; s <= stacks; ++s) {
        if (sphere || 2 * s < stacks) rings.push_back({a, s});
        else if (2 * s == stacks) { rings.push_back({a, s}); rings.push_back({b, s}); }
        else rings.push_back({b, s});
    }
    std::vector<uint32_t> first(rings.size());  // each ring's first vertex
    for (size_t r = 0; r < rings.size(); ++r) {
        first[r] = static_cast<uint32_t>(part.positions.size());
        const double latitude = std::numbers::pi * rings[r].step / stacks;
        const bool pole = r == 0 || r + 1 == rings.size();
        for (int j = 0; j < (pole ? 1 : slices); ++j) {
            const double longitude = 2 * std::numbers::pi * j / slices;
            Vec3 normal = axis * static_cast<float>(-std::cos(latitude));
            if (!pole)
                normal = normal + (across1 * static_cast<float>(std::cos(longitude)) +
                                   across2 * static_cast<float>(std::sin(longitude))) *
                                      static_cast<float>(std::sin(latitude));
            part.positions.push_back(rings[r].centre + normal * radius);
            part.normals.push_back(normal);
        }
    }
    const uint32_t n = static_cast<uint32_t>(slices);
    const size_t last = rings.size() - 1;
    for (uint32_t j = 0; j < n; ++j) {
        const uint32_t next = (j + 1) % n;
        AddOutwardTriangle(part, first[0], first[1] + j, first[1] + next);
        for (size_t r = 1; r + 1 < last; ++r) {
            const uint32_t p = first[r] + j, q = first[r] + next, s = first[r + 1] + j, t = first[r + 1] + next;
            AddOutwardTriangle(part, p, q, t);
            AddOutwardTriangle(part, p, t, s);
        }
        AddOutwardTriangle(part, first[last], first[last - 1] + j, first[last - 1] + next);
    }
    return part;
}

// A flat four-cornered pane, corners given clockwise as the camera sees its front.
Part Pane(std::string name, Vec3 a, Vec3 b, Vec3 c, Vec3 d, float r, float g, float bl, int alpha) {
    Part part;
    part.name = std::move(name);
    part.rgba[0] = r; part.rgba[1] = g; part.rgba[2] = bl;
    part.rgba[3] = static_cast<float>(alpha) / 255.0f;
    part.positions = {a, b, c, d};
    const Vec3 normal = Unit(Cross(b - a, c - a));
    part.normals.assign(4, normal);
    part.polygons = {4, 0, 1, 2, 3};
    return part;
}

}  // namespace

size_t Scene::TriangleCount() const {
    size_t n = 0;
    for (const Part& p : parts)
        for (size_t i = 0; i < p.polygons.size(); i += p.polygons[i] + 1) n += p.polygons[i] - 2;
    return n;
}

size_t Scene::VertexCount() const {
    size_t n = 0;
    for (const Part& p : parts) n += p.positions.size();
    return n;
}

void FanTriangles(const Part& part, std::vector<uint32_t>& triangles) {
    for (size_t i = 0; i < part.polygons.size(); i += part.polygons[i] + 1) {
        const uint32_t* corner = &part.polygons[i + 1];
        for (uint32_t k = 1; k + 1 < part.polygons[i]; ++k)
            triangles.insert(triangles.end(), {corner[0], corner[k], corner[k + 1]});
    }
}

Scene Figure() {
    constexpr float kHeight = 20, kDistance = 55;
    const float skin[3] = {0.90f, 0.75f, 0.62f}, shirt[3] = {0.20f, 0.35f, 0.75f};
    const float trousers[3] = {0.25f, 0.25f, 0.30f}, shoes[3] = {0.45f, 0.25f, 0.10f};
    // Ends in units of the height, feet at y = -0.5; x is the distance from the middle
    // (left limbs take it negative); -z is towards the camera.
    struct Limb {
        const char* name;
        Vec3 a, b;
        float radius;
        const float* rgb;
    };
    const Limb middle[] = {
        {"head", {0, 0.43f, 0}, {0, 0.43f, 0}, 0.070f, skin},
        {"neck", {0, 0.37f, 0}, {0, 0.33f, 0}, 0.032f, skin},
        {"chest", {0, 0.25f, 0}, {0, 0.17f, 0}, 0.100f, shirt},
        {"abdomen", {0, 0.14f, 0}, {0, 0.06f, 0}, 0.085f, shirt},
        {"pelvis", {-0.05f, 0, 0}, {0.05f, 0, 0}, 0.075f, trousers},
    };
    const Limb sides[] = {
        {"upperarm", {0.13f, 0.27f, 0}, {0.17f, 0.10f, 0}, 0.035f, shirt},
        {"forearm", {0.17f, 0.10f, 0}, {0.19f, -0.05f, -0.03f}, 0.030f, skin},
        {"hand", {0.195f, -0.09f, -0.04f}, {0.195f, -0.09f, -0.04f}, 0.035f, skin},
        {"thigh", {0.055f, -0.03f, 0}, {0.06f, -0.24f, 0}, 0.055f, trousers},
        {"shin", {0.06f, -0.25f, 0}, {0.06f, -0.45f, 0}, 0.042f, trousers},
        {"foot", {0.06f, -0.475f, 0.01f}, {0.06f, -0.475f, -0.07f}, 0.025f, shoes},
    };
    auto place = [&](Vec3 v, float side) { return Vec3{v.x * side * kHeight, v.y * kHeight, v.z * kHeight + kDistance}; };

    Scene scene;
    for (const Limb& l : middle) {
        const bool head = std::string(l.name) == "head";
        scene.parts.push_back(Capsule(l.name, place(l.a, 1), place(l.b, 1), l.radius * kHeight, head ? 48 : 32,
                                      head ? 32 : 18, l.rgb));
    }
    for (float side : {-1.0f, 1.0f})
        for (const Limb& l : sides)
            scene.parts.push_back(Capsule(std::string(side < 0 ? "l_" : "r_") + l.name, place(l.a, side),
                                          place(l.b, side), l.radius * kHeight, 32, 18, l.rgb));
    const float ambient[3] = {0.25f, 0.25f, 0.25f}, travel[3] = {0.4f, -0.6f, 0.7f};
    for (int k = 0; k < 3; ++k) {
        scene.ambient[k] = ambient[k];
        scene.dirTravel[k] = travel[k];
        scene.dirColor[k] = 0.7f;
        scene.pointColor[k] = 0.6f;
        scene.specular[k] = 0.5f;
    }
    scene.pointPos[0] = 12; scene.pointPos[1] = 10; scene.pointPos[2] = 40;
    scene.power = 50;
    return scene;
}

Scene Panes() {
    Scene scene;
    // Left: a blue pane at half transparency submitted before the opaque red one behind it;
    // it hangs partly over the background, and a yellow tab in front hides one corner of it.
    scene.parts.push_back(Pane("blue", {-12, 4, 50}, {0, 4, 50}, {0, -10, 50}, {-12, -10, 50}, 0.2f, 0.4f, 0.9f, 128));
    scene.parts.push_back(Pane("red", {-16, 8, 60}, {-4, 8, 60}, {-4, -6, 60}, {-16, -6, 60}, 0.8f, 0.2f, 0.15f, 255));
    scene.parts.push_back(Pane("tab", {-8, -6, 45}, {-4, -6, 45}, {-4, -12, 45}, {-8, -12, 45}, 0.9f, 0.8f, 0.2f, 255));
    // Right: two panes turned opposite ways that pass through each other near x = 10. The
    // green one's centre is nearer (53 against 54.5) and it is submitted first.
    scene.parts.push_back(Pane("green", {2, 6, 48}, {14, 6, 58}, {14, -8, 58}, {2, -8, 48}, 0.2f, 0.8f, 0.3f, 153));
    scene.parts.push_back(Pane("magenta", {5, 10, 58}, {17, 10, 51}, {17, -4, 51}, {5, -4, 58}, 0.8f, 0.3f, 0.7f, 102));
    const float travel[3] = {0.3f, -0.4f, 0.866f};
    for (int k = 0; k < 3; ++k) {
        scene.ambient[k] = 0.3f;
        scene.dirTravel[k] = travel[k];
        scene.dirColor[k] = 0.7f;
    }
    return scene;
}

}  // namespace corvina::scenes
