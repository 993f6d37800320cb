#pragma once
// Scenes drawn both by our renderer and by Mesa's llvmpipe (the peer program), so that the
// two can be compared picture by picture and timed on the same work. Plain geometry: no
// renderer types, so the peer program can build it too.
//
// World and camera are left-handed as in our renderer: x right, y up, the camera at the
// origin looking along +z. Faces wind clockwise as the camera sees their front.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvina::scenes {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Part {
    std::string name;
    float rgba[4] = {1, 1, 1, 1};  // alpha below 1: translucent, blended over what is behind
    std::vector<Vec3> positions, normals;  // normals per vertex, unit length
    // Polygons: a corner count, then that many vertex indices; repeated.
    std::vector<uint32_t> polygons;
    bool Translucent() const { return rgba[3] < 1.0f; }
};

struct Scene {
    std::vector<Part> parts;  // in the order they are submitted
    // tan(half the horizontal angle of view), square pixels; front and back planes.
    float tanHalf = 0.4f, front = 10, back = 200;
    float background[3] = {96 / 255.0f, 96 / 255.0f, 96 / 255.0f};
    float ambient[3] = {};
    float dirTravel[3] = {}, dirColor[3] = {};  // a directional light: the way it travels
    // A point light; a black colour means none.
    float pointPos[3] = {}, pointColor[3] = {}, pointAtt[3] = {1, 0, 0};
    // Every material: ambient = diffuse = the part's colour, this specular colour and power.
    float specular[3] = {}, power = 0;

    size_t TriangleCount() const;
    size_t VertexCount() const;
};

// A standing figure 20 units tall at (0, 0, 55), 17 capsules and spheres (21 280 triangles),
// one opaque colour per part, lit by ambient, directional and point light with highlights.
Scene Figure();

// Translucent panes in front of the camera, lit by ambient and directional light only (so
// each pane has one colour): a half-transparent pane submitted before the opaque one behind
// it, an opaque tab in front of it, and two half-transparent panes tilted so that they cross
// each other, the nearer one submitted first.
Scene Panes();

// Corners of a polygon's fan: (first, i, i + 1). Appends 3 indices per triangle.
void FanTriangles(const Part& part, std::vector<uint32_t>& triangles);

}  // namespace corvina::scenes
