/*
 * Implements the drawing calls by two kinds of path. Fills and frames write raw values straight
 * into rows. Copies convert each pixel to 0x00RRGGBB with ReadRgbRow or GetRgb, then back to the
 * destination format through a RawWriter. StretchCopy resamples with per-axis taps from BuildTaps:
 * a horizontal pass into a float buffer, then a vertical pass. DrawLine clips far endpoints, walks
 * the line Bresenham-style and stamps each point with a round brush. COLORREF colours go through
 * RgbFromColorRef and the surface's RawFromRgb before any pixel is touched.
 */
#include "platform/dd/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/base/clip_segment.h"

namespace corvina::dd {

namespace {

// Compares the whole format, masks included, so a 32-bit surface with other masks takes the
// general GetRgb and RawFromRgb paths.
bool IsXrgb32(const PixelFormat& f) { return f == kFormatXrgb32; }

// When the rectangles do not overlap, the result has right <= left or bottom <= top. Callers then
// either test Empty or rely on loops that run zero times.
Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Colours of count pixels of row y from x, as 0x00RRGGBB.
void ReadRgbRow(const Surface& s, int x, int y, int count, uint32_t* out) {
    // Nothing here checks that x..x+count-1 lies inside row y. Both fast formats store bytes B, G,
    // R, so putting the first byte lowest yields 0x00RRGGBB.
    if (IsXrgb32(s.Format())) {
        const uint8_t* p = s.Row(y) + static_cast<size_t>(x) * 4;
        for (int i = 0; i < count; ++i, p += 4) out[i] = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
        return;
    }
    if (s.Format() == kFormatRgb24) {
        const uint8_t* p = s.Row(y) + static_cast<size_t>(x) * 3;
        for (int i = 0; i < count; ++i, p += 3) out[i] = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
        return;
    }
    // 8- and 16-bit surfaces go pixel by pixel through the palette or the masks.
    for (int i = 0; i < count; ++i) out[i] = s.GetRgb(x + i, y);
}

// A surface-format writer that remembers the last conversion, which makes the palette
// search of 8-bit surfaces affordable on pictures with runs of one colour.
class RawWriter {
public:
    explicit RawWriter(Surface& s) : m_s(s) {}
    void Put(int x, int y, uint32_t rgb) {
        // XRGB32 stores the colour itself with the top byte cleared, so no conversion is needed.
        if (IsXrgb32(m_s.Format())) {
            uint32_t v = rgb & 0xFFFFFF;
            std::memcpy(m_s.Row(y) + static_cast<size_t>(x) * 4, &v, 4);
            return;
        }
        // A colour of the form 0x00RRGGBB never equals the starting 0xFFFFFFFF, so the first Put
        // always converts.
        if (rgb != m_lastRgb) { m_lastRgb = rgb; m_lastRaw = m_s.RawFromRgb(rgb); }
        m_s.SetRaw(x, y, m_lastRaw);
    }

private:
    Surface& m_s;
    uint32_t m_lastRgb = 0xFFFFFFFF, m_lastRaw = 0;
};

// One output pixel of a resampled axis: the source pixels it reads and their weights.
struct Tap { int first = 0, count = 0; size_t weights = 0; };

// Area averaging when the axis shrinks (each output pixel is the mean of the source area
// it covers), bilinear interpolation between pixel centres when it grows.
void BuildTaps(int srcCount, int dstCount, std::vector<Tap>& taps, std::vector<float>& weights) {
    // All taps share one flat weights list; each tap keeps its start offset into it and its count,
    // and one tap's weights add up to 1.
    taps.resize(dstCount);
    weights.clear();
    double scale = static_cast<double>(srcCount) / dstCount;
    for (int i = 0; i < dstCount; ++i) {
        Tap& t = taps[i];
        t.weights = weights.size();
        // Example: shrinking 5 source pixels to 2 gives scale 2.5. Output 0 covers 0..2.5 and
        // reads pixels 0, 1, 2 with weights 0.4, 0.4, 0.2. Output 1 covers 2.5..5 and reads pixels
        // 2, 3, 4 with weights 0.2, 0.4, 0.4.
        if (dstCount < srcCount) {
            double a = i * scale, b = (i + 1) * scale;
            int first = static_cast<int>(std::floor(a));
            // The min keeps last inside the source when floating error puts b a hair above
            // srcCount.
            int last = std::min(srcCount - 1, static_cast<int>(std::ceil(b)) - 1);
            t.first = first;
            t.count = last - first + 1;
            for (int k = first; k <= last; ++k) {
                double cover = std::min<double>(b, k + 1) - std::max<double>(a, k);
                weights.push_back(static_cast<float>(cover / scale));
            }
        } else {
            // Example: growing 2 pixels to 4 (scale 0.5) puts the centres at -0.25, 0.25, 0.75 and
            // 1.25. Clamped to 0..1, these give weight 1 on pixel 0, then 0.75/0.25 and 0.25/0.75
            // on pixels 0 and 1, then weight 1 on pixel 1. Equal sizes land exactly on each
            // centre, so every tap is one pixel of weight 1 and the copy is exact.
            double c = (i + 0.5) * scale - 0.5;
            c = std::clamp(c, 0.0, static_cast<double>(srcCount - 1));
            int first = std::min(static_cast<int>(c), srcCount - 1);
            double f = c - first;
            t.first = first;
            // A centre clamped to the last pixel, or one lying exactly on a pixel, needs only that
            // pixel.
            if (first + 1 < srcCount && f > 0) {
                t.count = 2;
                weights.push_back(static_cast<float>(1 - f));
                weights.push_back(static_cast<float>(f));
            } else {
                t.count = 1;
                weights.push_back(1.0f);
            }
        }
    }
}

}  // namespace

// Only the part on the surface is filled. 32-bit rows take raw as a whole word and 8-bit rows take
// its low byte; 16- and 24-bit pixels go one by one through SetRaw.
void FillRect(Surface& surface, const Rect& rect, uint32_t raw) {
    Rect r = Intersect(rect, surface.Bounds());
    if (r.Empty()) return;
    int bpp = surface.Format().BytesPerPixel();
    for (int y = r.top; y < r.bottom; ++y) {
        if (bpp == 4) {
            uint32_t* p = reinterpret_cast<uint32_t*>(surface.Row(y)) + r.left;
            std::fill(p, p + r.Width(), raw);
        } else if (bpp == 1) {
            std::memset(surface.Row(y) + r.left, static_cast<int>(raw & 0xFF), r.Width());
        } else {
            for (int x = r.left; x < r.right; ++x) surface.SetRaw(x, y, raw);
        }
    }
}

bool StretchCopy(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect) {
    // Both checks come before clipping, so a source rectangle that leaves src fails even when
    // nothing would show. A destination entirely off dst succeeds with nothing drawn.
    if (dstRect.Empty() || srcRect.Empty()) return false;
    if (srcRect.left < 0 || srcRect.top < 0 || srcRect.right > src.Width() || srcRect.bottom > src.Height())
        return false;
    Rect visible = Intersect(dstRect, dst.Bounds());
    if (visible.Empty()) return true;
    const int sw = srcRect.Width(), sh = srcRect.Height(), dw = dstRect.Width(), dh = dstRect.Height();

    std::vector<Tap> xTaps, yTaps;
    std::vector<float> xWeights, yWeights;
    // Taps cover the whole destination rectangle and are indexed by offset from dstRect's left or
    // top, although only the visible part is drawn.
    BuildTaps(sw, dw, xTaps, xWeights);
    BuildTaps(sh, dh, yTaps, yWeights);

    // Source rows are read once each, resampled horizontally into floats, then combined
    // vertically; reading first also makes a copy within one surface safe.
    const int outW = visible.Width();
    // rows has room for every source row, indexed by row within srcRect, but only yFirst..yLast
    // are filled. Taps advance with the output row, so the first visible row's tap and the end of
    // the last one's bound every row the visible output reads.
    std::vector<float> rows(static_cast<size_t>(sh) * outW * 3);
    std::vector<uint32_t> line(sw);
    const int yFirst = yTaps[visible.top - dstRect.top].first;
    const Tap& lastTap = yTaps[visible.bottom - 1 - dstRect.top];
    const int yLast = lastTap.first + lastTap.count - 1;
    for (int sy = yFirst; sy <= yLast; ++sy) {
        ReadRgbRow(src, srcRect.left, srcRect.top + sy, sw, line.data());
        float* out = &rows[(static_cast<size_t>(sy) * outW) * 3];
        for (int x = 0; x < outW; ++x) {
            // Only visible columns are resampled; x counts from visible.left.
            const Tap& t = xTaps[visible.left - dstRect.left + x];
            float r = 0, g = 0, b = 0;
            for (int k = 0; k < t.count; ++k) {
                uint32_t c = line[t.first + k];
                float w = xWeights[t.weights + k];
                r += w * (c >> 16 & 0xFF);
                g += w * (c >> 8 & 0xFF);
                b += w * (c & 0xFF);
            }
            out[x * 3] = r; out[x * 3 + 1] = g; out[x * 3 + 2] = b;
        }
    }
    // Every needed source row has been read by this point, so writing to dst cannot disturb input
    // that is still needed.
    RawWriter writer(dst);
    for (int y = visible.top; y < visible.bottom; ++y) {
        const Tap& t = yTaps[y - dstRect.top];
        for (int x = 0; x < outW; ++x) {
            float c[3] = {0, 0, 0};
            for (int k = 0; k < t.count; ++k) {
                const float* in = &rows[(static_cast<size_t>(t.first + k) * outW + x) * 3];
                float w = yWeights[t.weights + k];
                c[0] += w * in[0]; c[1] += w * in[1]; c[2] += w * in[2];
            }
            uint32_t rgb = 0;
            // Each channel is rounded, clamped to 0..255 and shifted in red first, so c[0], c[1],
            // c[2] end up as 0x00RRGGBB; a weighted sum of 254.6, for example, becomes 255.
            for (float v : c) rgb = rgb << 8 | static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L));
            writer.Put(visible.left + x, y, rgb);
        }
    }
    return true;
}

// Pixel (0, 0) is changed only for the duration of the call; the saved raw value is written back
// before returning.
uint32_t MatchSurfaceColor(Surface& surface, int64_t colorref) {
    const bool setColour = colorref != -1;
    uint32_t saved = 0;
    if (setColour) {
        saved = surface.GetRaw(0, 0);
        surface.SetRaw(0, 0, surface.RawFromRgb(RgbFromColorRef(static_cast<uint32_t>(colorref))));
    }
    // The pitch is a multiple of four, so a whole word is always there to read.
    uint32_t word;
    std::memcpy(&word, surface.Pixels(), 4);
    int bits = surface.Format().bitCount;
    // Keeps the low bitCount bits: 0xFF for 8-bit formats, 0xFFFF for 16-bit, 0xFFFFFF for 24-bit,
    // and the whole word for 32-bit.
    if (bits < 32) word &= (1u << bits) - 1;
    if (setColour) surface.SetRaw(0, 0, saved);
    return word;
}

// Colours pass through 0x00RRGGBB, so a copy between formats converts each pixel. A block that
// clips to zero or negative width or height draws nothing.
void BitBlt(Surface& dst, int dstX, int dstY, int width, int height, const Surface& src, int srcX, int srcY,
            RasterOp op) {
    // Clip against both surfaces, moving both origins together.
    if (srcX < 0) { dstX -= srcX; width += srcX; srcX = 0; }
    if (srcY < 0) { dstY -= srcY; height += srcY; srcY = 0; }
    // Example: dstX -3 with width 10 moves srcX on by 3 and leaves width 7, starting at dstX 0.
    if (dstX < 0) { srcX -= dstX; width += dstX; dstX = 0; }
    if (dstY < 0) { srcY -= dstY; height += dstY; dstY = 0; }
    // With both origins non-negative, the block is cut to what remains on each surface from its
    // origin.
    width = std::min({width, src.Width() - srcX, dst.Width() - dstX});
    height = std::min({height, src.Height() - srcY, dst.Height() - dstY});
    if (width <= 0 || height <= 0) return;
    std::vector<uint32_t> srcRow(width), dstRow(width);
    // Rows are read before they are written, and in an order that survives an overlapping
    // copy within one surface.
    const bool upward = &dst == &src && dstY > srcY;
    RawWriter writer(dst);
    for (int i = 0; i < height; ++i) {
        // When the destination lies below the source on one surface, rows go bottom-up, so each
        // source row is read before the copy reaches it. Each row is read whole into srcRow before
        // any of it is written, which also covers overlap within a row.
        int row = upward ? height - 1 - i : i;
        ReadRgbRow(src, srcX, srcY + row, width, srcRow.data());
        // Only MergePaint reads the destination; for SrcCopy, dstRow is left unused.
        if (op == RasterOp::MergePaint) ReadRgbRow(dst, dstX, dstY + row, width, dstRow.data());
        for (int x = 0; x < width; ++x) {
            // Example: source 0x00FF0000 over destination 0x00000080 gives 0xFF00FFFF | 0x80,
            // which the mask cuts to 0x0000FFFF.
            uint32_t c = op == RasterOp::SrcCopy ? srcRow[x] : ((~srcRow[x] | dstRow[x]) & 0xFFFFFF);
            writer.Put(dstX + x, dstY + row, c);
        }
    }
}

bool StretchBlt(Surface& dst, const Rect& dstRect, const Surface& src, const Rect& srcRect, RasterOp op) {
    if (op == RasterOp::SrcCopy) return StretchCopy(dst, dstRect, src, srcRect);
    if (dstRect.Empty() || srcRect.Empty()) return false;
    if (srcRect.left < 0 || srcRect.top < 0 || srcRect.right > src.Width() || srcRect.bottom > src.Height())
        return false;
    // MergePaint draws only the visible part of dstRect. A rectangle off the surface leaves the
    // loops empty and still returns true.
    Rect visible = Intersect(dstRect, dst.Bounds());
    RawWriter writer(dst);
    for (int y = visible.top; y < visible.bottom; ++y) {
        // The nearest source row comes from integer scaling in 64 bits, so the product cannot
        // overflow int. For example, 4 destination rows over 2 source rows map offsets 0, 1, 2, 3
        // to source rows 0, 0, 1, 1.
        int sy = srcRect.top + static_cast<int>(static_cast<int64_t>(y - dstRect.top) * srcRect.Height() /
                                                dstRect.Height());
        for (int x = visible.left; x < visible.right; ++x) {
            int sx = srcRect.left + static_cast<int>(static_cast<int64_t>(x - dstRect.left) * srcRect.Width() /
                                                    dstRect.Width());
            // Source and destination are each read pixel by pixel as the destination is written.
            writer.Put(x, y, (~src.GetRgb(sx, sy) | dst.GetRgb(x, y)) & 0xFFFFFF);
        }
    }
    return true;
}

namespace {

// Pixels off the surface are skipped one by one, so the brush may hang over any edge.
void Stamp(Surface& s, int cx, int cy, int width, uint32_t raw) {
    if (width <= 1) {
        if (cx >= 0 && cy >= 0 && cx < s.Width() && cy < s.Height()) s.SetRaw(cx, cy, raw);
        return;
    }
    // A round brush of the pen's diameter centred on the point.
    const double radius = width / 2.0;
    // The brush is the width x width square from lo to hi, keeping pixels whose offset from the
    // centre lies within the radius. Odd widths centre on a pixel; even widths shift offsets by
    // half a pixel. Width 3 keeps its full 3x3 (corner distance squared 2 <= 2.25). Width 4 drops
    // the four corners of its 4x4 (4.5 > 4), leaving 12 pixels.
    const int lo = -(width / 2), hi = lo + width - 1;
    for (int dy = lo; dy <= hi; ++dy)
        for (int dx = lo; dx <= hi; ++dx) {
            double ox = dx + 0.5 - (width % 2 ? 0.5 : 0.0), oy = dy + 0.5 - (width % 2 ? 0.5 : 0.0);
            if (ox * ox + oy * oy > radius * radius) continue;
            int x = cx + dx, y = cy + dy;
            if (x >= 0 && y >= 0 && x < s.Width() && y < s.Height()) s.SetRaw(x, y, raw);
        }
}

}  // namespace

void DrawLine(Surface& surface, int x0, int y0, int x1, int y1, const Pen& pen) {
    // Since the last point is excluded, a line whose two ends are equal draws nothing.
    const uint32_t raw = surface.RawFromRgb(RgbFromColorRef(pen.colorref));
    // Endpoints far off the surface (projected points near the camera plane) are first
    // clipped to the surface plus the pen's margin, so a wild line costs only what shows.
    const int margin = std::max(pen.width, 1) + 1;
    const double lo[2] = {-static_cast<double>(margin), -static_cast<double>(margin)};
    const double hi[2] = {static_cast<double>(surface.Width() + margin),
                          static_cast<double>(surface.Height() + margin)};
    bool keepLast = false;  // the clipped end is not the excluded last point
    if (x0 < lo[0] || x0 > hi[0] || y0 < lo[1] || y0 > hi[1] || x1 < lo[0] || x1 > hi[0] || y1 < lo[1] ||
        y1 > hi[1]) {
        double p0[2] = {static_cast<double>(x0), static_cast<double>(y0)};
        double d[2] = {static_cast<double>(x1) - x0, static_cast<double>(y1) - y0};
        SegmentSpan<double> span;
        // A false return from ClipSegment ends the call with nothing drawn. Otherwise the new ends
        // are the points at t0 and t1 along the original direction.
        if (!ClipSegment(p0, d, lo, hi, BoxEnd::Inside, &span)) return;
        const double t0 = span.t0, t1 = span.t1;
        // When t1 < 1, the far end was cut off, so the point at t1 is not the excluded endpoint
        // and one extra step draws it.
        keepLast = t1 < 1;
        int nx0 = static_cast<int>(std::lround(p0[0] + d[0] * t0)), ny0 = static_cast<int>(std::lround(p0[1] + d[1] * t0));
        int nx1 = static_cast<int>(std::lround(p0[0] + d[0] * t1)), ny1 = static_cast<int>(std::lround(p0[1] + d[1] * t1));
        x0 = nx0; y0 = ny0; x1 = nx1; y1 = ny1;
    }
    const int64_t dx = std::abs(static_cast<int64_t>(x1) - x0), dy = std::abs(static_cast<int64_t>(y1) - y0);
    const int64_t steps = std::max(dx, dy) + (keepLast ? 1 : 0);
    // Bresenham, last point excluded.
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t err = dx - dy;
    int64_t x = x0, y = y0;
    // Example: from (0, 0) to (3, 1), dx is 3, dy is 1, err starts at 2 and steps is 3. The loop
    // draws (0, 0), (1, 0), (2, 1) and leaves out (3, 1).
    for (int64_t i = 0; i < steps; ++i) {
        // Points beyond the margin are skipped; Stamp clips the rest to the surface.
        if (x >= -margin && y >= -margin && x <= surface.Width() + margin && y <= surface.Height() + margin)
            Stamp(surface, static_cast<int>(x), static_cast<int>(y), pen.width, raw);
        int64_t e2 = 2 * err;
        if (e2 > -dy) { err -= dy; x += sx; }
        if (e2 < dx) { err += dx; y += sy; }
    }
}

void FrameRect(Surface& surface, const Rect& rect, const Pen& pen) {
    if (rect.Empty()) return;
    const uint32_t raw = surface.RawFromRgb(RgbFromColorRef(pen.colorref));
    // Pen width 0 draws as 1.
    const int w = std::max(pen.width, 1);
    auto band = [&](int l, int t, int r, int b) { FillRect(surface, {l, t, r, b}, raw); };
    // A rectangle no wider or taller than two bands is filled whole. With w 2, a 4-pixel-wide
    // rectangle comes out solid, while a 5-pixel one gets four bands.
    if (rect.Width() <= 2 * w || rect.Height() <= 2 * w) {
        band(rect.left, rect.top, rect.right, rect.bottom);
        return;
    }
    // Top and bottom bands span the full width; the sides fill only the rows between them, so no
    // pixel is drawn twice.
    band(rect.left, rect.top, rect.right, rect.top + w);
    band(rect.left, rect.bottom - w, rect.right, rect.bottom);
    band(rect.left, rect.top + w, rect.left + w, rect.bottom - w);
    band(rect.right - w, rect.top + w, rect.right, rect.bottom - w);
}

void FillRectColor(Surface& surface, const Rect& rect, uint32_t colorref) {
    // The COLORREF 0x00BBGGRR becomes 0x00RRGGBB and then the surface's raw value before the fill.
    FillRect(surface, rect, surface.RawFromRgb(RgbFromColorRef(colorref)));
}

}  // namespace corvina::dd
