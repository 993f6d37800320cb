#pragma once
// Writes DirectX text models in the layout our model reader takes: one top-level frame
// (the part's model), frames with FrameTransformMatrix, meshes with one inline material,
// normals and, for textured meshes, texture coordinates after the normals.
#include <string>
#include <vector>

#include "geometry.h"

namespace corvina::demogen {

struct XMaterial {
    double r = 1, g = 1, b = 1, a = 1;
    double power = 30;
    double specular = 0.25;
    double emissive = 0;
};

struct XMesh {
    std::string name;
    Mesh mesh;
    XMaterial material;
};

struct XFrame {
    std::string name;
    Mat4 transform;
    std::vector<XMesh> meshes;
    std::vector<XFrame> children;

    XFrame& Child(const std::string& childName, const Mat4& childTransform = {});
    const XFrame* Find(const std::string& wanted) const;
    size_t TriangleCount() const;
    size_t FrameCount() const;
};

std::string WriteXFile(const XFrame& model);

}  // namespace corvina::demogen
