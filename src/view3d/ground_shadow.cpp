/*
 * Draws the figure's soft ground shadow in three steps. GatherFigure collects the figure's mesh
 * faces in world space and SunDirection finds the fall of the light. MakeFloorShadow projects the
 * faces and a contact pool onto a grid over the floor, and ShadowMask rasterises and blurs them
 * there. At draw time, SampleRays turns each pixel into a ray, ShadowAt meets that ray with the
 * floor and reads the grid, and ShadowBox limits the pixels visited. DrawGroundShadow runs the
 * whole chain for one viewport and darkens the colour buffer in place.
 */
#include "view3d/ground_shadow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/rm/light.h"
#include "platform/rm/mesh_builder.h"

namespace corvina::view3d {

// Walks the frame tree depth first and appends into `out`, so several figures can be gathered into
// one geometry. Triangle indices are offset by `base`, the number of points already gathered, so
// each mesh's indices point at its own vertices.
void GatherFigure(const rm::Frame& frame, const rm::Matrix& world, FigureGeometry& out) {
    for (const Ref<rm::Visual>& visual : frame.GetVisuals()) {
        const auto* mesh = dynamic_cast<const rm::MeshBuilder*>(visual.Get());
        if (!mesh) continue;
        const auto positions = mesh->Vertices();
        const uint32_t base = static_cast<uint32_t>(out.points.size());
        for (const rm::Vector& p : positions) {
            const rm::Vector w = rm::TransformPoint(p, world);
            out.points.push_back(w);
            // The box starts as the first point alone and only grows, so it is empty exactly when
            // no mesh vertex was seen.
            out.box = out.box ? rm::Union(*out.box, rm::Box{w, w}) : rm::Box{w, w};
        }
        for (const Ref<rm::Face>& face : mesh->Faces()) {
            const auto vi = face->GetVertexIndices();
            bool valid = vi.size() >= 3;
            // A face with fewer than three corners, or with any index past this mesh's vertices,
            // is skipped whole rather than clipped.
            for (uint32_t v : vi) valid = valid && v < positions.size();
            if (!valid) continue;
            // Fans a polygon of n corners into n − 2 triangles around its first corner; a quad
            // 0,1,2,3 gives (0,1,2) and (0,2,3).
            for (size_t i = 1; i + 1 < vi.size(); ++i) out.triangles.insert(out.triangles.end(), {base + vi[0], base + vi[i], base + vi[i + 1]});
        }
    }
    // The child's own transform goes first and the parent's world second, the same order as in the
    // recursive call of SunDirection.
    for (const Ref<rm::Frame>& child : frame.GetChildren()) GatherFigure(*child, child->GetTransform() * world, out);
}

// Depth first, the first directional light in this frame with any positive colour channel wins,
// before any child is looked at. Its direction is the frame's +z axis in world space.
rm::Vector SunDirection(const rm::Frame& frame, const rm::Matrix& world) {
    for (const Ref<rm::Light>& light : frame.GetLights()) {
        if (light->GetType() != rm::LightType::Directional) continue;
        const rm::Color c = light->GetColorRGB();
        if (c.r <= 0 && c.g <= 0 && c.b <= 0) continue;
        rm::Vector d = rm::Normalize(rm::TransformDirection({0, 0, 1}, world));
        // The y component is capped at −0.4 before renormalising, so the result always points down
        // and the projected shadow stays a bounded length.
        d.y = std::min(d.y, -0.4f);
        return rm::Normalize(d);
    }
    for (const Ref<rm::Frame>& child : frame.GetChildren()) {
        const rm::Vector d = SunDirection(*child, child->GetTransform() * world);
        // A child returns (0, 0, 0) when it has no sun, which fails this test, so the search moves
        // on to its next sibling.
        if (d.y < 0) return d;
    }
    return {0, 0, 0};
}


// Returns an empty mask when there is no geometry. The caller must pass a `sun` with a negative y,
// because it is a divisor in the projection.
FloorShadow MakeFloorShadow(const FigureGeometry& figure, rm::Vector sun, int cells) {
    FloorShadow out;
    if (!figure.box || figure.triangles.empty()) return out;
    const float height = std::max(1e-3f, figure.box->max.y - figure.box->min.y);
    out.floor = figure.box->min.y;
    std::vector<float> onFloor(figure.points.size() * 2);
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    // The feet: what lies within a twentieth of the height of the floor.
    float feetLo[2] = {1e30f, 1e30f}, feetHi[2] = {-1e30f, -1e30f};
    for (size_t i = 0; i < figure.points.size(); ++i) {
        const rm::Vector p = figure.points[i];
        // Slides each point along the light until it reaches the floor's height; (floor − p.y) /
        // sun.y is zero or positive, because the floor is the lowest y.
        const rm::Vector q = p + sun * ((out.floor - p.y) / sun.y);
        onFloor[2 * i] = q.x;
        onFloor[2 * i + 1] = q.z;
        lo[0] = std::min(lo[0], q.x); hi[0] = std::max(hi[0], q.x);
        lo[1] = std::min(lo[1], q.z); hi[1] = std::max(hi[1], q.z);
        // The feet bounds use the points' own x and z, not their projections. At least the lowest
        // point always qualifies.
        if (p.y <= out.floor + 0.05f * height) {
            feetLo[0] = std::min(feetLo[0], p.x); feetHi[0] = std::max(feetHi[0], p.x);
            feetLo[1] = std::min(feetLo[1], p.z); feetHi[1] = std::max(feetHi[1], p.z);
        }
    }
    const float blur = 0.03f * height;
    const float margin = 4 * blur + 0.1f * height;
    const float across = static_cast<float>(std::max(cells, 16));
    // The grid's longer side gets about `across` cells, and the 1e-4 keeps the cell above zero for
    // a footprint of no width.
    out.cell = std::max(hi[0] - lo[0], hi[1] - lo[1]) / across + 1e-4f;
    // A floor cap on cell size, so a small footprint does not get needlessly fine cells. For a
    // height of 2, 128 cells and a footprint of 1 × 0.5, 1/128 ≈ 0.0079 is raised to 2/160 =
    // 0.0125.
    out.cell = std::max(out.cell, height / (1.25f * across));
    out.x0 = lo[0] - margin;
    out.z0 = lo[1] - margin;
    // Continuing the example: margin = 4·0.06 + 0.2 = 0.44, so width = int(1.88/0.0125) + 2 = 152
    // and height = int(1.38/0.0125) + 2 = 112. The extra two cells leave room for the bilinear
    // read in At.
    out.width = static_cast<int>((hi[0] - lo[0] + 2 * margin) / out.cell) + 2;
    out.height = static_cast<int>((hi[1] - lo[1] + 2 * margin) / out.cell) + 2;
    std::vector<float> corners;
    corners.reserve(figure.triangles.size() * 2 + 64 * 6);
    for (uint32_t index : figure.triangles)
        corners.insert(corners.end(), {(onFloor[2 * index] - out.x0) / out.cell, (onFloor[2 * index + 1] - out.z0) / out.cell});
    // True whenever any point counted as feet; a flipped box from the start values would fail it.
    if (feetLo[0] <= feetHi[0]) {
        // The contact pool: an ellipse a little wider than the feet.
        const float cx = (feetLo[0] + feetHi[0]) / 2, cz = (feetLo[1] + feetHi[1]) / 2;
        const float rx = (feetHi[0] - feetLo[0]) / 2 + 0.06f * height, rz = (feetHi[1] - feetLo[1]) / 2 + 0.06f * height;
        constexpr int kSides = 48;
        for (int k = 0; k < kSides; ++k) {
            const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(k) / kSides;
            const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(k + 1) / kSides;
            const float px[3] = {cx, cx + rx * std::cos(a0), cx + rx * std::cos(a1)};
            const float pz[3] = {cz, cz + rz * std::sin(a0), cz + rz * std::sin(a1)};
            for (int j = 0; j < 3; ++j) corners.insert(corners.end(), {(px[j] - out.x0) / out.cell, (pz[j] - out.z0) / out.cell});
        }
    }
    // The blur radius is given in cells. In the example, 0.06/0.0125 = 4.8, which ShadowMask
    // rounds to 5.
    out.mask = ShadowMask(corners, out.width, out.height, blur / out.cell);
    return out;
}


// Zero when there is no shadow or the rays could not be built. Otherwise the ray is interpolated
// between its front point `a` and back point `b` for this screen position.
float ShadowAt(const FloorShadow& shadow, const SampleRays& rays, float sx, float sy) {
    if (shadow.mask.empty() || !rays.ok) return 0;
    const rm::Vector a = rays.a0 + rays.ax * sx + rays.ay * sy, b = rays.b0 + rays.bx * sx + rays.by * sy;
    if ((a.y - shadow.floor) * (b.y - shadow.floor) > 0) return 0;  // the ray never reaches the floor
    // The fraction of the way from a to b where the ray crosses the floor height. A ray lying
    // level with the floor divides by zero and is caught just below.
    const float t = (shadow.floor - a.y) / (b.y - a.y);
    if (!std::isfinite(t)) return 0;
    return shadow.At(a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t);
}

// Projects the four corners of the grid rectangle at floor height, then pads and clips their
// screen box. An empty rect means there is nothing to draw.
dd::Rect ShadowBox(const FloorShadow& shadow, const rm::Viewport& viewport, int scale, const dd::Rect& within) {
    if (shadow.mask.empty()) return {};
    const float x1 = shadow.x0 + shadow.cell * static_cast<float>(shadow.width);
    const float z1 = shadow.z0 + shadow.cell * static_cast<float>(shadow.height);
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (const rm::Vector corner : {rm::Vector{shadow.x0, shadow.floor, shadow.z0}, rm::Vector{x1, shadow.floor, shadow.z0},
                                    rm::Vector{shadow.x0, shadow.floor, z1}, rm::Vector{x1, shadow.floor, z1}}) {
        rm::Vector4 q{};
        // A corner on or behind the eye plane has no meaningful screen position, so the whole of
        // `within` is searched instead.
        if (!viewport.Transform(&q, corner) || !(q.w > 1e-6f)) return within;
        const float sx = q.x / q.w, sy = q.y / q.w;
        if (!std::isfinite(sx) || !std::isfinite(sy)) return within;
        lo[0] = std::min(lo[0], sx); hi[0] = std::max(hi[0], sx);
        lo[1] = std::min(lo[1], sy); hi[1] = std::max(hi[1], sy);
    }
    // A pixel or two more on each side, for the filtering between grid cells.
    auto pixel = [&](float v) { return static_cast<float>(v) / static_cast<float>(scale); };
    const float left = std::max(static_cast<float>(within.left), std::floor(pixel(lo[0])) - 2);
    const float top = std::max(static_cast<float>(within.top), std::floor(pixel(lo[1])) - 2);
    const float right = std::min(static_cast<float>(within.right), std::ceil(pixel(hi[0])) + 2);
    const float bottom = std::min(static_cast<float>(within.bottom), std::ceil(pixel(hi[1])) + 2);
    // The shadow's box lies wholly outside `within`.
    if (!(left < right && top < bottom)) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
}

// Unprojects three screen positions, (0,0), (1,0) and (0,1), at both depths. Their differences
// give the per-unit steps ax, ay, bx, by used by ShadowAt. `ok` stays false if any unprojection
// fails.
SampleRays SampleRays::Of(const rm::Viewport& viewport) {
    SampleRays r;
    const bool ortho = viewport.GetOrthographic() > 0;
    // For a perspective view the clip w at the front and back planes is their distance, so the
    // homogeneous point is pre-multiplied by it. A parallel projection uses w = 1 at depths 0 and
    // 1.
    const float wa = ortho ? 1.0f : viewport.GetFront(), wb = ortho ? 1.0f : viewport.GetBack();
    rm::Vector p[3], q[3];
    const float xs[3] = {0, 1, 0}, ys[3] = {0, 0, 1};
    for (int i = 0; i < 3; ++i)
        if (!viewport.InverseTransform(&p[i], {xs[i] * wa, ys[i] * wa, 0.0f, wa}) ||
            !viewport.InverseTransform(&q[i], {xs[i] * wb, ys[i] * wb, wb, wb}))
            return r;
    r.a0 = p[0]; r.ax = p[1] - p[0]; r.ay = p[2] - p[0];
    r.b0 = q[0]; r.bx = q[1] - q[0]; r.by = q[2] - q[0];
    r.ok = true;
    return r;
}

namespace {

// Three passes of a running box average along rows (step 1) or columns (step width): close
// to a Gaussian, at a cost that does not grow with the radius.
void BoxBlur(std::vector<float>& v, int width, int height, int radius, bool rows) {
    // Rows walk contiguous floats, while columns step by the width and start one float apart.
    const int lines = rows ? height : width, length = rows ? width : height;
    const ptrdiff_t step = rows ? 1 : width, lineStep = rows ? width : 1;
    std::vector<float> line(static_cast<size_t>(length)), sum(static_cast<size_t>(length) + 1);
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        float* p = v.data() + l * lineStep;
        // The line is copied out first so that each pass reads only values from before it.
        for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = p[i * step];
        for (int pass = 0; pass < 3; ++pass) {
            sum[0] = 0;
            for (int i = 0; i < length; ++i) sum[static_cast<size_t>(i) + 1] = sum[static_cast<size_t>(i)] + line[static_cast<size_t>(i)];
            for (int i = 0; i < length; ++i) {
                // Near the ends the window is cut short but still divided by 2·radius + 1, so mass
                // fades at the border. The grid's margin keeps the shadow itself away from the
                // border.
                const int a = std::max(0, i - radius), b = std::min(length, i + radius + 1);
                line[static_cast<size_t>(i)] = (sum[static_cast<size_t>(b)] - sum[static_cast<size_t>(a)]) * scale;
            }
        }
        for (int i = 0; i < length; ++i) p[i * step] = line[static_cast<size_t>(i)];
    }
}

}  // namespace

// Fills the triangles as 1.0 and then blurs them. Negative sizes give an empty mask, and trailing
// floats short of a full triangle are ignored.
std::vector<float> ShadowMask(std::span<const float> corners, int width, int height, float radius) {
    std::vector<float> mask(static_cast<size_t>(std::max(0, width)) * std::max(0, height), 0.0f);
    if (width < 1 || height < 1) return mask;
    // Pixels whose centres lie inside a triangle, whichever way it winds.
    for (size_t t = 0; t + 6 <= corners.size(); t += 6) {
        const float* c = corners.data() + t;
        float x[3] = {c[0], c[2], c[4]}, y[3] = {c[1], c[3], c[5]};
        if (!std::isfinite(x[0] + x[1] + x[2] + y[0] + y[1] + y[2])) continue;
        const float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
        if (area == 0) continue;
        // A negative signed area means the opposite winding, and swapping two corners makes the
        // inside test below hold for either winding.
        if (area < 0) {
            std::swap(x[1], x[2]);
            std::swap(y[1], y[2]);
        }
        // Rows whose centre py + 0.5 lies within the triangle's y range: for a y-min of 2.3,
        // ceil(1.8) = 2, and centre 2.5 is inside.
        const int y0 = std::max(0, static_cast<int>(std::ceil(std::min({y[0], y[1], y[2]}) - 0.5f)));
        const int y1 = std::min(height - 1, static_cast<int>(std::floor(std::max({y[0], y[1], y[2]}) - 0.5f)));
        const int x0 = std::max(0, static_cast<int>(std::ceil(std::min({x[0], x[1], x[2]}) - 0.5f)));
        const int x1 = std::min(width - 1, static_cast<int>(std::floor(std::max({x[0], x[1], x[2]}) - 0.5f)));
        for (int py = y0; py <= y1; ++py) {
            const float cy = static_cast<float>(py) + 0.5f;
            // The span of the row inside all three edges.
            float lo = static_cast<float>(x0), hi = static_cast<float>(x1) + 1;
            bool empty = false;
            for (int e = 0; e < 3 && !empty; ++e) {
                const float ax = x[e], ay = y[e], bx = x[(e + 1) % 3], by = y[(e + 1) % 3];
                // Inside: (b − a) × (p − a) >= 0 for a triangle of positive area with y down,
                // that is dy·(px − ax) <= dx·(py − ay).
                const float dy = by - ay, dx = bx - ax;
                if (dy == 0) {
                    // A horizontal edge cannot bound x. The row is either wholly on its inner side
                    // or wholly outside, and the sign of dx·(cy − ay) tells which.
                    if (dx * (cy - ay) < 0) empty = true;
                    continue;
                }
                const float cross = ax + dx * (cy - ay) / dy;  // where the edge crosses this row
                // After the swap, an edge going down the mask caps the span on the right, and one
                // going up bounds it on the left.
                if (dy > 0) hi = std::min(hi, cross);
                else lo = std::max(lo, cross);
            }
            if (empty) continue;
            const int a = std::max(x0, static_cast<int>(std::ceil(lo - 0.5f)));
            const int b = std::min(x1, static_cast<int>(std::floor(hi - 0.5f)));
            float* row = mask.data() + static_cast<size_t>(py) * width;
            // Overlapping triangles simply set 1.0 again, so coverage never exceeds one before the
            // blur.
            for (int px = a; px <= b; ++px) row[px] = 1.0f;
        }
    }
    // A radius under 0.5 rounds to zero and leaves the mask hard-edged.
    const int r = std::max(0, static_cast<int>(std::lround(radius)));
    if (r > 0) {
        BoxBlur(mask, width, height, r, true);
        BoxBlur(mask, width, height, r, false);
    }
    return mask;
}

// Requires an XRGB32 colour surface and a depth buffer with one float per device pixel; otherwise
// it draws nothing. Only pixels whose depth is still 1.0 are darkened.
void DrawGroundShadow(const rm::Viewport& viewport, rm::Device& device, const rm::Frame& scene, const rm::Frame& figure) {
    FigureGeometry geometry;
    GatherFigure(figure, figure.GetWorldMatrix(), geometry);
    const rm::Vector sun = SunDirection(scene, scene.GetWorldMatrix());
    // A scene with no sun gives (0, 0, 0), and the shadow then falls straight down.
    const FloorShadow shadow = MakeFloorShadow(geometry, sun.y < 0 ? sun : rm::Vector{0, -1, 0}, kViewShadowCells);
    dd::Surface* colour = device.GetColorSurface().Get();
    const float* depth = device.Depth();
    // The shadow is built before this check, so a device without a suitable buffer still pays for
    // it.
    if (!colour || !depth || colour->Format() != dd::kFormatXrgb32) return;
    const dd::Rect area{std::max(0, viewport.GetX()), std::max(0, viewport.GetY()),
                        std::min(device.GetWidth(), viewport.GetX() + viewport.GetWidth()),
                        std::min(device.GetHeight(), viewport.GetY() + viewport.GetHeight())};
    const dd::Rect box = ShadowBox(shadow, viewport, 1, area);
    const SampleRays rays = SampleRays::Of(viewport);
    for (int y = box.top; y < box.bottom; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(colour->Row(y));
        const float* z = depth + static_cast<ptrdiff_t>(y) * device.GetWidth();
        for (int x = box.left; x < box.right; ++x) {
            if (z[x] < 1.0f) continue;  // the figure, or something else of the scene
            const float by = kShadowStrength * ShadowAt(shadow, rays, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (by <= 0) continue;
            uint32_t dark = 0;
            // Each of the three colour bytes is scaled by 1 − by and rounded. The top byte is
            // never set, so it comes out zero. At full shadow by = 0.5, so a channel of 200
            // becomes int(100.5) = 100.
            for (int k : {16, 8, 0}) dark |= static_cast<uint32_t>(static_cast<float>(row[x] >> k & 0xFF) * (1 - by) + 0.5f) << k;
            row[x] = dark;
        }
    }
}

}  // namespace corvina::view3d
