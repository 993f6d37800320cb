/*
 * Builds and edits indexed meshes. AddFaces checks the whole face-data word list first, then
 * appends vertices, normals, texture-coordinate slots and faces, offsetting the caller's indices
 * by the arrays' earlier sizes. Each face keeps a raw pointer to its builder, so a face setter
 * bumps the builder's revision. The builder clears those pointers in its destructor. GetCounts and
 * GetVertices write the mesh back out, always as (vertex, normal) pairs. Every change calls Touch,
 * so caches keyed on the revision see it.
 */
#include "platform/rm/mesh_builder.h"

#include <algorithm>

namespace corvina::rm {

void Face::Touch() {
    // m_owner is null once the builder is gone, so a face held elsewhere can still be changed
    // without reaching freed memory.
    if (m_owner) m_owner->Touch();
}

void Face::SetColor(uint32_t argb) {
    m_color = argb;
    Touch();
}

// Goes through ArgbFromColor, so channels are clamped and alpha is full.
void Face::SetColorRGB(float r, float g, float b) { SetColor(ArgbFromColor({r, g, b})); }

void Face::SetMaterial(Ref<Material> material) {
    m_material = std::move(material);
    Touch();
}

void Face::SetTexture(Ref<Texture> texture) {
    m_texture = std::move(texture);
    Touch();
}

Vector MeshBuilder::PlaneNormal(std::span<const uint32_t> corners) const {
    // Summed over the fan so that a slightly bent polygon still gets a fair normal; the
    // cross product order makes clockwise faces point towards their viewer in a
    // left-handed system.
    Vector sum;
    // The polygon is fanned from corner 0: a quad 0-1-2-3 adds the cross products of triangles
    // 0-1-2 and 0-2-3. A degenerate polygon sums to zero, and Normalize returns that zero.
    const Vector origin = m_vertices[corners[0]];
    for (size_t i = 1; i + 1 < corners.size(); ++i)
        sum = sum + Cross(m_vertices[corners[i]] - origin, m_vertices[corners[i + 1]] - origin);
    return Normalize(sum);
}

MeshBuilder::~MeshBuilder() {
    // Faces may outlive the builder in a caller's array.
    for (auto& face : m_faces) face->m_owner = nullptr;
}

std::optional<std::vector<Ref<Face>>> MeshBuilder::AddFaces(std::span<const Vector> vertices,
                                                             std::span<const Vector> normals,
                                                             std::span<const uint32_t> faceData,
                                                             FaceDataLayout layout) {
    const bool pairs = layout == FaceDataLayout::VertexNormalPairs;
    // Stride is the number of words per corner: 2 with pairs, 1 with vertex indices only.
    const size_t stride = pairs ? 2 : 1;
    // Indices are 32-bit words: the arrays may never grow past what they can name.
    if (vertices.size() > UINT32_MAX - m_vertices.size() || normals.size() > UINT32_MAX - m_normals.size() ||
        faceData.size() / 4 > UINT32_MAX - m_normals.size())
        return std::nullopt;
    // Check everything before changing anything, so a refusal leaves the builder as it was.
    size_t faceCount = 0;
    for (size_t pos = 0; pos < faceData.size();) {
        const uint32_t count = faceData[pos++];
        if (count == 0) break;
        if (count < 3) return std::nullopt;
        // With pairs, a count of 3 and 5 words left gives 5 / 2 = 2 whole corners, fewer than 3,
        // so the data is refused.
        if (count > (faceData.size() - pos) / stride) return std::nullopt;
        for (uint32_t k = 0; k < count; ++k, pos += stride) {
            if (faceData[pos] >= vertices.size()) return std::nullopt;
            if (pairs && faceData[pos + 1] >= normals.size()) return std::nullopt;
        }
        ++faceCount;
    }
    // The caller's indices start at 0; adding these bases points them at the entries appended
    // after the existing ones.
    const auto vertexBase = static_cast<uint32_t>(m_vertices.size());
    const auto normalBase = static_cast<uint32_t>(m_normals.size());
    m_vertices.insert(m_vertices.end(), vertices.begin(), vertices.end());
    // Keeps one texture coordinate per vertex; new vertices start at (0, 0).
    m_uvs.resize(m_vertices.size());
    if (pairs) m_normals.insert(m_normals.end(), normals.begin(), normals.end());

    std::vector<Ref<Face>> added;
    added.reserve(faceCount);
    // The loop stops after the counted faces, so the terminating 0 and any words after it are not
    // read again.
    for (size_t pos = 0; added.size() < faceCount;) {
        const uint32_t count = faceData[pos++];
        Ref<Face> face(new Face(Registry()));
        face->m_owner = this;
        face->m_vertices.reserve(count);
        face->m_normals.reserve(count);
        for (uint32_t k = 0; k < count; ++k, pos += stride) {
            face->m_vertices.push_back(vertexBase + faceData[pos]);
            if (pairs) face->m_normals.push_back(normalBase + faceData[pos + 1]);
        }
        if (!pairs) {
            // All corners share the index the plane normal is about to take. PlaneNormal reads
            // m_vertices through the already offset indices, which works only because the new
            // vertices were appended above.
            face->m_normals.assign(count, static_cast<uint32_t>(m_normals.size()));
            m_normals.push_back(PlaneNormal(face->m_vertices));
        }
        added.push_back(face);
    }
    // Faces join the builder only after all of them are built, and Touch runs once for the whole
    // call.
    m_faces.insert(m_faces.end(), added.begin(), added.end());
    Touch();
    return added;
}

MeshCounts MeshBuilder::GetCounts() const {
    MeshCounts counts;
    counts.vertices = static_cast<uint32_t>(m_vertices.size());
    counts.normals = static_cast<uint32_t>(m_normals.size());
    size_t words = 1;  // the final 0
    // Each face needs one count word plus two words per corner; a triangle and a quad need 1 + 7 +
    // 9 = 17 words with the final 0.
    for (const auto& face : m_faces) words += 1 + 2 * face->m_vertices.size();
    counts.faceDataWords = static_cast<uint32_t>(words);
    return counts;
}

bool MeshBuilder::GetVertices(std::span<Vector> vertices, std::span<Vector> normals,
                              std::span<uint32_t> faceData) const {
    const MeshCounts counts = GetCounts();
    // All sizes are checked before any copy, so a false return leaves the arrays untouched.
    if (vertices.size() < counts.vertices || normals.size() < counts.normals ||
        faceData.size() < counts.faceDataWords)
        return false;
    std::copy(m_vertices.begin(), m_vertices.end(), vertices.begin());
    std::copy(m_normals.begin(), m_normals.end(), normals.begin());
    size_t pos = 0;
    for (const auto& face : m_faces) {
        // Faces are written as pairs even when they were added with VerticesOnly, so the output
        // reads back through AddFaces with the default layout.
        faceData[pos++] = face->GetVertexCount();
        for (size_t k = 0; k < face->m_vertices.size(); ++k) {
            faceData[pos++] = face->m_vertices[k];
            faceData[pos++] = face->m_normals[k];
        }
    }
    faceData[pos] = 0;
    return true;
}

MeshData MeshBuilder::GetVertices() const {
    const MeshCounts counts = GetCounts();
    MeshData data;
    data.vertices.resize(counts.vertices);
    data.normals.resize(counts.normals);
    data.faceData.resize(counts.faceDataWords);
    // The vectors are sized from the same counts, so this call cannot fail.
    GetVertices(data.vertices, data.normals, data.faceData);
    return data;
}

std::optional<Box> MeshBuilder::GetBox() const {
    if (m_vertices.empty()) return std::nullopt;
    // Seeding with the first vertex keeps the origin out of the box unless a vertex lies there.
    Box box{m_vertices.front(), m_vertices.front()};
    for (const Vector& v : m_vertices) box = Union(box, Box{v, v});
    return box;
}

bool MeshBuilder::SetVertex(uint32_t index, Vector position) {
    // Only the position changes; plane normals made by VerticesOnly are not recomputed.
    if (index >= m_vertices.size()) return false;
    m_vertices[index] = position;
    Touch();
    return true;
}

bool MeshBuilder::SetNormal(uint32_t index, Vector normal) {
    if (index >= m_normals.size()) return false;
    m_normals[index] = normal;
    Touch();
    return true;
}

bool MeshBuilder::SetTextureCoordinates(uint32_t vertex, float u, float v) {
    if (vertex >= m_uvs.size()) return false;
    m_uvs[vertex] = {u, v};
    Touch();
    return true;
}

std::optional<TextureCoord> MeshBuilder::GetTextureCoordinates(uint32_t vertex) const {
    if (vertex >= m_uvs.size()) return std::nullopt;
    return m_uvs[vertex];
}

void MeshBuilder::SetTextureTopology(bool wrapU, bool wrapV) {
    m_wrapU = wrapU;
    m_wrapV = wrapV;
    Touch();
}

void MeshBuilder::SetColor(uint32_t argb) {
    // The field is written directly rather than through Face::SetColor, so the revision rises once
    // instead of once per face.
    for (auto& face : m_faces) face->m_color = argb;
    Touch();
}

void MeshBuilder::SetColorRGB(float r, float g, float b) { SetColor(ArgbFromColor({r, g, b})); }

void MeshBuilder::SetMaterial(const Ref<Material>& material) {
    for (auto& face : m_faces) face->m_material = material;
    Touch();
}

void MeshBuilder::SetTexture(const Ref<Texture>& texture) {
    for (auto& face : m_faces) face->m_texture = texture;
    Touch();
}

}  // namespace corvina::rm
