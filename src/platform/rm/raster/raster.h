#pragma once
// The software rasterizer: homogeneous clip-space vertices in, pixels of a 32-bit colour
// buffer and a float depth buffer out. Drawing is recorded (clipped, set up and sorted into
// horizontal bands) and carried out by Flush, band by band on every core; each pixel sees
// the primitives in the order they were drawn whatever the number of threads, so the
// picture does not depend on it.
//
// Screen conventions: x to the right and y down in pixels, pixel centres at +0.5, depth z/w
// in [0, 1] with 0 at the front plane; a vertex is visible when 0 <= z <= w. Vertices are
// snapped to 1/16 pixel; a triangle covers the pixels whose centres lie inside it, with the
// top-left rule deciding centres on an edge, so triangles sharing an edge never both draw
// a pixel and never leave a gap.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/rm/raster/thread_pool.h"

namespace corvina::rm::raster {

struct Target {
    uint32_t* color = nullptr;  // 0x00RRGGBB
    ptrdiff_t colorStride = 0;  // in pixels
    float* depth = nullptr;
    ptrdiff_t depthStride = 0;  // in floats
    int width = 0, height = 0;
    // Optional, 2 per row: the columns [first, last) where depth may differ from the far
    // value 1. A depth clear then only touches those; drawing widens them. Must start
    // describing the buffer truly (all {0, 0} for a buffer of ones).
    int32_t* depthDirty = nullptr;
    // Optional: one word a pixel that opaque solid triangles write where they pass the depth
    // test, their batch's tag (with the triangle's own bits), so a picture can be taken apart
    // afterwards by what drew each pixel. Lines and points leave it alone.
    uint32_t* tags = nullptr;
    ptrdiff_t tagStride = 0;  // in words
};

// A picture to sample: 0x00RRGGBB texels, top row first. (u, v) = (0, 0) is the top-left
// corner of the top-left texel, (1, 1) the bottom-right corner; the picture repeats.
struct TextureImage {
    const uint32_t* texels = nullptr;
    int width = 0, height = 0;
    // The same picture at half the size, and so on down to 1 x 1, for filters that pick a
    // level by how small the texture appears (null: no smaller levels).
    const TextureImage* smaller = nullptr;
};

struct ClipVertex {
    float x = 0, y = 0, z = 0, w = 1;  // homogeneous screen position
    float r = 0, g = 0, b = 0;         // 0..1
    float u = 0, v = 0;
};

enum class Fill { Points, Wireframe, Solid };
enum class Shade { Flat, Gouraud };
enum class TextureFilter { Nearest, Bilinear, MipNearest, MipBilinear };

struct Batch {
    Fill fill = Fill::Solid;
    Shade shade = Shade::Gouraud;
    bool cullBack = true;  // front faces wind clockwise on the screen
    const TextureImage* texture = nullptr;
    TextureFilter filter = TextureFilter::Bilinear;
    // u (v) of a triangle's corners are taken the short way round the seam, as on a cylinder.
    bool wrapU = false, wrapV = false;
    // Flat shading: one colour per triangle (0..1 each); empty takes the first corner's.
    std::span<const float> flatColors;  // 3 floats per triangle
    // Wireframe: bits 0, 1, 2 mark the edges 0-1, 1-2, 2-0 that belong to the outline of the
    // polygon the triangle came from; empty draws all three.
    std::span<const uint8_t> edgeMasks;
    // Pixels outside this rectangle (left, top, right, bottom; right and bottom excluded)
    // are never touched. Empty: the whole target.
    int scissor[4] = {0, 0, 0, 0};
    // Below 255 the primitives are translucent: where they pass the depth test their colour
    // is blended over the pixel's, c·a/255 + old·(255 − a)/255, and the depth buffer keeps
    // its value, so that what lies behind stays visible to translucent primitives drawn later.
    uint8_t alpha = 255;
    // Written to the target's tags (when it has them): `tag`, ORed with the triangle's entry
    // of `triangleTags` where there is one.
    uint32_t tag = 0;
    std::span<const uint32_t> triangleTags;
};

class Rasterizer {
public:
    // `threads` counts the caller; 0 means one per core.
    explicit Rasterizer(int threads = 0);
    ~Rasterizer();

    int ThreadCount() const { return m_pool.ThreadCount(); }
    ThreadPool& Pool() { return m_pool; }

    // Starts recording for `target`; drops anything recorded and not flushed.
    void Begin(const Target& target);
    // Fills the rectangle (clipped to the target) with a colour and/or the far depth 1.
    void Clear(int left, int top, int right, int bottom, bool color, uint32_t rgb, bool depth);
    // Records triangles: three indices per triangle into `vertices`. The arrays (and the
    // spans in `batch`) must stay valid and unchanged until Flush.
    void DrawTriangles(std::span<const ClipVertex> vertices, std::span<const uint32_t> indices, const Batch& batch);
    // Carries out everything recorded since Begin or the last Flush: vertices are
    // projected, triangles set up and bands filled, each step shared among the threads.
    void Flush();

private:
    struct Impl;
    ThreadPool m_pool;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace corvina::rm::raster
