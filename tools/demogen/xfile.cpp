/*
 * Turns an XFrame tree into DirectX text: WriteXFile puts out a fixed header, then WriteFrame
 * walks the tree depth first, writing each frame's matrix, then its meshes through WriteMesh, then
 * its child frames, indented one space per level. Every number passes through Num, so the same
 * tree always gives the same bytes. The XFrame helpers build the tree (Child) and query it (Find
 * and the two counts), each by recursion over `children`.
 */
#include "xfile.h"

#include <cmath>
#include <cstdio>

namespace corvina::demogen {

// The reference points into `children`, so a later Child call on the same frame may reallocate the
// vector and leave it dangling; finish with one child before adding the next.
XFrame& XFrame::Child(const std::string& childName, const Mat4& childTransform) {
    children.push_back(XFrame{childName, childTransform, {}, {}});
    return children.back();
}

// Searches pre-order: this frame, then each child's whole subtree in turn, so if two frames share
// a name the first one reached wins. Returns nullptr when no frame matches.
const XFrame* XFrame::Find(const std::string& wanted) const {
    if (name == wanted) return this;
    for (const auto& c : children)
        if (const XFrame* f = c.Find(wanted)) return f;
    return nullptr;
}

// Adds up the triangles of this frame's meshes and of every frame below it.
size_t XFrame::TriangleCount() const {
    size_t n = 0;
    for (const auto& m : meshes) n += m.mesh.TriangleCount();
    for (const auto& c : children) n += c.TriangleCount();
    return n;
}

// Counts this frame and every frame below it; a frame with no children gives 1.
size_t XFrame::FrameCount() const {
    size_t n = 1;
    for (const auto& c : children) n += c.FrameCount();
    return n;
}

namespace {

// Fixed precision (a ten-thousandth of a unit is far below what a joint's tolerance of
// 0.01 can tell) and no "-0", so the same model always gives the same bytes.
std::string Num(double v) {
    // Near-zero values become exactly 0, so tiny noise such as -0.00003 does not print as
    // "-0.0000".
    if (std::abs(v) < 5e-5) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A negative value that passed the first test but still rounds to zero at four places trims to
    // "-0", which is turned into "0" here.
    if (s == "-0") s = "0";
    return s;
}

void Indent(std::string& out, int depth) { out.append(static_cast<size_t>(depth), ' '); }

// A count line, then one "x;y;z;" per line with "," between entries and ";" after the last; two
// vectors give "2;", "0;1;0;," and "1;0;0;;".
void WriteVectors(std::string& out, const std::vector<Vec3>& v, int depth) {
    Indent(out, depth);
    out += std::to_string(v.size()) + ";\n";
    for (size_t i = 0; i < v.size(); ++i) {
        Indent(out, depth);
        out += Num(v[i].x) + ";" + Num(v[i].y) + ";" + Num(v[i].z) + (i + 1 < v.size() ? ";,\n" : ";;\n");
    }
}

// The same list layout for faces, each written as its corner count and then its indices, so a
// triangle is "3;0,1,2;" before the separator.
void WriteFaces(std::string& out, const std::vector<std::vector<int>>& faces, int depth) {
    Indent(out, depth);
    out += std::to_string(faces.size()) + ";\n";
    for (size_t i = 0; i < faces.size(); ++i) {
        Indent(out, depth);
        out += std::to_string(faces[i].size()) + ";";
        for (size_t k = 0; k < faces[i].size(); ++k) out += (k ? "," : "") + std::to_string(faces[i][k]);
        out += i + 1 < faces.size() ? ";,\n" : ";;\n";
    }
}

void WriteMesh(std::string& out, const XMesh& xm, int depth) {
    const Mesh& m = xm.mesh;
    Indent(out, depth);
    out += "Mesh " + xm.name + " {\n";
    WriteVectors(out, m.positions, depth + 1);
    WriteFaces(out, m.faces, depth + 1);

    const XMaterial& mat = xm.material;
    Indent(out, depth + 1);
    out += "MeshMaterialList {\n";
    Indent(out, depth + 2);
    out += "1;\n";
    Indent(out, depth + 2);
    out += std::to_string(m.faces.size()) + ";\n";
    // A single material, so every face gets index 0, one per line, with ";;" after the last; a
    // mesh with no faces gets a count of 0 and no index lines.
    for (size_t i = 0; i < m.faces.size(); ++i) {
        Indent(out, depth + 2);
        out += i + 1 < m.faces.size() ? "0,\n" : "0;;\n";
    }
    Indent(out, depth + 2);
    out += "Material {\n";
    Indent(out, depth + 3);
    out += Num(mat.r) + ";" + Num(mat.g) + ";" + Num(mat.b) + ";" + Num(mat.a) + ";;\n";
    Indent(out, depth + 3);
    out += Num(mat.power) + ";\n";
    Indent(out, depth + 3);
    // Specular and emissive are single values here, repeated to give a grey colour triple.
    out += Num(mat.specular) + ";" + Num(mat.specular) + ";" + Num(mat.specular) + ";;\n";
    Indent(out, depth + 3);
    out += Num(mat.emissive) + ";" + Num(mat.emissive) + ";" + Num(mat.emissive) + ";;\n";
    Indent(out, depth + 2);
    out += "}\n";
    Indent(out, depth + 1);
    out += "}\n";

    // Faces come into being with the normals, so the material list goes first and the
    // texture coordinates last.
    Indent(out, depth + 1);
    out += "MeshNormals {\n";
    WriteVectors(out, m.normals, depth + 2);
    // Normals reuse the position face lists, so each corner's normal index is its position index
    // and `normals` needs an entry for every index the faces use.
    WriteFaces(out, m.faces, depth + 2);
    Indent(out, depth + 1);
    out += "}\n";

    // An untextured mesh leaves out the texture block entirely.
    if (!m.uvs.empty()) {
        Indent(out, depth + 1);
        out += "MeshTextureCoords {\n";
        Indent(out, depth + 2);
        out += std::to_string(m.uvs.size()) + ";\n";
        for (size_t i = 0; i < m.uvs.size(); ++i) {
            Indent(out, depth + 2);
            out += Num(m.uvs[i][0]) + ";" + Num(m.uvs[i][1]) + (i + 1 < m.uvs.size() ? ";,\n" : ";;\n");
        }
        Indent(out, depth + 1);
        out += "}\n";
    }
    Indent(out, depth);
    out += "}\n";
}

void WriteFrame(std::string& out, const XFrame& f, int depth) {
    Indent(out, depth);
    out += "Frame " + f.name + " {\n";
    Indent(out, depth + 1);
    out += "FrameTransformMatrix {\n";
    Indent(out, depth + 2);
    // The sixteen matrix values in the order of `m`, comma-separated, with ";;" after the last.
    for (int i = 0; i < 16; ++i) out += Num(f.transform.m[i]) + (i < 15 ? "," : ";;\n");
    Indent(out, depth + 1);
    out += "}\n";
    for (const auto& m : f.meshes) WriteMesh(out, m, depth + 1);
    for (const auto& c : f.children) WriteFrame(out, c, depth + 1);
    Indent(out, depth);
    out += "}\n";
}

}  // namespace

std::string WriteXFile(const XFrame& model) {
    // The whole model is written as one top-level frame at depth 0, after the fixed header.
    std::string out = "xof 0302txt 0032\nHeader {\n 1;\n 0;\n 1;\n}\n\n";
    WriteFrame(out, model, 0);
    return out;
}

}  // namespace corvina::demogen
