#pragma once
// Mesh builders: vertices, normals, per-vertex texture coordinates and faces that index
// them. Face data (what AddFaces takes and GetVertices gives) is a list of 32-bit words:
// for each face its vertex count n, then n (vertex index, normal index) pairs, ending with
// a count of 0.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/rm/material.h"
#include "platform/rm/math.h"
#include "platform/rm/object.h"
#include "platform/rm/texture.h"

namespace corvina::rm {

class MeshBuilder;

inline constexpr uint32_t kDefaultFaceColor = 0xFFFFFFFF;  // white

enum class FaceDataLayout {
    VertexNormalPairs,  // count, then (vertex index, normal index) pairs
    VerticesOnly,       // count, then vertex indices; each face gets its plane normal
};

class Face : public Object {
public:
    explicit Face(Ref<ObjectRegistry> registry) : Object(std::move(registry)) {}

    // Indices into the builder's vertex and normal arrays, in winding order; every corner
    // has a valid normal. Front faces wind
    // clockwise as the camera sees them.
    std::span<const uint32_t> GetVertexIndices() const { return m_vertices; }
    std::span<const uint32_t> GetNormalIndices() const { return m_normals; }
    uint32_t GetVertexCount() const { return static_cast<uint32_t>(m_vertices.size()); }

    uint32_t GetColor() const { return m_color; }  // 0xAARRGGBB
    void SetColor(uint32_t argb);
    void SetColorRGB(float r, float g, float b);
    const Ref<Material>& GetMaterial() const { return m_material; }  // null: none
    void SetMaterial(Ref<Material> material);
    const Ref<Texture>& GetTexture() const { return m_texture; }      // null: none
    void SetTexture(Ref<Texture> texture);

private:
    friend class MeshBuilder;
    void Touch();

    MeshBuilder* m_owner = nullptr;  // cleared when the builder goes
    std::vector<uint32_t> m_vertices;
    std::vector<uint32_t> m_normals;
    uint32_t m_color = kDefaultFaceColor;
    Ref<Material> m_material;
    Ref<Texture> m_texture;
};

struct TextureCoord {
    float u = 0, v = 0;
    friend bool operator==(const TextureCoord&, const TextureCoord&) = default;
};

// What GetVertices hands out: sizes are the vectors' sizes; faceData is in the layout above,
// its final 0 included.
struct MeshData {
    std::vector<Vector> vertices;
    std::vector<Vector> normals;
    std::vector<uint32_t> faceData;
};

struct MeshCounts {
    uint32_t vertices = 0;
    uint32_t normals = 0;
    uint32_t faceDataWords = 0;  // including the final 0
};

class MeshBuilder : public Visual {
public:
    explicit MeshBuilder(Ref<ObjectRegistry> registry) : Visual(std::move(registry)) {}

    // Appends `vertices` and `normals` and the faces of `faceData`, whose indices refer to
    // the arrays passed in this call. Nothing is added, and nullopt returned, when the data
    // is malformed: a count of 1 or 2, a count running past the data, or an index out of
    // range (with pairs and no normals, every normal index is). The end of the data ends the
    // list as a 0 would. With VerticesOnly, `normals` is not used: one plane normal per face
    // is appended (pointing to the side from which the face winds clockwise).
    std::optional<std::vector<Ref<Face>>> AddFaces(
        std::span<const Vector> vertices, std::span<const Vector> normals,
        std::span<const uint32_t> faceData,
        FaceDataLayout layout = FaceDataLayout::VertexNormalPairs);

    MeshCounts GetCounts() const;
    MeshData GetVertices() const;
    // The same into caller arrays; false (nothing written) when one is too small.
    bool GetVertices(std::span<Vector> vertices, std::span<Vector> normals,
                     std::span<uint32_t> faceData) const;
    uint32_t GetFaceCount() const { return static_cast<uint32_t>(m_faces.size()); }
    // Min and max over the vertices; nullopt for an empty builder.
    std::optional<Box> GetBox() const override;

    bool SetVertex(uint32_t index, Vector position);
    bool SetNormal(uint32_t index, Vector normal);  // false when out of range
    bool SetTextureCoordinates(uint32_t vertex, float u, float v);
    std::optional<TextureCoord> GetTextureCoordinates(uint32_t vertex) const;
    // Wrap flags: interpolate u (or v) the short way round across the seam, as on a cylinder,
    // instead of across the plane.
    void SetTextureTopology(bool wrapU, bool wrapV);
    bool GetWrapU() const { return m_wrapU; }
    bool GetWrapV() const { return m_wrapV; }

    // Whole-mesh settings go to every face there is now.
    void SetColor(uint32_t argb);
    void SetColorRGB(float r, float g, float b);
    void SetMaterial(const Ref<Material>& material);
    void SetTexture(const Ref<Texture>& texture);

    // --- read access for the renderer ---
    std::span<const Vector> Vertices() const { return m_vertices; }
    std::span<const Vector> Normals() const { return m_normals; }
    std::span<const TextureCoord> TextureCoords() const { return m_uvs; }  // one per vertex
    const std::vector<Ref<Face>>& Faces() const { return m_faces; }
    const Ref<Face>& GetFace(uint32_t index) const { return m_faces[index]; }
    // Bumped by every change to the mesh or its faces: a cache of derived data compares it.
    uint64_t GetRevision() const { return m_revision; }

protected:
    ~MeshBuilder() override;

private:
    friend class Face;
    void Touch() { ++m_revision; }
    Vector PlaneNormal(std::span<const uint32_t> corners) const;

    std::vector<Vector> m_vertices;
    std::vector<Vector> m_normals;
    std::vector<TextureCoord> m_uvs;
    std::vector<Ref<Face>> m_faces;
    bool m_wrapU = false;
    bool m_wrapV = false;
    uint64_t m_revision = 0;
};

}  // namespace corvina::rm
