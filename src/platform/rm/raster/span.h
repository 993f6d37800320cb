#pragma once
// The inner loops: rows of one set-up triangle or line within a band of the target.
#include <cstdint>

#include "platform/rm/raster/raster.h"

namespace corvina::rm::raster {

// An attribute over the screen: a + dx·(px − ox) + dy·(py − oy).
struct Plane {
    float a = 0, dx = 0, dy = 0;
};

// A triangle's corners in 1/16 pixel, sorted top to bottom, and the columns it may touch.
struct TriangleRows {
    const int32_t* X;
    const int32_t* Y;
    bool midRight;
    int xMin, xMax;
};

struct SpanSetup {
    float ox = 0, oy = 0;
    Plane z, r, g, b, uw, vw, iw;
    bool gouraud = false;
    uint32_t flat = 0;
    const TextureImage* texture = nullptr;
    TextureFilter filter = TextureFilter::Bilinear;
    uint32_t alpha = 255;  // below 255: blended, depth tested but not written
    uint32_t tag = 0;      // for the target's tags
};

// c·a/255 + old·(255 − a)/255 per channel, rounded; a in 0..255.
inline uint32_t Blend(uint32_t color, uint32_t old, uint32_t a) {
    const uint32_t na = 255 - a;
    // Red and blue side by side: each product sum stays below 2^16.
    uint32_t rb = (color & 0xFF00FF) * a + (old & 0xFF00FF) * na + 0x800080;
    uint32_t g = (color >> 8 & 0xFF) * a + (old >> 8 & 0xFF) * na + 0x80;
    rb = (rb + (rb >> 8 & 0xFF00FF)) >> 8 & 0xFF00FF;
    g = (g + (g >> 8)) >> 8;
    return rb | g << 8;
}

// Widens row y's record of where the depth buffer is not clear.
inline void MarkDepth(const Target& target, int y, int first, int last) {
    if (!target.depthDirty) return;
    int32_t* d = target.depthDirty + 2 * y;
    if (d[0] == d[1]) { d[0] = first; d[1] = last; return; }
    if (first < d[0]) d[0] = first;
    if (last > d[1]) d[1] = last;
}

// Fills columns [first, last) of row y: colour and/or the far depth.
void ClearRow(const Target& target, int y, int first, int last, bool color, uint32_t rgb, bool depth);

void DrawTriangleRows(const Target& target, const TriangleRows& rows, const SpanSetup& s, int rowBegin, int rowEnd);

// Pixels of the line (x0, y0)–(x1, y1) that fall in rows [rowBegin, rowEnd) and columns
// [xMin, xMax); depth and colour interpolate along it.
void DrawLineRows(const Target& target, const float* x, const float* y, const float* z, uint32_t color0,
                  uint32_t color1, int xMin, int xMax, int rowBegin, int rowEnd, uint32_t alpha = 255);

// One texel of `image` at (u, v), repeating; bilinear blends the four nearest texel centres.
uint32_t SampleTexture(const TextureImage& image, float u, float v, TextureFilter filter);

}  // namespace corvina::rm::raster
