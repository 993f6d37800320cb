/*
 * Finds the parts drawn under a pixel by projecting each shown mesh through one world-to-screen
 * matrix and testing points, edges or triangles against the cursor. PartsUnder maps model frames
 * to their parts. Picker::Walk descends the frame tree carrying the part of the nearest mapped
 * frame above it. Mesh rejects a mesh by its projected box, tests its primitives, and feeds hits
 * to Offer, which keeps one best hit per part; Hits then sorts them. PickCycle::Next steps through
 * a hit list on repeated clicks at the same spot.
 */
#include "view3d/picking.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/rm/device.h"
#include "platform/rm/mesh_builder.h"
#include "scene/pose.h"

namespace corvina::view3d {

namespace {

// World to homogeneous screen as one matrix: the viewport's transform is linear in the
// homogeneous point, so four probes give it, and each vertex then costs one product
// instead of a camera inversion.
std::optional<rm::Matrix> ScreenMatrixOf(const rm::Viewport& viewport) {
    rm::Vector4 o, x, y, z;
    // If any probe fails, there is no matrix.
    if (!viewport.Transform(&o, {0, 0, 0}) || !viewport.Transform(&x, {1, 0, 0}) ||
        !viewport.Transform(&y, {0, 1, 0}) || !viewport.Transform(&z, {0, 0, 1}))
        return std::nullopt;
    rm::Matrix m;
    // Each axis row holds what one unit along that axis adds, and the last row holds the origin's
    // image, so a row point (x, y, z, 1) maps to o + x(X−o) + y(Y−o) + z(Z−o).
    const rm::Vector4 rows[4] = {{x.x - o.x, x.y - o.y, x.z - o.z, x.w - o.w},
                                 {y.x - o.x, y.y - o.y, y.z - o.z, y.w - o.w},
                                 {z.x - o.x, z.y - o.y, z.z - o.z, z.w - o.w},
                                 o};
    for (int r = 0; r < 4; ++r) {
        m.m[r][0] = rows[r].x;
        m.m[r][1] = rows[r].y;
        m.m[r][2] = rows[r].z;
        m.m[r][3] = rows[r].w;
    }
    return m;
}

struct ScreenPoint {
    float x, y, z;
    bool drawn;  // between the front and back planes
};

ScreenPoint Project(rm::Vector p, const rm::Matrix& m) {
    const rm::Vector4 s = rm::TransformPoint4(p, m);
    // A point at or behind the eye (w ≤ 0 or NaN) is never drawn.
    if (!(s.w > 0)) return {0, 0, 0, false};
    const float z = s.z / s.w;
    return {s.x / s.w, s.y / s.w, z, z >= 0 && z <= 1};
}

// Distance from (px, py) to the segment a-b, and where along it (0..1).
float SegmentDistance(float px, float py, const ScreenPoint& a, const ScreenPoint& b, float* along) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // A zero-length segment measures from its first end.
    float t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    *along = t;
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

class Picker {
public:
    // Keeps references to the query and the part map, which must outlive the Picker; the cursor is
    // taken at the centre of its pixel.
    Picker(const rm::Matrix& toScreen, const PickQuery& query,
           const std::unordered_map<const rm::Frame*, scene::CPartObject*>& parts)
        : m_query(query), m_parts(parts), m_toScreen(toScreen),
          m_px(static_cast<float>(query.point.x) + 0.5f), m_py(static_cast<float>(query.point.y) + 0.5f) {}

    // Frames above the first mapped frame carry no part and so offer nothing.
    void Walk(const rm::Frame& frame, const rm::Matrix& world, scene::CPartObject* part) {
        if (auto it = m_parts.find(&frame); it != m_parts.end()) part = it->second;
        if (part)
            for (const Ref<rm::Visual>& visual : frame.GetVisuals())
                if (auto* mesh = dynamic_cast<const rm::MeshBuilder*>(visual.Get())) Mesh(*mesh, world, part);
        // In row-vector order, a child's world matrix is its own transform times its parent's
        // world matrix.
        for (const Ref<rm::Frame>& child : frame.GetChildren()) Walk(*child, child->GetTransform() * world, part);
    }

    std::vector<PickHit> Hits() {
        std::vector<PickHit> out;
        for (const auto& [part, hit] : m_best) out.push_back(hit);
        const bool solid = (m_query.fill & rm::kFillMask) == rm::kFillSolid;
        std::sort(out.begin(), out.end(), [solid](const PickHit& a, const PickHit& b) {
            // With solid fill every distance is 0, so depth alone orders the hits; std::sort is
            // not stable and the map's order is unspecified, so equal keys may come out in any
            // order.
            if (!solid && a.distance != b.distance) return a.distance < b.distance;
            return a.depth < b.depth;
        });
        return out;
    }

private:
    void Offer(scene::CPartObject* part, float depth, float distance) {
        // A part's first hit is stored as it is; a later one replaces it only if it is nearer the
        // cursor, or equally near and shallower.
        auto [it, added] = m_best.try_emplace(part, PickHit{part, depth, distance});
        if (added) return;
        PickHit& h = it->second;
        if (distance < h.distance || (distance == h.distance && depth < h.depth)) h = {part, depth, distance};
    }

    void Mesh(const rm::MeshBuilder& mesh, const rm::Matrix& world, scene::CPartObject* part) {
        const rm::Matrix toScreen = world * m_toScreen;
        // Solid faces must lie under the cursor itself; points and wireframe allow kPickSlop
        // pixels.
        const float slop = (m_query.fill & rm::kFillMask) == rm::kFillSolid ? 0.0f : static_cast<float>(kPickSlop);
        // Most meshes are nowhere near the cursor: their box tells without a vertex transformed.
        if (std::optional<rm::Box> box = mesh.GetBox()) {
            float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
            bool allInFront = true;
            for (int i = 0; i < 8 && allInFront; ++i) {
                const rm::Vector c{(i & 1) ? box->max.x : box->min.x, (i & 2) ? box->max.y : box->min.y,
                                   (i & 4) ? box->max.z : box->min.z};
                const rm::Vector4 s = rm::TransformPoint4(c, toScreen);
                // With any corner at or behind the eye, the screen rectangle means nothing, so the
                // box test is dropped and every vertex is tested.
                if (!(s.w > 0)) {
                    allInFront = false;
                    break;
                }
                x0 = std::min(x0, s.x / s.w), x1 = std::max(x1, s.x / s.w);
                y0 = std::min(y0, s.y / s.w), y1 = std::max(y1, s.y / s.w);
            }
            // Rejects the mesh when the cursor lies outside the corners' rectangle grown by the
            // slop plus one pixel.
            if (allInFront && (m_px < x0 - slop - 1 || m_px > x1 + slop + 1 || m_py < y0 - slop - 1 || m_py > y1 + slop + 1))
                return;
        }
        const std::span<const rm::Vector> vertices = mesh.Vertices();
        // The buffer is reused from mesh to mesh, so it is only resized.
        m_screen.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) m_screen[i] = Project(vertices[i], toScreen);

        const uint32_t fill = m_query.fill & rm::kFillMask;
        if (fill == rm::kFillPoints) {
            for (const ScreenPoint& s : m_screen) {
                if (!s.drawn) continue;
                const float d = std::hypot(m_px - s.x, m_py - s.y);
                // A point's depth is its own z/w.
                if (d <= slop) Offer(part, s.z, d);
            }
            return;
        }
        for (const Ref<rm::Face>& face : mesh.Faces()) {
            const std::span<const uint32_t> corners = face->GetVertexIndices();
            // Faces with fewer than three corners are skipped in both wireframe and solid modes.
            if (corners.size() < 3) continue;
            if (fill == rm::kFillWireframe) {
                for (size_t i = 0; i < corners.size(); ++i) {
                    const ScreenPoint& a = m_screen[corners[i]];
                    // The modulo joins the last corner back to the first, closing the outline.
                    const ScreenPoint& b = m_screen[corners[(i + 1) % corners.size()]];
                    if (!a.drawn || !b.drawn) continue;
                    float t = 0;
                    const float d = SegmentDistance(m_px, m_py, a, b, &t);
                    // Depth is interpolated in z/w at the cursor's fraction along the edge.
                    if (d <= slop) Offer(part, a.z + (b.z - a.z) * t, d);
                }
                continue;
            }
            // A fan over the face's corners, as the rasterizer splits it.
            const ScreenPoint& a = m_screen[corners[0]];
            // Four corners give the triangles (0,1,2) and (0,2,3).
            for (size_t i = 1; i + 1 < corners.size(); ++i) {
                const ScreenPoint& b = m_screen[corners[i]];
                const ScreenPoint& c = m_screen[corners[i + 1]];
                if (!a.drawn || !b.drawn || !c.drawn) continue;
                // Twice the signed area; dividing by it makes the weights positive inside for
                // either winding, so back faces count too, and degenerate triangles are skipped.
                const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                if (area == 0) continue;
                const float w1 = ((c.x - b.x) * (m_py - b.y) - (c.y - b.y) * (m_px - b.x)) / area;
                const float w2 = ((a.x - c.x) * (m_py - c.y) - (a.y - c.y) * (m_px - c.x)) / area;
                const float w3 = 1 - w1 - w2;
                // A cursor exactly on an edge has a zero weight and counts as inside.
                if (w1 < 0 || w2 < 0 || w3 < 0) continue;
                Offer(part, w1 * a.z + w2 * b.z + w3 * c.z, 0);
            }
        }
    }

    const PickQuery& m_query;
    const std::unordered_map<const rm::Frame*, scene::CPartObject*>& m_parts;
    rm::Matrix m_toScreen;
    float m_px, m_py;
    std::vector<ScreenPoint> m_screen;
    std::unordered_map<scene::CPartObject*, PickHit> m_best;
};

}  // namespace

std::vector<PickHit> PartsUnder(const rm::Viewport& viewport, const rm::Frame& scene, const scene::CMainDoc& doc,
                                const PickQuery& query) {
    const std::optional<rm::Matrix> toScreen = WorldToScreen(viewport);
    if (!toScreen) return {};
    const MousePoint p = query.point;
    // A point outside the viewport's rectangle has no hits.
    if (p.x < viewport.GetX() || p.y < viewport.GetY() || p.x >= viewport.GetX() + viewport.GetWidth() ||
        p.y >= viewport.GetY() + viewport.GetHeight())
        return {};
    std::unordered_map<const rm::Frame*, scene::CPartObject*> parts;
    for (scene::CPartObject* part : doc.m_allParts)
        if (part->GetModel()) parts[part->GetModel()] = part;
    Picker picker(*toScreen, query, parts);
    picker.Walk(scene, scene.GetWorldMatrix(), nullptr);
    return picker.Hits();
}

std::optional<rm::Matrix> WorldToScreen(const rm::Viewport& viewport) { return ScreenMatrixOf(viewport); }

scene::OutlineId ItemForPick(const scene::CMainDoc& doc, const scene::CPartObject* part) {
    return scene::ItemOfPart(doc, part);
}

scene::CPartObject* PickCycle::Next(MousePoint p, const std::vector<PickHit>& hits) {
    std::vector<scene::CPartObject*> parts;
    for (const PickHit& h : hits) parts.push_back(h.part);
    // For example, with three unchanged hits and clicks within kPickSlop of each other, the picks
    // go 0, 1, 2, 0; a new spot or a new list starts at the front again.
    const bool samePlace = std::abs(p.x - m_at.x) <= kPickSlop && std::abs(p.y - m_at.y) <= kPickSlop;
    if (samePlace && parts == m_parts && !parts.empty())
        m_index = (m_index + 1) % parts.size();
    else
        m_index = 0;
    // Each click is compared with the previous one, not with the first, so small steps keep the
    // cycle going.
    m_at = p;
    m_parts = std::move(parts);
    return m_parts.empty() ? nullptr : m_parts[m_index];
}

}  // namespace corvina::view3d
