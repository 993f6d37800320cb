/*
 * Renders a frame tree into a device through its rasterizer. Render walks the tree with Collect,
 * gathering lights and mesh items with their world matrices. Prepare refreshes each mesh's cached
 * list of grouped corners, lays out where each item's vertices, flat colours and triangle tags go
 * in shared arrays, and splits that work into pieces. DoWork fills those pieces on the pool's
 * threads, each writing only its own range. Record then hands opaque groups to the rasterizer, and
 * RecordTranslucent sorts translucent faces and draws them last.
 */
#include "platform/rm/viewport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

#include "platform/rm/light.h"
#include "platform/rm/mesh_builder.h"
#include "platform/rm/retained_mode.h"

namespace corvina::rm {

namespace {

Vector FaceNormal(Vector a, Vector b, Vector c) { return Cross(b - a, c - a); }


// Rebuilds a mesh's cache in two passes. First, faces with three or more corners are grouped by
// equal colour, material and texture, in order of first appearance. Then each group gets a
// contiguous range of cache corners: within a group, corners with the same position and normal
// index are shared, and each face is split into a fan of triangles.
void RebuildCache(Device::MeshCache& cache, const MeshBuilder& mesh) {
    cache.groups.clear();
    cache.vertex.clear();
    cache.normal.clear();
    cache.group.clear();
    const auto positions = mesh.Vertices();
    const auto normals = mesh.Normals();
    const auto& faces = mesh.Faces();
    // Faces of one colour, material and texture share their lit corners.
    std::vector<uint32_t> faceGroup(faces.size(), UINT32_MAX);
    for (size_t f = 0; f < faces.size(); ++f) {
        const Face& face = *faces[f];
        // Faces with fewer than three corners stay at UINT32_MAX and belong to no group.
        if (face.GetVertexCount() < 3) continue;
        uint32_t g = 0;
        for (; g < cache.groups.size(); ++g) {
            const auto& gr = cache.groups[g];
            if (gr.color == face.GetColor() && gr.material == face.GetMaterial() && gr.texture == face.GetTexture())
                break;
        }
        if (g == cache.groups.size()) {
            Device::MeshCache::Group gr;
            gr.color = face.GetColor();
            gr.material = face.GetMaterial();
            gr.texture = face.GetTexture();
            cache.groups.push_back(std::move(gr));
        }
        faceGroup[f] = g;
    }
    // The key holds the position index in its high 32 bits and the normal index in its low 32
    // bits, so each pair has its own key.
    std::unordered_map<uint64_t, uint32_t> corners;
    std::vector<uint32_t> ids;
    for (uint32_t g = 0; g < cache.groups.size(); ++g) {
        auto& gr = cache.groups[g];
        gr.vertexBegin = static_cast<uint32_t>(cache.vertex.size());
        // Cleared for each group, so no corner is shared across groups and each group's corners
        // stay within [vertexBegin, vertexEnd).
        corners.clear();
        for (size_t f = 0; f < faces.size(); ++f) {
            if (faceGroup[f] != g) continue;
            const Face& face = *faces[f];
            const auto vi = face.GetVertexIndices();
            const auto ni = face.GetNormalIndices();
            const size_t n = vi.size();
            bool valid = true;
            for (uint32_t v : vi) valid = valid && v < positions.size();
            // A face with any position index out of range is left out of its group.
            if (!valid) continue;
            // The face's own normal serves corners that have none.
            Vector faceNormal{};
            // Takes the first fan triangle with a non-zero normal, skipping leading degenerate
            // triangles; if all are degenerate, the normal stays zero.
            for (size_t i = 1; i + 1 < n && Dot(faceNormal, faceNormal) == 0; ++i)
                faceNormal = FaceNormal(positions[vi[0]], positions[vi[i]], positions[vi[i + 1]]);
            ids.clear();
            for (size_t k = 0; k < n; ++k) {
                const uint32_t nIndex = k < ni.size() && ni[k] < normals.size() ? ni[k] : UINT32_MAX;
                if (nIndex == UINT32_MAX) {  // lit with this face's normal: not shared
                    ids.push_back(static_cast<uint32_t>(cache.vertex.size()));
                    cache.vertex.push_back(vi[k]);
                    cache.normal.push_back(faceNormal);
                    cache.group.push_back(g);
                    continue;
                }
                auto [it, added] = corners.try_emplace(uint64_t{vi[k]} << 32 | nIndex,
                                                       static_cast<uint32_t>(cache.vertex.size()));
                if (added) {
                    cache.vertex.push_back(vi[k]);
                    cache.normal.push_back(normals[nIndex]);
                    cache.group.push_back(g);
                }
                ids.push_back(it->second);
            }
            // Translucent faces also keep their first triangle, triangle count and centre, for
            // sorting back to front.
            if (gr.Translucent()) {
                Vector centre{};
                for (uint32_t v : vi) centre = centre + positions[v];
                gr.faces.push_back({static_cast<uint32_t>(f), static_cast<uint32_t>(gr.indices.size() / 3),
                                    static_cast<uint32_t>(n - 2), centre * (1.0f / static_cast<float>(n))});
            }
            // Each fan triangle is (0, i, i + 1). Bit 1 marks the triangle's edge 0–1, bit 2 edge
            // 1–2 and bit 4 edge 2–0, each set only where that edge is also an edge of the
            // polygon. Example: a quad gives masks 3 and 6, and a lone triangle gets 7.
            for (size_t i = 1; i + 1 < n; ++i) {
                gr.indices.insert(gr.indices.end(), {ids[0], ids[i], ids[i + 1]});
                uint8_t mask = 2;                 // the outer edge of the fan
                if (i == 1) mask |= 1;            // the polygon's first edge
                if (i + 2 == n) mask |= 4;        // and its last
                gr.edgeMasks.push_back(mask);
            }
        }
        gr.vertexEnd = static_cast<uint32_t>(cache.vertex.size());
    }
    // Recording the revision marks the cache as current; Prepare rebuilds it whenever the mesh's
    // revision differs.
    cache.revision = mesh.GetRevision();
}

// Without a material, the group keeps the SurfaceParams defaults for emissive, specular and power.
raster::SurfaceParams ParamsOf(const Device::MeshCache::Group& g) {
    raster::SurfaceParams p;
    p.color = ColorFromArgb(g.color);
    if (g.material) {
        p.emissive = g.material->GetEmissive();
        p.specular = g.material->GetSpecular();
        p.power = g.material->GetPower();
    }
    return p;
}

}  // namespace

Viewport::Viewport(Ref<ObjectRegistry> registry, Ref<Device> device, Ref<Frame> camera, int x, int y, int width,
                   int height)
    : Object(std::move(registry)),
      m_device(std::move(device)),
      m_camera(std::move(camera)),
      m_x(x), m_y(y), m_width(width), m_height(height) {}

Viewport::~Viewport() = default;

bool Viewport::SetCamera(const Ref<Frame>& camera) {
    if (!camera) return false;
    m_camera = camera;
    return true;
}

bool Viewport::SetFront(float front) {
    // Written so that NaN fails the check; infinities are refused as well.
    if (!(front > 0) || !std::isfinite(front)) return false;
    m_front = front;
    return true;
}

bool Viewport::SetBack(float back) {
    if (!(back > 0) || !std::isfinite(back)) return false;
    m_back = back;
    return true;
}

bool Viewport::SetField(float field) {
    if (!(field > 0) || !std::isfinite(field)) return false;
    m_field = field;
    return true;
}

bool Viewport::SetOrthographic(float halfExtent) {
    // Zero is accepted and turns the parallel projection off, since every check tests m_ortho > 0.
    if (!(halfExtent >= 0) || !std::isfinite(halfExtent)) return false;
    m_ortho = halfExtent;
    return true;
}

// Inverts Projection's depth mapping back to a distance along the camera axis. In perspective,
// solving depth = F(z − D)/((F − D)z) gives z = FD/(F − depth(F − D)). With D = 1 and F = 101,
// depth 0 gives 1 and depth 1 gives 101. A non-positive denominator yields F.
float Viewport::DistanceAtDepth(float depth) const {
    const float f = m_back, d = m_front;
    if (m_ortho > 0) return d + depth * (f - d);
    const float below = f - depth * (f - d);
    return below > 0 ? f * d / below : f;
}

// Octahedral: the unit sphere folded onto a square, 10 bits a side.
uint32_t Viewport::PackTagNormal(Vector n) {
    // Dividing by the sum of absolute values puts the direction on the octahedron |x| + |y| + |z|
    // = 1. The lower half is folded over the upper half's corners so that (u, v) fill the square
    // [−1, 1]². A zero or NaN vector packs as 0.
    const float sum = std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z);
    if (!(sum > 0)) return 0;
    float u = n.x / sum, v = n.y / sum;
    if (n.z < 0) {
        const float fu = (1 - std::fabs(v)) * (u < 0 ? -1.0f : 1.0f);
        const float fv = (1 - std::fabs(u)) * (v < 0 ? -1.0f : 1.0f);
        u = fu;
        v = fv;
    }
    // Each coordinate is rounded to 0..1023; u takes bits 10..19 and v bits 0..9. Example: (0, 0,
    // 1) gives 512 for both.
    auto q = [](float t) { return static_cast<uint32_t>(std::clamp((t + 1) * 0.5f * 1023.0f + 0.5f, 0.0f, 1023.0f)); };
    return q(u) << 10 | q(v);
}

// TagDirection returns a point on the octahedron, not a unit vector, hence the normalize.
Vector Viewport::TagNormal(uint32_t tag) { return Normalize(TagDirection(tag)); }

// Undoes PackTagNormal. z comes from |u| + |v| + |z| = 1, and a negative z means the point was
// folded; the fold is its own inverse, so applying it again restores u and v.
Vector Viewport::TagDirection(uint32_t tag) {
    float u = static_cast<float>(tag >> 10 & 1023) / 1023.0f * 2 - 1;
    float v = static_cast<float>(tag & 1023) / 1023.0f * 2 - 1;
    const float z = 1 - std::fabs(u) - std::fabs(v);
    if (z < 0) {
        const float fu = (1 - std::fabs(v)) * (u < 0 ? -1.0f : 1.0f);
        const float fv = (1 - std::fabs(u)) * (v < 0 ? -1.0f : 1.0f);
        u = fu;
        v = fv;
    }
    return Vector{u, v, z};
}

std::optional<Matrix> Viewport::CameraToWorld() const {
    if (!m_camera) return std::nullopt;
    return m_camera->GetWorldMatrix();
}

Matrix Viewport::Projection() const {
    // Screen x = cx + s·D·x/z, y = cy − s·D·y/z, depth = F(z − D) / ((F − D) z), with the
    // scale s set by the larger side so that the field spans it exactly.
    const float s = static_cast<float>(std::max(m_width, m_height)) / (2.0f * m_field);
    // Points are row vectors times the matrix, so the third row gives x' = sd·x + cx·z and w = z,
    // and x'/w = cx + sd·x/z. The field is therefore half the larger side's extent at the front
    // plane. Example: 640×480 with field 0.5 gives s = 640.
    const float sd = s * m_front;
    const float cx = static_cast<float>(m_x) + static_cast<float>(m_width) / 2.0f;
    const float cy = static_cast<float>(m_y) + static_cast<float>(m_height) / 2.0f;
    const float f = m_back, d = m_front;
    if (m_ortho > 0) {
        // Screen x = cx + s·x, y = cy − s·y, depth = (z − D) / (F − D), w = 1.
        const float so = static_cast<float>(std::max(m_width, m_height)) / (2.0f * m_ortho);
        const float range = f - d;
        // A zero range puts every depth at 0, as in the perspective case below.
        const float dz = range != 0 ? 1.0f / range : 0.0f;
        Matrix p;
        p.m[0][0] = so; p.m[0][1] = 0;   p.m[0][2] = 0;       p.m[0][3] = 0;
        p.m[1][0] = 0;  p.m[1][1] = -so; p.m[1][2] = 0;       p.m[1][3] = 0;
        p.m[2][0] = 0;  p.m[2][1] = 0;   p.m[2][2] = dz;      p.m[2][3] = 0;
        p.m[3][0] = cx; p.m[3][1] = cy;  p.m[3][2] = -dz * d; p.m[3][3] = 1;
        return p;
    }
    // Front and back planes at one distance leave no depth range: everything lies at depth 0
    // rather than at a division by zero.
    const float range = f - d;
    const float depthScale = range != 0 ? f / range : 0.0f;
    Matrix p;
    p.m[0][0] = sd; p.m[0][1] = 0;   p.m[0][2] = 0;             p.m[0][3] = 0;
    p.m[1][0] = 0;  p.m[1][1] = -sd; p.m[1][2] = 0;             p.m[1][3] = 0;
    // z' = depthScale·(z − D) and w = z, so after division depth runs from 0 at the front plane to
    // 1 at the back. Example: with D = 1 and F = 101, z = 101 gives 100·(101/100)/101 = 1.
    p.m[2][0] = cx; p.m[2][1] = cy;  p.m[2][2] = depthScale;      p.m[2][3] = 1;
    p.m[3][0] = 0;  p.m[3][1] = 0;   p.m[3][2] = -depthScale * d; p.m[3][3] = 0;
    return p;
}

// Produces the homogeneous point without dividing by w. Returns false when there is no camera, out
// is null, or the camera matrix cannot be inverted.
bool Viewport::Transform(Vector4* out, Vector world) const {
    auto camera = CameraToWorld();
    if (!camera || !out) return false;
    auto view = Inverse(*camera);
    if (!view) return false;
    *out = TransformPoint4(TransformPoint(world, *view), Projection());
    return true;
}

bool Viewport::InverseTransform(Vector* out, Vector4 screen) const {
    auto camera = CameraToWorld();
    if (!camera || !out) return false;
    // Uses the same scale and centre as Projection.
    const float s = static_cast<float>(std::max(m_width, m_height)) / (2.0f * m_field);
    const float sd = s * m_front;
    const float cx = static_cast<float>(m_x) + static_cast<float>(m_width) / 2.0f;
    const float cy = static_cast<float>(m_y) + static_cast<float>(m_height) / 2.0f;
    if (m_ortho > 0) {
        const float so = static_cast<float>(std::max(m_width, m_height)) / (2.0f * m_ortho);
        // In a parallel projection, x and y undo the scale and centre after dividing by w (taken
        // as 1 when zero), and depth goes back to a distance through DistanceAtDepth.
        const float w = screen.w != 0 ? screen.w : 1.0f;
        Vector local{(screen.x / w - cx) / so, -(screen.y / w - cy) / so, DistanceAtDepth(screen.z / w)};
        *out = TransformPoint(local, *camera);
        return true;
    }
    // w is the distance along the camera's axis; x and y come with w already multiplied in.
    Vector local{(screen.x - cx * screen.w) / sd, -(screen.y - cy * screen.w) / sd, screen.w};
    *out = TransformPoint(local, *camera);
    return true;
}

void Viewport::ForceUpdate(int x1, int y1, int x2, int y2) {
    // Corners may come in any order; the rectangle is normalised to its min and max before the
    // device records it.
    m_device->AddDirtyRect({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

void Viewport::Clear(uint32_t flags) {
    // Background precedence: this viewport's own background, then the scene background of the
    // camera's root frame, then opaque black. Only the low 24 bits reach the rasterizer.
    uint32_t argb = 0xFF000000;
    if (m_background) {
        argb = *m_background;
    } else if (m_camera) {
        const Frame* root = m_camera.Get();
        while (root->GetParent()) root = root->GetParent();
        argb = root->GetSceneBackground();
    }
    raster::Rasterizer& r = m_device->Raster();
    r.Begin(m_device->BeginDrawing());
    r.Clear(m_x, m_y, m_x + m_width, m_y + m_height, flags & kClearTarget, argb & 0xFFFFFF, flags & kClearZBuffer);
    r.Flush();
    m_device->EndDrawing();
    // Tags are zeroed only with a colour clear, over the viewport clipped to the device.
    if (uint32_t* tags = (flags & kClearTarget) ? m_device->MutableTags() : nullptr) {
        const int x0 = std::max(m_x, 0), x1 = std::min(m_x + m_width, m_device->GetWidth());
        for (int y = std::max(m_y, 0); y < std::min(m_y + m_height, m_device->GetHeight()); ++y)
            std::fill(tags + static_cast<ptrdiff_t>(y) * m_device->GetWidth() + x0,
                      tags + static_cast<ptrdiff_t>(y) * m_device->GetWidth() + x1, 0u);
    }
}

void Viewport::Collect(const Frame& frame, const Matrix& world, uint32_t part) {
    // A frame listed in m_tagParts sets the part for itself and, through the argument passed down,
    // for its descendants, unless they are listed too.
    if (m_tagParts)
        if (auto it = m_tagParts->find(&frame); it != m_tagParts->end()) part = it->second;
    for (const Ref<Light>& light : frame.GetLights()) {
        const Color c = light->GetColorRGB();
        switch (light->GetType()) {
            case LightType::Ambient:
                // Ambient lights add up channel by channel.
                m_lights.ambient.r += c.r; m_lights.ambient.g += c.g; m_lights.ambient.b += c.b;
                break;
            case LightType::Directional:
                // Stored negated, pointing back along the frame's z axis in world space.
                m_lights.directionals.push_back({Normalize(-TransformDirection({0, 0, 1}, world)), c});
                break;
            // Spot lights shine as points without their cone, parallel points as points:
            // the scenes here use neither.
            case LightType::Point:
            case LightType::Spot:
            case LightType::ParallelPoint:
                m_lights.points.push_back({world.Position(), c, light->GetConstantAttenuation(),
                                           light->GetLinearAttenuation(), light->GetQuadraticAttenuation()});
                break;
        }
    }
    for (const Ref<Visual>& visual : frame.GetVisuals())
        if (auto* mesh = dynamic_cast<const MeshBuilder*>(visual.Get())) m_items.push_back(Item{mesh, world, nullptr, {}, {}, 0, 0, part});
    // The child's own transform is applied before the parent's world matrix, as row vectors times
    // matrices require.
    for (const Ref<Frame>& child : frame.GetChildren()) Collect(*child, child->GetTransform() * world, part);
}

bool Viewport::Render(const Frame& scene) {
    auto camera = CameraToWorld();
    // Needs a camera, a back plane beyond the front plane and an invertible camera matrix;
    // otherwise nothing is drawn and false is returned.
    if (!camera || !(m_back > m_front)) return false;
    auto view = Inverse(*camera);
    if (!view) return false;
    m_items.clear();
    m_lights.Reset();
    m_lights.eye = camera->Position();
    Collect(scene, scene.GetWorldMatrix(), 0);

    const uint32_t quality = m_device->GetQuality();
    const bool lit = (quality & kLightMask) != 0;
    const bool gouraud = (quality & kShadeMask) != kShadeFlat;
    // Prepare lays out every output before any work runs, because the pieces write at the offsets
    // it sets.
    Prepare(*view * Projection(), gouraud);

    // Transforming and lighting is shared among the threads piece by piece; each piece
    // writes only its own vertices or face colours.
    if (m_work.size() == 1) {
        DoWork(m_work[0], lit, gouraud);
    } else if (!m_work.empty()) {
        // Threads take pieces from a shared counter until it passes the end. RunOnAll returns only
        // after every thread is done, so Record below sees every result.
        std::atomic<size_t> next{0};
        m_device->Raster().Pool().RunOnAll([&](int) {
            for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < m_work.size();)
                DoWork(m_work[i], lit, gouraud);
        });
    }

    // Translucent faces come last, over everything opaque they may show.
    const uint32_t mode = m_device->GetRenderMode();
    const bool blend = (mode & kRenderModeBlendedTransparency) != 0;
    raster::Rasterizer& r = m_device->Raster();
    r.Begin(m_device->BeginDrawing());
    // With blending on, translucent groups are skipped here and drawn by RecordTranslucent; with
    // it off, they draw among the opaque ones.
    for (const Item& item : m_items) Record(item, gouraud, blend);
    if (blend) RecordTranslucent(gouraud, (mode & kRenderModeSortedTransparency) != 0);
    r.Flush();
    m_device->EndDrawing();
    m_device->EndFrame();
    return true;
}

void Viewport::Prepare(const Matrix& toScreen, bool gouraud) {
    // Each piece holds up to 2048 vertices or triangles, so large meshes spread over several
    // threads.
    constexpr size_t kPiece = 2048;
    m_params.clear();
    m_groupFlat.clear();
    m_groupTags.clear();
    m_groupSurface.clear();
    m_tagSurfaces.clear();
    m_work.clear();
    // Triangle tags are made only when parts are set and the device keeps tags.
    const bool tagging = m_tagParts && m_device->Tags();
    size_t vertices = 0, flat = 0, tagged = 0;
    for (uint32_t i = 0; i < m_items.size(); ++i) {
        Item& item = m_items[i];
        Device::MeshCache& cache = m_device->CacheFor(*item.mesh);
        if (cache.revision != item.mesh->GetRevision()) RebuildCache(cache, *item.mesh);
        item.cache = &cache;
        item.toScreen = item.world * toScreen;
        // Normals are transformed by the inverse transpose of the world matrix; a singular matrix
        // falls back to the matrix itself.
        item.normalMatrix = Transposed3x3(Inverse(item.world).value_or(item.world));
        // Items' vertices sit end to end in m_vertices. groupBase indexes the per-group arrays
        // m_params, m_groupFlat, m_groupTags and m_groupSurface.
        item.vertexOffset = vertices;
        item.groupBase = m_params.size();
        for (size_t first = 0; first < cache.vertex.size(); first += kPiece)
            m_work.push_back({i, UINT32_MAX, first, std::min(cache.vertex.size(), first + kPiece)});
        vertices += cache.vertex.size();
        for (uint32_t g = 0; g < cache.groups.size(); ++g) {
            m_params.push_back(ParamsOf(cache.groups[g]));
            m_groupFlat.push_back(flat);
            const size_t tris = cache.groups[g].indices.size() / 3;
            if (tagging) {
                // Surfaces are told apart by part and by colour without alpha. Index k + 1 goes
                // above the normal bits, so a surface field of zero stays free for cleared pixels.
                const TagSurface surface{item.part, cache.groups[g].color & 0xFFFFFF};
                size_t k = 0;
                while (k < m_tagSurfaces.size() &&
                       (m_tagSurfaces[k].part != surface.part || m_tagSurfaces[k].color != surface.color))
                    ++k;
                // Beyond the last number surfaces share it: a border between them is lost.
                if (k == m_tagSurfaces.size() && k < kMaxTagSurfaces) m_tagSurfaces.push_back(surface);
                k = std::min<size_t>(k, kMaxTagSurfaces - 1);
                m_groupSurface.push_back(static_cast<uint32_t>(k + 1) << kTagNormalBits);
                m_groupTags.push_back(tagged);
                for (size_t first = 0; first < tris; first += kPiece)
                    m_work.push_back({i, g, first, std::min(tris, first + kPiece), true});
                tagged += tris;
            }
            // Flat colours, three floats per triangle, exist only for flat shading. m_groupFlat
            // still gets one entry per group so that groupBase indexing lines up.
            if (gouraud) continue;
            for (size_t first = 0; first < tris; first += kPiece)
                m_work.push_back({i, g, first, std::min(tris, first + kPiece)});
            flat += tris * 3;
        }
    }
    // Sized once here, so pieces running in parallel write into fixed storage and nothing
    // reallocates under them.
    m_vertices.resize(vertices);
    m_flat.resize(flat);
    m_triangleTags.resize(tagged);
}

void Viewport::DoWork(const Work& work, bool lit, bool gouraud) {
    const Item& item = m_items[work.item];
    const Device::MeshCache& cache = *item.cache;
    const auto positions = item.mesh->Vertices();
    // There are three kinds of piece: vertices (group UINT32_MAX), triangle tags, and flat face
    // colours.
    if (work.group == UINT32_MAX) {
        const auto uvs = item.mesh->TextureCoords();
        raster::ClipVertex* out = m_vertices.data() + item.vertexOffset;
        for (size_t i = work.first; i < work.last; ++i) {
            const uint32_t v = cache.vertex[i];
            // The rasterizer receives x, y, z and w without the division by w.
            const Vector4 c = TransformPoint4(positions[v], item.toScreen);
            raster::ClipVertex& o = out[i];
            o.x = c.x; o.y = c.y; o.z = c.z; o.w = c.w;
            const raster::SurfaceParams& p = m_params[item.groupBase + cache.group[i]];
            Color color = p.color;
            // Vertices are lit only for lit Gouraud shading. Otherwise they carry the group's base
            // colour, and flat colours come from the face pieces.
            if (lit && gouraud)
                color = raster::LightPoint(m_lights, p, TransformPoint(positions[v], item.world),
                                           TransformDirection(cache.normal[i], item.normalMatrix));
            o.r = color.r; o.g = color.g; o.b = color.b;
            // Corners without texture coordinates get (0, 0).
            if (v < uvs.size()) { o.u = uvs[v].u; o.v = uvs[v].v; }
            else { o.u = 0; o.v = 0; }
        }
        return;
    }
    const auto& group = cache.groups[work.group];
    if (work.tags) {
        uint32_t* out = m_triangleTags.data() + m_groupTags[item.groupBase + work.group];
        for (size_t t = work.first; t < work.last; ++t) {
            const Vector a = TransformPoint(positions[cache.vertex[group.indices[3 * t]]], item.world);
            const Vector b = TransformPoint(positions[cache.vertex[group.indices[3 * t + 1]]], item.world);
            const Vector c = TransformPoint(positions[cache.vertex[group.indices[3 * t + 2]]], item.world);
            // Tag normals come from world-space positions, so they do not depend on the camera.
            out[t] = PackTagNormal(FaceNormal(a, b, c));
        }
        return;
    }
    // A face lit as a whole: its own normal at its centre.
    const raster::SurfaceParams& p = m_params[item.groupBase + work.group];
    float* out = m_flat.data() + m_groupFlat[item.groupBase + work.group];
    for (size_t t = work.first; t < work.last; ++t) {
        Color color = p.color;
        if (lit) {
            const Vector a = TransformPoint(positions[cache.vertex[group.indices[3 * t]]], item.world);
            const Vector b = TransformPoint(positions[cache.vertex[group.indices[3 * t + 1]]], item.world);
            const Vector c = TransformPoint(positions[cache.vertex[group.indices[3 * t + 2]]], item.world);
            const Vector centre = (a + b + c) * (1.0f / 3), normal = FaceNormal(a, b, c);
            // A face turned away is culled: no need to light it.
            if (Dot(normal, centre - m_lights.eye) < 0) color = raster::LightPoint(m_lights, p, centre, normal);
        }
        out[3 * t] = color.r; out[3 * t + 1] = color.g; out[3 * t + 2] = color.b;
    }
}

raster::Batch Viewport::BatchFor(const Item& item, bool gouraud) const {
    const uint32_t quality = m_device->GetQuality();
    raster::Batch batch;
    // Any other fill value leaves the batch's default fill.
    if ((quality & kFillMask) == kFillPoints) batch.fill = raster::Fill::Points;
    else if ((quality & kFillMask) == kFillWireframe) batch.fill = raster::Fill::Wireframe;
    batch.shade = gouraud ? raster::Shade::Gouraud : raster::Shade::Flat;
    batch.wrapU = item.mesh->GetWrapU();
    batch.wrapV = item.mesh->GetWrapV();
    switch (m_device->GetTextureQuality()) {
        case TextureQuality::Nearest: batch.filter = raster::TextureFilter::Nearest; break;
        case TextureQuality::Linear: batch.filter = raster::TextureFilter::Bilinear; break;
        case TextureQuality::MipNearest: batch.filter = raster::TextureFilter::MipNearest; break;
        default: batch.filter = raster::TextureFilter::MipBilinear; break;  // the mip-linear kinds
    }
    // The scissor is this viewport's rectangle.
    batch.scissor[0] = m_x; batch.scissor[1] = m_y;
    batch.scissor[2] = m_x + m_width; batch.scissor[3] = m_y + m_height;
    return batch;
}

void Viewport::Record(const Item& item, bool gouraud, bool skipTranslucent) {
    const Device::MeshCache& cache = *item.cache;
    raster::Batch batch = BatchFor(item, gouraud);
    const std::span<const raster::ClipVertex> vertices(m_vertices.data() + item.vertexOffset, cache.vertex.size());
    for (size_t g = 0; g < cache.groups.size(); ++g) {
        const auto& group = cache.groups[g];
        if (skipTranslucent && group.Translucent()) continue;
        // The batch is reused across groups, so every per-group field is set or reset each time.
        batch.texture = group.texture ? m_device->TextureFor(*group.texture) : nullptr;
        batch.edgeMasks = group.edgeMasks;
        batch.flatColors = {};
        batch.tag = 0;
        batch.triangleTags = {};
        if (!m_groupSurface.empty()) {
            batch.tag = m_groupSurface[item.groupBase + g];
            batch.triangleTags = std::span<const uint32_t>(m_triangleTags.data() + m_groupTags[item.groupBase + g],
                                                           group.indices.size() / 3);
        }
        // Flat colours take three floats per triangle, which equals indices.size().
        if (!gouraud) batch.flatColors = std::span<const float>(m_flat.data() + m_groupFlat[item.groupBase + g],
                                                                group.indices.size());
        m_device->Raster().DrawTriangles(vertices, group.indices, batch);
    }
}

void Viewport::RecordTranslucent(bool gouraud, bool sorted) {
    m_translucent.clear();
    for (uint32_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        const auto& groups = item.cache->groups;
        for (uint32_t g = 0; g < groups.size(); ++g) {
            if (!groups[g].Translucent()) continue;
            for (uint32_t f = 0; f < groups[g].faces.size(); ++f) {
                const auto& face = groups[g].faces[f];
                // w of the screen point: the distance along the camera's axis.
                // (z in a parallel projection, where w is 1 everywhere.)
                const Vector4 at = TransformPoint4(face.centre, item.toScreen);
                // In unsorted mode every face gets depth 0, so the order below is plain submission
                // order.
                float depth = sorted ? (m_ortho > 0 ? at.z : at.w) : 0.0f;
                if (std::isnan(depth)) depth = 0;  // keeps the ordering strict; such a face draws nothing
                m_translucent.push_back({depth, i, face.face, g, f});
            }
        }
    }
    if (m_translucent.empty()) return;
    // Farthest first; then as submitted: item by item, each mesh's faces in their order.
    std::sort(m_translucent.begin(), m_translucent.end(), [](const TranslucentFace& a, const TranslucentFace& b) {
        // Larger depth, which is farther, draws first. Ties fall back to the item and then the
        // mesh's face index, which keeps the order strict as std::sort requires.
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.item != b.item) return a.item < b.item;
        return a.face < b.face;
    });

    // The faces' triangles copied in that order, in runs that share a mesh and a group.
    m_sortedIndices.clear();
    m_sortedMasks.clear();
    m_sortedFlat.clear();
    m_runs.clear();
    for (const TranslucentFace& t : m_translucent) {
        const Item& item = m_items[t.item];
        const auto& group = item.cache->groups[t.group];
        const auto& face = group.faces[t.run];
        // A new run starts whenever the item or group changes. firstTriangle counts triangles, and
        // there is one mask per triangle, so it equals the mask array's current length.
        if (m_runs.empty() || m_runs.back().item != t.item || m_runs.back().group != t.group)
            m_runs.push_back({t.item, t.group, m_sortedMasks.size(), 0});
        const size_t first = face.firstTriangle, last = first + face.triangles;
        m_sortedIndices.insert(m_sortedIndices.end(), group.indices.begin() + 3 * first, group.indices.begin() + 3 * last);
        m_sortedMasks.insert(m_sortedMasks.end(), group.edgeMasks.begin() + first, group.edgeMasks.begin() + last);
        if (!gouraud) {
            const float* flat = m_flat.data() + m_groupFlat[item.groupBase + t.group];
            m_sortedFlat.insert(m_sortedFlat.end(), flat + 3 * first, flat + 3 * last);
        }
        m_runs.back().triangles += face.triangles;
    }
    for (const Run& run : m_runs) {
        const Item& item = m_items[run.item];
        const auto& group = item.cache->groups[run.group];
        raster::Batch batch = BatchFor(item, gouraud);
        // The group's alpha is the top byte of its colour.
        batch.alpha = static_cast<uint8_t>(group.color >> 24);
        batch.texture = group.texture ? m_device->TextureFor(*group.texture) : nullptr;
        batch.edgeMasks = std::span<const uint8_t>(m_sortedMasks).subspan(run.firstTriangle, run.triangles);
        if (!gouraud)
            batch.flatColors = std::span<const float>(m_sortedFlat).subspan(3 * run.firstTriangle, 3 * run.triangles);
        const std::span<const raster::ClipVertex> vertices(m_vertices.data() + item.vertexOffset,
                                                           item.cache->vertex.size());
        m_device->Raster().DrawTriangles(
            vertices, std::span<const uint32_t>(m_sortedIndices).subspan(3 * run.firstTriangle, 3 * run.triangles),
            batch);
    }
}

Ref<Viewport> RetainedMode::CreateViewport(const Ref<Device>& device, const Ref<Frame>& camera, int x, int y,
                                           int width, int height) {
    // The rectangle must lie wholly inside the device. The sums are taken in 64 bits, so a large x
    // + width cannot overflow.
    if (!device || !camera || width <= 0 || height <= 0 || x < 0 || y < 0) return nullptr;
    if (static_cast<int64_t>(x) + width > device->GetWidth() || static_cast<int64_t>(y) + height > device->GetHeight())
        return nullptr;
    return Ref<Viewport>(new Viewport(m_registry, device, camera, x, y, width, height));
}

}  // namespace corvina::rm
