#pragma once
// Drawing on pixel surfaces: colour fills, stretching and raster-operation copies, and the
// little pen drawing that window and render code do on a surface (outline boxes, frames).
// Colours named "raw" are pixel values in the surface's own format; a COLORREF is
// 0x00BBGGRR as the window system writes it.
#include <cstdint>

#include "platform/dd/surface.h"

namespace corvina::dd {

constexpr uint32_t RgbFromColorRef(uint32_t colorref) {
    return (colorref & 0xFF) << 16 | (colorref & 0xFF00) | (colorref >> 16 & 0xFF);
}
constexpr uint32_t MakeColorRef(uint32_t r, uint32_t g, uint32_t b) {
    return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16;
}

// Fills the part of rect that lies on the surface with one raw value.
void FillRect(Surface& surface, const Rect& rect, uint32_t raw);

// Stretches srcRect of src onto dstRect of dst, converting the pixel format. Each axis is
// averaged over the covered area when it shrinks and interpolated bilinearly when it
// grows, because users look at these pictures. The destination is clipped to dst; the
// source rectangle must lie inside src. dst and src may be the same surface.
// False when a rectangle is empty or the source rectangle leaves src.
bool StretchCopy(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect);

// The raw value that a colour takes in the surface's format, found the way a program finds
// it on a real display: draw the colour into pixel (0, 0), read back the first 32-bit word
// (keeping only the format's bits) and put the pixel back. colorref -1 reads pixel (0, 0)
// as it is.
uint32_t MatchSurfaceColor(Surface& surface, int64_t colorref);

enum class RasterOp {
    SrcCopy,     // dst = src
    MergePaint,  // dst = ~src | dst, on the colour bits
};

// Copies a width x height block from (srcX, srcY) of src to (dstX, dstY) of dst through a
// raster operation, clipped to both surfaces. Formats may differ (colours are converted).
void BitBlt(Surface& dst, int dstX, int dstY, int width, int height, const Surface& src, int srcX, int srcY,
            RasterOp op);

// The window-system stretch: SrcCopy goes through StretchCopy; MergePaint picks the nearest
// source pixel.
bool StretchBlt(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect, RasterOp op);

struct Pen {
    uint32_t colorref = 0;  // 0x00BBGGRR
    int width = 1;          // 0 and 1 both draw one pixel wide
};

// A line from (x0, y0) up to but not including (x1, y1), as the window system draws it;
// pens wider than one pixel stamp a round brush of that diameter along the line.
// Everything off the surface is clipped.
void DrawLine(Surface& surface, int x0, int y0, int x1, int y1, const Pen& pen);

// The outline of rect drawn inside it with the pen (the window system's framed rectangle).
void FrameRect(Surface& surface, const Rect& rect, const Pen& pen);

// rect filled with a colour given as a COLORREF.
void FillRectColor(Surface& surface, const Rect& rect, uint32_t colorref);

}  // namespace corvina::dd
