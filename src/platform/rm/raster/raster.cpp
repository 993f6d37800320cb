/*
 * Records clears and indexed triangle draws as commands, then Flush carries them out in three
 * parallel stages. First it projects every draw vertex once into a shared array along with its
 * clip outcode. Then it sets triangles up into per-unit chunks of primitives, binned by 16-row
 * band. Last, each band is filled by walking the chunks in unit order. Units hold consecutive runs
 * of triangles in drawing order, and each band reads chunks and then bins in order, so every pixel
 * receives primitives in recorded order. Triangles fully inside the guard band use the shared
 * projection; the rest are clipped in homogeneous space, then fanned into triangles or turned into
 * lines or points.
 */
#include "platform/rm/raster/raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/base/clip_segment.h"
#include "platform/rm/raster/span.h"

namespace corvina::rm::raster {

namespace {

// Project multiplies by 16 and rounds with lrint, so a screen x of 10.53 becomes X = 168.
constexpr int kSubPixel = 16;          // vertices snap to 1/16 pixel
// Begin derives the band count from this: a height of 600 gives 38 bands, the last one 8 rows
// tall.
constexpr int kBandHeight = 16;        // rows per unit of work
// Vertices up to this far beyond the scissor are only snapped, not clipped, so most triangles
// crossing the scissor skip polygon clipping; the scissor is then enforced through row and column
// limits.
constexpr float kGuardBand = 4096.0f;  // pixels beyond the target before x/y clipping
// Each unit gets its own Chunk, so setup threads never share output.
constexpr size_t kUnitTriangles = 2048;  // triangles set up as one unit of work
constexpr size_t kUnitVertices = 4096;   // vertices projected as one unit of work

enum class PrimKind : uint8_t { Triangle, Line, Point, Clear };

}  // namespace

// One recorded primitive, set up for rasterizing any band it touches.
struct Prim {
    PrimKind kind = PrimKind::Triangle;
    bool gouraud = false;
    bool clearColor = false, clearDepth = false;
    // Bin drops a primitive whose row or column range is empty.
    int yMin = 0, yMax = 0;  // rows, last excluded, already clipped to the scissor
    int xMin = 0, xMax = 0;  // the scissor's columns, last excluded
    uint32_t color = 0;      // flat colour, clear colour, or a line's first colour
    uint32_t color2 = 0;     // a line's second colour
    // Triangle: corners in 1/16 pixel, sorted top to bottom; whether the middle corner lies
    // right of the long edge.
    int32_t X[3] = {}, Y[3] = {};
    // Lets the row walker know which side the two short edges lie on without re-testing each row.
    bool midRight = false;
    // Attribute planes a + dx·(px − ox) + dy·(py − oy) at pixel centres (px, py).
    float ox = 0, oy = 0;
    // uw, vw and iw hold u/w, v/w and 1/w, which vary linearly across the screen, unlike u and v
    // themselves.
    Plane z, r, g, b, uw, vw, iw;
    const TextureImage* texture = nullptr;
    TextureFilter filter = TextureFilter::Bilinear;
    uint8_t alpha = 255;  // below 255: blended, depth not written
    // The batch tag ORed with the triangle's own entry, if it has one.
    uint32_t tag = 0;
    // Line and point: screen positions and depths.
    float lx[2] = {}, ly[2] = {}, lz[2] = {};
};

namespace {

// The setup output of one unit: primitives plus, for each band, the indices of those touching it.
struct Chunk {
    std::vector<Prim> prims;
    std::vector<std::vector<uint32_t>> bins;  // per band, indices into prims in drawing order
    void Reset(size_t bands) {
        prims.clear();
        // The bins vector only grows, keeping its capacity across flushes; every bin is cleared,
        // including those beyond the current band count.
        if (bins.size() < bands) bins.resize(bands);
        for (auto& b : bins) b.clear();
    }
};

// Clamps each channel and rounds to nearest, so 0.5 becomes 128; red lands in bits 16 to 23.
inline uint32_t PackColor(float r, float g, float b) {
    auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return c(r) << 16 | c(g) << 8 | c(b);
}

// Integer division truncates toward zero, so a positive remainder bumps the quotient: 9/16 gives
// 1, while -7/16 gives 0, which is the ceiling of -0.4375.
inline int64_t CeilDiv(int64_t a, int64_t d) {  // d > 0
    int64_t q = a / d;
    return q + ((a % d) > 0);
}

// Sutherland–Hodgman against one plane: keeps the part where dist >= 0.
template <typename Dist>
int ClipPolygon(const ClipVertex* in, int n, ClipVertex* out, Dist dist) {
    // Each edge a→b outputs a if it is inside, plus the crossing point if the ends disagree, so an
    // n-gon grows to at most n+1 corners.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % n];
        float da = dist(a), db = dist(b);
        if (da >= 0) out[m++] = a;
        if ((da >= 0) != (db >= 0)) {
            // For example, da = 2 and db = -6 give t = 0.25; every attribute is interpolated
            // linearly in clip space, before the divide by w.
            float t = da / (da - db);
            ClipVertex& v = out[m++];
            v.x = a.x + (b.x - a.x) * t; v.y = a.y + (b.y - a.y) * t;
            v.z = a.z + (b.z - a.z) * t; v.w = a.w + (b.w - a.w) * t;
            v.r = a.r + (b.r - a.r) * t; v.g = a.g + (b.g - a.g) * t; v.b = a.b + (b.b - a.b) * t;
            v.u = a.u + (b.u - a.u) * t; v.v = a.v + (b.v - a.v) * t;
        }
    }
    return m;
}

// Bounds in pixels, compared against x and y multiplied by w, so the tests work before the
// perspective divide.
struct ClipBounds {
    float x0, x1, y0, y1;  // guard band in pixels
};

// A vertex with a coordinate that is not a finite number (a singular matrix upstream)
// spoils every triangle it belongs to.
constexpr unsigned kInvalid = 64;

// Outcodes: bit per plane the vertex is outside of.
inline unsigned Outcode(const ClipVertex& v, const ClipBounds& gb) {
    // A non-finite vertex reports only kInvalid, which SetupRange rejects outright.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w)) return kInvalid;
    unsigned c = 0;
    // Bits 1 and 2 are the near and far planes, and 4 to 32 the guard band edges; ClipToBounds
    // reads the same bits.
    if (v.z < 0) c |= 1;
    if (v.z > v.w) c |= 2;
    if (v.x < gb.x0 * v.w) c |= 4;
    if (v.x > gb.x1 * v.w) c |= 8;
    if (v.y < gb.y0 * v.w) c |= 16;
    if (v.y > gb.y1 * v.w) c |= 32;
    return c;
}

// Clips only against the planes in the mask, ping-ponging between poly and tmp. Each plane adds at
// most one corner, so a triangle ends with at most 9, within both 16-entry arrays.
int ClipToBounds(ClipVertex* poly, int n, unsigned planes, const ClipBounds& gb) {
    ClipVertex tmp[16];
    ClipVertex* src = poly;
    ClipVertex* dst = tmp;
    auto step = [&](auto dist) {
        n = ClipPolygon(src, n, dst, dist);
        std::swap(src, dst);
    };
    // Clipping stops early once n reaches 0.
    if (planes & 1) step([](const ClipVertex& v) { return v.z; });
    if (n && (planes & 2)) step([](const ClipVertex& v) { return v.w - v.z; });
    if (n && (planes & 4)) step([&](const ClipVertex& v) { return v.x - gb.x0 * v.w; });
    if (n && (planes & 8)) step([&](const ClipVertex& v) { return gb.x1 * v.w - v.x; });
    if (n && (planes & 16)) step([&](const ClipVertex& v) { return v.y - gb.y0 * v.w; });
    if (n && (planes & 32)) step([&](const ClipVertex& v) { return gb.y1 * v.w - v.y; });
    // After an odd number of steps the result sits in tmp and must be copied back.
    if (src != poly) std::copy(src, src + n, poly);
    return n;
}

// A vertex projected onto the screen.
struct ScreenVertex {
    int32_t X, Y;     // 1/16 pixel
    float z, iw;      // depth, 1/w
    float r, g, b;
    float uw, vw;     // u/w, v/w
};

// Divides by w without checking it; the fast path uses only outcode-0 vertices, and the slow path
// tests w > 1e-20 first. For example, x = 100 and w = 2 give 50 pixels, so X = 800.
inline ScreenVertex Project(const ClipVertex& v) {
    ScreenVertex s;
    s.iw = 1.0f / v.w;
    s.X = static_cast<int32_t>(std::lrint(v.x * s.iw * kSubPixel));
    s.Y = static_cast<int32_t>(std::lrint(v.y * s.iw * kSubPixel));
    s.z = v.z * s.iw;
    s.r = v.r; s.g = v.g; s.b = v.b;
    s.uw = v.u * s.iw; s.vw = v.v * s.iw;
    return s;
}

// Solves dx·ex1 + dy·ey1 = d1 and dx·ex2 + dy·ey2 = d2 by Cramer's rule. For example, values 0, 1,
// 0 with edges (1, 0) and (0, 1) give dx = 1 and dy = 0.
inline Plane MakePlane(float a0, float a1, float a2, float ex1, float ey1, float ex2, float ey2, float invDet) {
    Plane p;
    p.a = a0;
    float d1 = a1 - a0, d2 = a2 - a0;
    p.dx = (d1 * ey2 - d2 * ey1) * invDet;
    p.dy = (d2 * ex1 - d1 * ex2) * invDet;
    return p;
}

void ShortPathWrap(float& a, float& b, float& c) {
    // Each corner moves by whole turns to lie within half a turn of the first.
    b -= std::round(b - a);
    c -= std::round(c - a);
}

}  // namespace

// A vertex projected once for all the triangles that use it.
struct Projected {
    // Zero means inside every plane; only then is s filled, and it is read only when all three
    // corners are zero.
    unsigned outcode = 0;
    ScreenVertex s;
};

struct Command {
    bool clear = false;
    Prim clearPrim;                      // a clear
    std::span<const ClipVertex> vertices;  // a draw
    std::span<const uint32_t> indices;
    Batch batch;
    // The scissor after clipping to the target; the guard band is measured from it.
    int sc[4] = {};
    ClipBounds gb{};
    size_t projected = 0;  // offset of its vertices in the projected array
    // A clear counts as one triangle so it gets a segment and lands in a unit at its place in the
    // drawing order.
    size_t Triangles() const { return clear ? 1 : indices.size() / 3; }
};

// A run of consecutive triangles (over all commands) set up into one chunk.
struct Segment {
    // Covers triangles [first, last) of commands[command].
    uint32_t command;
    size_t first, last;
};
struct Unit {
    size_t segmentBegin, segmentEnd;
};

struct Rasterizer::Impl {
    Target target;
    int bands = 0;
    std::vector<Command> commands;
    // Commands past this count are stale but kept, so their storage is reused.
    size_t commandCount = 0;
    std::vector<Projected> projected;
    std::vector<Segment> segments;
    std::vector<Unit> units;
    std::vector<std::unique_ptr<Chunk>> chunks;

    Command& NextCommand() {
        if (commandCount == commands.size()) commands.emplace_back();
        Command& c = commands[commandCount++];
        // Resets the slot so a previous clear flag or spans cannot leak into the new command.
        c = Command{};
        return c;
    }

    void Bin(Chunk& c, const Prim& p) {
        if (p.yMin >= p.yMax || p.xMin >= p.xMax) return;
        uint32_t index = static_cast<uint32_t>(c.prims.size());
        c.prims.push_back(p);
        // A primitive on rows 10 to 39 goes into bands 0, 1 and 2.
        for (int b = p.yMin / kBandHeight, e = (p.yMax - 1) / kBandHeight; b <= e; ++b) c.bins[b].push_back(index);
    }

    void ProjectRange(const Command& c, size_t first, size_t last);
    void SetupRange(Chunk& chunk, const Command& c, size_t first, size_t last);
    void EmitTriangle(Chunk& chunk, const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                      const Batch& batch, uint32_t flat, const int* sc, uint32_t tag = 0);
    void EmitLine(Chunk& chunk, ClipVertex a, ClipVertex b, const ClipBounds& gb, const Batch& batch,
                  uint32_t flat, const int* sc);
    void RasterBand(int band);
};

Rasterizer::Rasterizer(int threads) : m_pool(threads), m_impl(std::make_unique<Impl>()) {}
Rasterizer::~Rasterizer() = default;

void Rasterizer::Begin(const Target& target) {
    m_impl->target = target;
    // Chunks are not touched here; SetupRange resizes their bins to the band count.
    m_impl->bands = (target.height + kBandHeight - 1) / kBandHeight;
    m_impl->commandCount = 0;
}

void Rasterizer::Clear(int left, int top, int right, int bottom, bool color, uint32_t rgb, bool depth) {
    Impl& m = *m_impl;
    Command& c = m.NextCommand();
    c.clear = true;
    Prim& p = c.clearPrim;
    p.kind = PrimKind::Clear;
    // An empty or off-target rectangle still records a command, but Bin later drops its primitive.
    p.xMin = std::max(left, 0);
    p.xMax = std::min(right, m.target.width);
    p.yMin = std::max(top, 0);
    p.yMax = std::min(bottom, m.target.height);
    p.clearColor = color;
    p.clearDepth = depth;
    p.color = rgb & 0xFFFFFF;
}

void Rasterizer::DrawTriangles(std::span<const ClipVertex> vertices, std::span<const uint32_t> indices,
                               const Batch& batch) {
    Impl& m = *m_impl;
    // With no bands (height 0) nothing can be drawn.
    if (indices.size() < 3 || m.bands == 0) return;
    int sc[4] = {batch.scissor[0], batch.scissor[1], batch.scissor[2], batch.scissor[3]};
    // An empty scissor stands for the whole target, which is then clipped to the target like any
    // other.
    if (sc[2] <= sc[0] || sc[3] <= sc[1]) { sc[0] = 0; sc[1] = 0; sc[2] = m.target.width; sc[3] = m.target.height; }
    sc[0] = std::max(sc[0], 0); sc[1] = std::max(sc[1], 0);
    sc[2] = std::min(sc[2], m.target.width); sc[3] = std::min(sc[3], m.target.height);
    if (sc[2] <= sc[0] || sc[3] <= sc[1]) return;
    Command& c = m.NextCommand();
    c.vertices = vertices;
    c.indices = indices;
    c.batch = batch;
    std::copy(sc, sc + 4, c.sc);
    c.gb = {sc[0] - kGuardBand, sc[2] + kGuardBand, sc[1] - kGuardBand, sc[3] + kGuardBand};
}

void Rasterizer::Impl::ProjectRange(const Command& c, size_t first, size_t last) {
    for (size_t i = first; i < last; ++i) {
        Projected& p = projected[c.projected + i];
        ClipVertex v = c.vertices[i];
        p.outcode = Outcode(v, c.gb);
        // Vertices outside some plane keep a stale screen position; the triangles using them take
        // the clipping path.
        if (p.outcode == 0) p.s = Project(v);
    }
}

void Rasterizer::Impl::SetupRange(Chunk& chunk, const Command& cmd, size_t first, size_t last) {
    if (cmd.clear) {
        Bin(chunk, cmd.clearPrim);
        return;
    }
    const Batch& batch = cmd.batch;
    const int* sc = cmd.sc;
    const ClipBounds& gb = cmd.gb;
    const auto vertices = cmd.vertices;
    const auto indices = cmd.indices;
    const size_t count = vertices.size();
    const Projected* proj = projected.data() + cmd.projected;
    const bool wraps = batch.texture && (batch.wrapU || batch.wrapV);

    for (size_t t = first; t < last; ++t) {
        uint32_t i0 = indices[3 * t], i1 = indices[3 * t + 1], i2 = indices[3 * t + 2];
        // Triangles with an out-of-range index are skipped.
        if (i0 >= count || i1 >= count || i2 >= count) continue;
        uint32_t flat = 0;
        // Wireframe and point fills also take the flat colour, since their per-corner output is
        // flat or read directly from vertices.
        if (batch.shade == Shade::Flat || batch.fill != Fill::Solid) {
            if (batch.flatColors.size() >= 3 * (t + 1))
                flat = PackColor(batch.flatColors[3 * t], batch.flatColors[3 * t + 1], batch.flatColors[3 * t + 2]);
            else
                flat = PackColor(vertices[i0].r, vertices[i0].g, vertices[i0].b);
        }
        const uint32_t tag = batch.tag | (batch.triangleTags.size() > t ? batch.triangleTags[t] : 0);
        const unsigned c0 = proj[i0].outcode, c1 = proj[i1].outcode, c2 = proj[i2].outcode;
        // An AND that is nonzero means all three corners lie outside one plane, so nothing of the
        // triangle can show.
        if ((c0 & c1 & c2) || ((c0 | c1 | c2) & kInvalid)) continue;  // wholly outside one plane, or unusable
        // Wrapping changes u and v per triangle, and non-solid fills need the original corners, so
        // both bypass the shared projection.
        if (!(c0 | c1 | c2) && !wraps && batch.fill == Fill::Solid) {
            // The common case: inside every plane, corners projected once for all triangles.
            const ScreenVertex &a = proj[i0].s, &b = proj[i1].s, &c = proj[i2].s;
            // Positive means clockwise with y down; back faces are passed with b and c swapped, so
            // EmitTriangle always sees a positive area.
            const int64_t area = static_cast<int64_t>(b.X - a.X) * (c.Y - a.Y) -
                                 static_cast<int64_t>(c.X - a.X) * (b.Y - a.Y);
            if (area > 0) EmitTriangle(chunk, a, b, c, batch, flat, sc, tag);
            else if (area < 0 && !batch.cullBack) EmitTriangle(chunk, a, c, b, batch, flat, sc, tag);
            continue;
        }
        ClipVertex poly[16] = {vertices[i0], vertices[i1], vertices[i2]};
        if (wraps) {
            if (batch.wrapU) ShortPathWrap(poly[0].u, poly[1].u, poly[2].u);
            if (batch.wrapV) ShortPathWrap(poly[0].v, poly[1].v, poly[2].v);
        }
        // Wireframe and point fills work from the unclipped corners, which they clip their own
        // way.
        const ClipVertex original[3] = {poly[0], poly[1], poly[2]};
        int n = 3;
        if (c0 | c1 | c2) n = ClipToBounds(poly, 3, c0 | c1 | c2, gb);
        if (n < 3) continue;
        bool usable = true;
        // After near-plane clipping w can still be tiny or NaN; such polygons are dropped before
        // dividing.
        for (int i = 0; i < n; ++i) usable = usable && poly[i].w > 1e-20f;
        if (!usable) continue;
        ScreenVertex sv[16];
        for (int i = 0; i < n; ++i) sv[i] = Project(poly[i]);
        // Facing from the clipped polygon's signed area (y down: clockwise is positive).
        int64_t area = 0;
        // A shoelace sum, giving twice the signed area in 1/256 pixel².
        for (int i = 0; i < n; ++i) {
            const ScreenVertex& p = sv[i];
            const ScreenVertex& q = sv[(i + 1) % n];
            area += static_cast<int64_t>(p.X) * q.Y - static_cast<int64_t>(q.X) * p.Y;
        }
        if (area == 0) continue;
        const bool front = area > 0;
        if (batch.cullBack && !front) continue;

        if (batch.fill == Fill::Solid) {
            // Fans the convex clipped polygon from its first corner, keeping the winding
            // clockwise.
            for (int i = 1; i + 1 < n; ++i) {
                if (front) EmitTriangle(chunk, sv[0], sv[i], sv[i + 1], batch, flat, sc, tag);
                else EmitTriangle(chunk, sv[0], sv[i + 1], sv[i], batch, flat, sc, tag);
            }
        } else if (batch.fill == Fill::Wireframe) {
            // Edges missing a mask entry are all drawn (7 selects edges 0-1, 1-2 and 2-0).
            uint8_t mask = batch.edgeMasks.size() > t ? batch.edgeMasks[t] : 7;
            for (int e = 0; e < 3; ++e)
                if (mask & (1 << e)) EmitLine(chunk, original[e], original[(e + 1) % 3], gb, batch, flat, sc);
        } else {
            for (const ClipVertex& v : original) {
                // Any outcode bit, including the guard band, drops the point; the scissor test
                // follows on the pixel from floor.
                if (Outcode(v, gb) || !(v.w > 1e-20f)) continue;
                float iw = 1.0f / v.w;
                float px = v.x * iw, py = v.y * iw;
                Prim p;
                p.kind = PrimKind::Point;
                int x = static_cast<int>(std::floor(px)), y = static_cast<int>(std::floor(py));
                if (x < sc[0] || x >= sc[2] || y < sc[1] || y >= sc[3]) continue;
                p.xMin = x; p.xMax = x + 1; p.yMin = y; p.yMax = y + 1;
                p.lz[0] = v.z * iw;
                p.color = batch.shade == Shade::Flat ? flat : PackColor(v.r, v.g, v.b);
                p.alpha = batch.alpha;
                Bin(chunk, p);
            }
        }
    }
}

void Rasterizer::Impl::EmitTriangle(Chunk& chunk, const ScreenVertex& a, const ScreenVertex& b,
                                    const ScreenVertex& c, const Batch& batch, uint32_t flat, const int* sc,
                                    uint32_t tag) {
    const int64_t area = static_cast<int64_t>(b.X - a.X) * (c.Y - a.Y) - static_cast<int64_t>(c.X - a.X) * (b.Y - a.Y);
    // Snapping can collapse a thin triangle to zero area.
    if (area <= 0) return;  // degenerate after snapping
    const ScreenVertex* v[3] = {&a, &b, &c};
    std::sort(v, v + 3, [](const ScreenVertex* p, const ScreenVertex* q) { return p->Y < q->Y; });
    Prim p;
    p.kind = PrimKind::Triangle;
    p.alpha = batch.alpha;
    p.tag = tag;
    for (int i = 0; i < 3; ++i) { p.X[i] = v[i]->X; p.Y[i] = v[i]->Y; }
    // A positive cross product of the long edge 0→2 and the edge 0→1 puts the middle corner to the
    // right, with y down.
    p.midRight = static_cast<int64_t>(p.X[1] - p.X[0]) * (p.Y[2] - p.Y[0]) -
                     static_cast<int64_t>(p.X[2] - p.X[0]) * (p.Y[1] - p.Y[0]) > 0;
    // Rows whose centre (16·y + 8) lies in [Y0, Y2): the top edge is in, the bottom out.
    p.yMin = static_cast<int>(std::max<int64_t>(CeilDiv(p.Y[0] - 8, kSubPixel), sc[1]));
    p.yMax = static_cast<int>(std::min<int64_t>(CeilDiv(p.Y[2] - 8, kSubPixel), sc[3]));
    // Columns use the same centre rule on the corners' extent, clamped to the scissor.
    p.xMin = std::max(sc[0], static_cast<int>(CeilDiv(std::min({a.X, b.X, c.X}) - 8, kSubPixel)));
    p.xMax = std::min(sc[2], static_cast<int>(CeilDiv(std::max({a.X, b.X, c.X}) - 8, kSubPixel)));
    if (p.yMin >= p.yMax || p.xMin >= p.xMax) return;

    const float inv = 1.0f / kSubPixel;
    p.ox = a.X * inv; p.oy = a.Y * inv;
    const float ex1 = (b.X - a.X) * inv, ey1 = (b.Y - a.Y) * inv;
    const float ex2 = (c.X - a.X) * inv, ey2 = (c.Y - a.Y) * inv;
    // Nonzero, since det equals area/256 and area is positive here.
    const float invDet = 1.0f / (ex1 * ey2 - ex2 * ey1);
    p.z = MakePlane(a.z, b.z, c.z, ex1, ey1, ex2, ey2, invDet);
    p.gouraud = batch.shade == Shade::Gouraud;
    if (p.gouraud) {
        p.r = MakePlane(a.r, b.r, c.r, ex1, ey1, ex2, ey2, invDet);
        p.g = MakePlane(a.g, b.g, c.g, ex1, ey1, ex2, ey2, invDet);
        p.b = MakePlane(a.b, b.b, c.b, ex1, ey1, ex2, ey2, invDet);
    } else {
        p.color = flat;
    }
    if (batch.texture && batch.texture->texels && batch.texture->width > 0 && batch.texture->height > 0) {
        p.texture = batch.texture;
        p.filter = batch.filter;
        if (batch.filter == TextureFilter::MipNearest || batch.filter == TextureFilter::MipBilinear) {
            // One level for the whole triangle: the one whose texels come closest to a
            // pixel each, judged by the areas the triangle covers in the texture and on
            // the screen.
            p.filter = batch.filter == TextureFilter::MipNearest ? TextureFilter::Nearest : TextureFilter::Bilinear;
            // Dividing by iw recovers the plain u and v at each corner.
            const float ua = a.uw / a.iw, va = a.vw / a.iw, ub = b.uw / b.iw, vb = b.vw / b.iw;
            const float uc = c.uw / c.iw, vc = c.vw / c.iw;
            const float uvArea = std::fabs((ub - ua) * (vc - va) - (uc - ua) * (vb - va));
            // Both areas are doubled (cross products), so their ratio is unaffected.
            const float screenArea = static_cast<float>(area) / (kSubPixel * kSubPixel);
            float texels = uvArea * static_cast<float>(batch.texture->width) * static_cast<float>(batch.texture->height);
            // Each level has a quarter of the texels. For example, 2048 texels over a 500-pixel
            // screen area step down once to 512, which is at most 2000, and stop there.
            while (p.texture->smaller && texels > 4.0f * screenArea) {
                p.texture = p.texture->smaller;
                texels *= 0.25f;
            }
        }
        p.uw = MakePlane(a.uw, b.uw, c.uw, ex1, ey1, ex2, ey2, invDet);
        p.vw = MakePlane(a.vw, b.vw, c.vw, ex1, ey1, ex2, ey2, invDet);
        p.iw = MakePlane(a.iw, b.iw, c.iw, ex1, ey1, ex2, ey2, invDet);
    }
    Bin(chunk, p);
}

void Rasterizer::Impl::EmitLine(Chunk& chunk, ClipVertex a, ClipVertex b, const ClipBounds& gb,
                                const Batch& batch, uint32_t flat, const int* sc) {
    // Near, far and guard band in homogeneous space, then the scissor on the screen.
    auto clip = [&](auto dist) {
        float da = dist(a), db = dist(b);
        // Both ends outside means nothing remains; one end outside is moved to the crossing point.
        if (da < 0 && db < 0) return false;
        if (da < 0 || db < 0) {
            float t = da / (da - db);
            ClipVertex m = a;
            m.x = a.x + (b.x - a.x) * t; m.y = a.y + (b.y - a.y) * t; m.z = a.z + (b.z - a.z) * t;
            m.w = a.w + (b.w - a.w) * t;
            m.r = a.r + (b.r - a.r) * t; m.g = a.g + (b.g - a.g) * t; m.b = a.b + (b.b - a.b) * t;
            (da < 0 ? a : b) = m;
        }
        return true;
    };
    if (!clip([](const ClipVertex& v) { return v.z; })) return;
    if (!clip([](const ClipVertex& v) { return v.w - v.z; })) return;
    if (!clip([&](const ClipVertex& v) { return v.x - gb.x0 * v.w; })) return;
    if (!clip([&](const ClipVertex& v) { return gb.x1 * v.w - v.x; })) return;
    if (!clip([&](const ClipVertex& v) { return v.y - gb.y0 * v.w; })) return;
    if (!clip([&](const ClipVertex& v) { return gb.y1 * v.w - v.y; })) return;
    // Clipping can still leave a w near zero or NaN; the line is dropped rather than divided by
    // it.
    if (!(a.w > 1e-20f) || !(b.w > 1e-20f)) return;
    float ia = 1.0f / a.w, ib = 1.0f / b.w;
    float x0 = a.x * ia, y0 = a.y * ia, z0 = a.z * ia, x1 = b.x * ib, y1 = b.y * ib, z1 = b.z * ib;
    float c0[3] = {a.r, a.g, a.b}, c1[3] = {b.r, b.g, b.b};
    // Then the scissor rectangle, whose right and bottom edges lie outside it.
    const float dx = x1 - x0, dy = y1 - y0;
    const float lo[2] = {static_cast<float>(sc[0]), static_cast<float>(sc[1])};
    const float hi[2] = {static_cast<float>(sc[2]), static_cast<float>(sc[3])};
    const float p0[2] = {x0, y0}, d[2] = {dx, dy};
    SegmentSpan<float> span;
    // Yields the parameter range [t0, t1] of the segment inside the scissor, or nothing if the
    // segment misses it.
    if (!ClipSegment(p0, d, lo, hi, BoxEnd::Outside, &span)) return;
    const float t0 = span.t0, t1 = span.t1;
    Prim p;
    p.kind = PrimKind::Line;
    p.alpha = batch.alpha;
    p.lx[0] = x0 + dx * t0; p.ly[0] = y0 + dy * t0; p.lz[0] = z0 + (z1 - z0) * t0;
    p.lx[1] = x0 + dx * t1; p.ly[1] = y0 + dy * t1; p.lz[1] = z0 + (z1 - z0) * t1;
    if (batch.shade == Shade::Flat) {
        p.color = p.color2 = flat;
    } else {
        auto mix = [&](float t) {
            return PackColor(c0[0] + (c1[0] - c0[0]) * t, c0[1] + (c1[1] - c0[1]) * t, c0[2] + (c1[2] - c0[2]) * t);
        };
        // End colours are interpolated in screen space at the clipped parameters.
        p.color = mix(t0);
        p.color2 = mix(t1);
    }
    float ymin = std::min(p.ly[0], p.ly[1]), ymax = std::max(p.ly[0], p.ly[1]);
    // For example, ly from 3.7 to 9.2 covers rows 3 through 9, so yMax = 10, then clamped to the
    // scissor.
    p.yMin = std::max(sc[1], static_cast<int>(std::floor(ymin)));
    p.yMax = std::min(sc[3], static_cast<int>(std::floor(ymax)) + 1);
    // A line keeps the whole scissor width; the row drawer clips columns.
    p.xMin = sc[0];
    p.xMax = sc[2];
    Bin(chunk, p);
}

void Rasterizer::Flush() {
    Impl& m = *m_impl;
    if (m.commandCount == 0) return;
    const std::span<Command> commands(m.commands.data(), m.commandCount);

    // Units of work, in drawing order: vertex blocks to project, then triangle runs.
    size_t vertexTotal = 0;
    // Each command's vertices get an offset into the shared projected array; clears take none.
    for (Command& c : commands) {
        c.projected = vertexTotal;
        if (!c.clear) vertexTotal += c.vertices.size();
    }
    if (m.projected.size() < vertexTotal) m.projected.resize(vertexTotal);
    m.segments.clear();
    m.units.clear();
    // Packs segments into units of up to 2048 triangles. For example, commands of 3000 and 500
    // triangles give unit 0 = [0, 2048) of the first, and unit 1 = [2048, 3000) of the first plus
    // [0, 500) of the second.
    size_t inUnit = 0;
    m.units.push_back({0, 0});
    for (uint32_t ci = 0; ci < commands.size(); ++ci) {
        const size_t tris = commands[ci].Triangles();
        for (size_t first = 0; first < tris;) {
            const size_t take = std::min(tris - first, kUnitTriangles - inUnit);
            m.segments.push_back({ci, first, first + take});
            first += take;
            inUnit += take;
            if (inUnit == kUnitTriangles) {
                m.units.back().segmentEnd = m.segments.size();
                m.units.push_back({m.segments.size(), m.segments.size()});
                inUnit = 0;
            }
        }
    }
    m.units.back().segmentEnd = m.segments.size();
    // When the total is a multiple of 2048, the last unit opened is empty and is removed.
    if (m.units.back().segmentBegin == m.units.back().segmentEnd) m.units.pop_back();
    while (m.chunks.size() < m.units.size()) m.chunks.push_back(std::make_unique<Chunk>());

    auto project = [&](size_t block) {
        // Blocks of kUnitVertices over the concatenated vertex arrays.
        size_t begin = block * kUnitVertices, end = std::min(vertexTotal, begin + kUnitVertices);
        for (const Command& c : commands) {
            if (c.clear || c.vertices.empty()) continue;
            size_t cBegin = c.projected, cEnd = c.projected + c.vertices.size();
            if (cEnd <= begin || cBegin >= end) continue;
            m.ProjectRange(c, std::max(begin, cBegin) - cBegin, std::min(end, cEnd) - cBegin);
        }
    };
    auto setup = [&](size_t u) {
        // Each unit writes only its own chunk, so setup units run in parallel.
        Chunk& chunk = *m.chunks[u];
        chunk.Reset(static_cast<size_t>(m.bands));
        for (size_t s = m.units[u].segmentBegin; s < m.units[u].segmentEnd; ++s) {
            const Segment& seg = m.segments[s];
            m.SetupRange(chunk, commands[seg.command], seg.first, seg.last);
        }
    };
    const size_t blocks = (vertexTotal + kUnitVertices - 1) / kUnitVertices;
    // Each step hands out its units one at a time; a unit's result does not depend on the
    // thread that takes it.
    auto runAll = [&](size_t count, auto&& fn) {
        // With zero or one item, the work runs on the calling thread alone.
        if (count <= 1) {
            for (size_t i = 0; i < count; ++i) fn(i);
            return;
        }
        std::atomic<size_t> next{0};
        m_pool.RunOnAll([&](int) {
            // fetch_add hands each index to exactly one thread.
            for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) fn(i);
        });
    };
    // The stages must run in this order: setup reads the outcodes and screen vertices that
    // projection wrote, and bands read the chunks that setup filled.
    runAll(blocks, project);
    runAll(m.units.size(), setup);
    runAll(static_cast<size_t>(m.bands), [&](size_t band) { m.RasterBand(static_cast<int>(band)); });
    // The recorded spans are no longer read after this point.
    m.commandCount = 0;
}

// A band touches only its own rows, so bands on different threads never share pixels.
void Rasterizer::Impl::RasterBand(int band) {
    const int rowBegin = band * kBandHeight;
    const int rowEnd = std::min(rowBegin + kBandHeight, target.height);
    // Uses units.size(), not chunks.size(), because chunks left over from larger flushes hold
    // stale primitives.
    for (size_t ci = 0; ci < units.size(); ++ci) {
        const Chunk& chunk = *chunks[ci];
        for (uint32_t index : chunk.bins[band]) {
            const Prim& p = chunk.prims[index];
            // Limits the primitive's rows to this band's slice.
            const int y0 = std::max(p.yMin, rowBegin), y1 = std::min(p.yMax, rowEnd);
            switch (p.kind) {
                case PrimKind::Triangle: {
                    TriangleRows rows{p.X, p.Y, p.midRight, p.xMin, p.xMax};
                    SpanSetup s;
                    s.ox = p.ox; s.oy = p.oy;
                    s.z = p.z; s.r = p.r; s.g = p.g; s.b = p.b; s.uw = p.uw; s.vw = p.vw; s.iw = p.iw;
                    s.gouraud = p.gouraud;
                    s.flat = p.color;
                    s.texture = p.texture;
                    s.filter = p.filter;
                    s.alpha = p.alpha;
                    s.tag = p.tag;
                    DrawTriangleRows(target, rows, s, y0, y1);
                    break;
                }
                case PrimKind::Line:
                    DrawLineRows(target, p.lx, p.ly, p.lz, p.color, p.color2, p.xMin, p.xMax, y0, y1, p.alpha);
                    break;
                case PrimKind::Point:
                    // A point's single row is in this band only if y0 < y1.
                    if (y0 < y1) {
                        float* zp = target.depth + p.yMin * target.depthStride + p.xMin;
                        // The depth test is strict: equal depth does not draw.
                        if (p.lz[0] < *zp) {
                            uint32_t& out = target.color[p.yMin * target.colorStride + p.xMin];
                            // A translucent point blends its colour and leaves depth unwritten.
                            if (p.alpha < 255) {
                                out = Blend(p.color, out, p.alpha);
                                break;
                            }
                            *zp = p.lz[0];
                            // Widens the row's dirty range so a later depth clear resets this
                            // pixel.
                            MarkDepth(target, p.yMin, p.xMin, p.xMin + 1);
                            out = p.color;
                        }
                    }
                    break;
                case PrimKind::Clear:
                    // A clear is clipped to the band's rows like any other primitive.
                    for (int y = y0; y < y1; ++y)
                        ClearRow(target, y, p.xMin, p.xMax, p.clearColor, p.color, p.clearDepth);
                    break;
            }
        }
    }
}

}  // namespace corvina::rm::raster
