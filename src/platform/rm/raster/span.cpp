/*
 * Rasterises rows of a prepared triangle or line into a colour buffer, a depth buffer and an
 * optional tag buffer. DrawTriangleRows walks the triangle's two active edges down the rows with
 * EdgeWalk, clamps each span to the allowed columns and picks a span routine by shading, texturing
 * and opacity. Opaque spans test and write depth and widen the row's dirty-depth record through
 * MarkDepth; translucent ones only test depth and blend. ClearRow resets colour, and resets depth
 * only within that dirty record. SampleTexture fetches wrapped texels.
 */
#include "platform/rm/raster/span.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvina::rm::raster {

namespace {

// Rounds toward plus infinity. C++ division truncates toward zero, so one is added only when a
// positive remainder was dropped. Example: 7/4 gives 1 remainder 3, so 2; −7/4 gives −1 remainder
// −3 and stays −1.
inline int64_t CeilDiv(int64_t a, int64_t d) {  // d > 0
    int64_t q = a / d;
    return q + ((a % d) > 0);
}

// Rounds toward minus infinity. −7/4 truncates to −1 with remainder −3, so one is taken off to
// give −2; 7/4 stays 1.
inline int64_t FloorDiv(int64_t a, int64_t d) {  // d > 0
    int64_t q = a / d;
    return q - ((a % d) < 0);
}

// Walks an edge down the rows, giving on each the first column whose centre is at or right
// of it (all positions in 1/16 pixel). The column is ceil(A / D) for an A that grows by a
// constant each row; it is kept exactly as a quotient and remainder, so both triangles
// sharing an edge, which see it from the same top end, get the same column on every row:
// one's first column is the other's end.
struct EdgeWalk {
    // x is the current column and rem = x·den − A, kept in [0, den). stepQ and stepR split the
    // per-row growth of A into whole columns and a remainder.
    int64_t x = 0, rem = 0, den = 1, stepQ = 0, stepR = 0;

    // Needs yb > ya, or den is zero. The edge crosses row centre yc at xa + (yc − ya)(xb − xa)/dy,
    // and the first column centre 16·col + 8 at or beyond it is ceil((that − 8)/16). Multiplied
    // through by dy, that is ceil(a/den). Example: edge (0,0)–(32,32) with yc = 8 gives dy = 32,
    // den = 512, a = −256 + 256 = 0, so x = 0 and rem = 0; step = 512 gives stepQ = 1, stepR = 0.
    void Start(int32_t xa, int32_t ya, int32_t xb, int32_t yb, int64_t yc) {
        const int64_t dy = yb - ya;
        den = 16 * dy;
        const int64_t a = (static_cast<int64_t>(xa) - 8) * dy + (yc - ya) * (static_cast<int64_t>(xb) - xa);
        x = CeilDiv(a, den);
        rem = x * den - a;  // 0 <= rem < den
        // Each row moves yc by 16, so A grows by 16·(xb − xa).
        const int64_t step = 16 * (static_cast<int64_t>(xb) - xa);
        stepQ = FloorDiv(step, den);
        stepR = step - stepQ * den;  // 0 <= stepR < den
    }
    // A grows by stepQ·den + stepR, so the quotient gains stepQ and rem drops by stepR. If rem
    // goes negative, ceil needs one more column and rem gets den back. There is no division per
    // row and no rounding drift.
    void Next() {
        x += stepQ;
        rem -= stepR;
        if (rem < 0) {
            ++x;
            rem += den;
        }
    }
};

// C++ % keeps the sign of i, so a negative remainder is moved up by n: Wrap(−1, 4) = 3. n must be
// positive.
inline int Wrap(int i, int n) {
    i %= n;
    return i < 0 ? i + n : i;
}

// Truncation moves negatives up, so one is subtracted when the cast lands above f: −1.5 casts to
// −1, which is above it, giving −2. The clamp keeps the cast within int range.
inline int FloorToInt(float f) {
    f = std::clamp(f, -1.0e9f, 1.0e9f);
    int i = static_cast<int>(f);
    return i - (static_cast<float>(i) > f);
}

// Colour channels scaled to 0..255 in 16.16 fixed point.
constexpr float kFixedScale = 255.0f * 65536.0f;

// Drops the 16 fraction bits and pins the integer part to one byte, so an interpolated channel
// that overshoots 0 or 255 saturates.
inline uint32_t Clamp8(int32_t v) {
    v >>= 16;
    return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Multiplies each texel channel by a 0..255 light channel, with +32768 rounding the result.
// Examples: 255 with 255 gives 255, and 128 with 255 gives 128.
inline uint32_t Modulate(uint32_t texel, uint32_t r, uint32_t g, uint32_t b) {
    uint32_t tr = texel >> 16 & 0xFF, tg = texel >> 8 & 0xFF, tb = texel & 0xFF;
    // t · c / 255 within one unit, without a division.
    tr = (tr * r * 257 + 32768) >> 16;
    tg = (tg * g * 257 + 32768) >> 16;
    tb = (tb * b * 257 + 32768) >> 16;
    return tr << 16 | tg << 8 | tb;
}

#if defined(__SSE2__)
// Four pixels at a time: depth test as a mask, then masked stores of depth and colour.
inline void Store4(uint32_t* c, float* zb, __m128 z, __m128i color, uint32_t* tags, __m128i tag) {
    // A lane passes only when z is strictly nearer than the stored depth; equal depth fails, as in
    // the scalar loops.
    const __m128 old = _mm_loadu_ps(zb);
    const __m128 pass = _mm_cmplt_ps(z, old);
    // When no lane passes, nothing is written at all, not even the unchanged values.
    if (_mm_movemask_ps(pass) == 0) return;
    // All four slots are rewritten, and failing slots get back the values just read, so each store
    // covers exactly four pixels of the span.
    _mm_storeu_ps(zb, _mm_or_ps(_mm_and_ps(pass, z), _mm_andnot_ps(pass, old)));
    const __m128i m = _mm_castps_si128(pass);
    const __m128i oldColor = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(c), _mm_or_si128(_mm_and_si128(m, color), _mm_andnot_si128(m, oldColor)));
    if (!tags) return;
    const __m128i oldTag = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tags));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tags), _mm_or_si128(_mm_and_si128(m, tag), _mm_andnot_si128(m, oldTag)));
}

// 0x00RRGGBB from three lanes of 16.16 channels, each clamped to 0..255 by saturation.
inline __m128i Pack4(__m128i r, __m128i g, __m128i b) {
    // Keeps the integer part of each 16.16 channel.
    r = _mm_srai_epi32(r, 16);
    g = _mm_srai_epi32(g, 16);
    b = _mm_srai_epi32(b, 16);
    // Packing signed to 16 bits and then unsigned to bytes saturates: negatives become 0 and
    // anything over 255 becomes 255. The bytes now hold r0..r3, g0..g3, b0..b3 and four zeros.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(r, g), _mm_packs_epi32(b, _mm_setzero_si128()));
    // Interleaving b with g, and then r with 0, gives each pixel the bytes b g r 0. A
    // little-endian load reads these as 0x00RRGGBB.
    const __m128i lo = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 8), _mm_srli_si128(bytes, 4));  // b g
    const __m128i hi = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());                           // r 0
    return _mm_unpacklo_epi16(lo, hi);
}
#endif

// Opaque flat span of n pixels. Depth starts at z and grows by dz per pixel. A pixel that passes
// the strict depth test gets depth, colour and, when tags is non-null, the tag.
void SpanFlat(uint32_t* c, float* zb, int n, float z, float dz, uint32_t color, uint32_t* tags, uint32_t tag) {
    int i = 0;
#if defined(__SSE2__)
    if (n >= 4) {
        // Lane k starts at z + k·dz, and each group of four moves on by 4·dz.
        __m128 vz = _mm_add_ps(_mm_set1_ps(z), _mm_mul_ps(_mm_set_ps(3, 2, 1, 0), _mm_set1_ps(dz)));
        const __m128 step = _mm_set1_ps(4 * dz);
        const __m128i vc = _mm_set1_epi32(static_cast<int>(color));
        const __m128i vt = _mm_set1_epi32(static_cast<int>(tag));
        for (; i + 4 <= n; i += 4, vz = _mm_add_ps(vz, step)) Store4(c + i, zb + i, vz, vc, tags ? tags + i : nullptr, vt);
        // Brings the scalar depth up to pixel i so the tail loop carries on where the four-wide
        // loop stopped. When n is below 4, only the scalar loop runs.
        z += dz * static_cast<float>(i);
    }
#endif
    for (; i < n; ++i, z += dz) {
        if (z < zb[i]) {
            zb[i] = z;
            c[i] = color;
            if (tags) tags[i] = tag;
        }
    }
}

// Like SpanFlat, but r, g and b are 16.16 fixed-point channels scaled to 0..255. They step by dr,
// dg and db per pixel and are clamped at each pixel.
void SpanGouraud(uint32_t* c, float* zb, int n, float z, float dz, int32_t r, int32_t dr, int32_t g, int32_t dg,
                 int32_t b, int32_t db, uint32_t* tags, uint32_t tag) {
    int i = 0;
#if defined(__SSE2__)
    if (n >= 4) {
        const __m128i vt = _mm_set1_epi32(static_cast<int>(tag));
        __m128 vz = _mm_add_ps(_mm_set1_ps(z), _mm_mul_ps(_mm_set_ps(3, 2, 1, 0), _mm_set1_ps(dz)));
        const __m128 stepZ = _mm_set1_ps(4 * dz);
        // Lane k of a channel starts at v + k·d.
        auto lanes = [](int32_t v, int32_t d) { return _mm_set_epi32(v + 3 * d, v + 2 * d, v + d, v); };
        __m128i vr = lanes(r, dr), vg = lanes(g, dg), vb = lanes(b, db);
        const __m128i sr = _mm_set1_epi32(4 * dr), sg = _mm_set1_epi32(4 * dg), sb = _mm_set1_epi32(4 * db);
        for (; i + 4 <= n; i += 4) {
            Store4(c + i, zb + i, vz, Pack4(vr, vg, vb), tags ? tags + i : nullptr, vt);
            vz = _mm_add_ps(vz, stepZ);
            vr = _mm_add_epi32(vr, sr); vg = _mm_add_epi32(vg, sg); vb = _mm_add_epi32(vb, sb);
        }
        z += dz * static_cast<float>(i);
        // Moves the channels on to pixel i for the scalar tail.
        r += dr * i; g += dg * i; b += db * i;
    }
#endif
    for (; i < n; ++i, z += dz, r += dr, g += dg, b += db) {
        if (z < zb[i]) {
            zb[i] = z;
            c[i] = Clamp8(r) << 16 | Clamp8(g) << 8 | Clamp8(b);
            if (tags) tags[i] = tag;
        }
    }
}

// Translucent spans: the depth test without depth writes, the colour blended.
void SpanFlatBlend(uint32_t* c, const float* zb, int n, float z, float dz, uint32_t color, uint32_t alpha) {
    // Translucent pixels are depth tested, but neither depth nor tags are written, so what lies
    // behind stays testable for later spans.
    for (int i = 0; i < n; ++i, z += dz)
        if (z < zb[i]) c[i] = Blend(color, c[i], alpha);
}

void SpanGouraudBlend(uint32_t* c, const float* zb, int n, float z, float dz, int32_t r, int32_t dr, int32_t g,
                      int32_t dg, int32_t b, int32_t db, uint32_t alpha) {
    // Same as SpanFlatBlend, with the colour taken from the stepping 16.16 channels.
    for (int i = 0; i < n; ++i, z += dz, r += dr, g += dg, b += db)
        if (z < zb[i]) c[i] = Blend(Clamp8(r) << 16 | Clamp8(g) << 8 | Clamp8(b), c[i], alpha);
}

}  // namespace

namespace {

// Long runs go straight to memory without first reading each line into the cache.
void FillRun(uint32_t* p, int n, uint32_t value) {
#if defined(__SSE2__)
    // Runs of 64 or more use non-temporal stores. Single stores first bring p to a 16-byte
    // boundary, which _mm_stream_si128 requires, and whatever is left after the last group of four
    // is written singly.
    if (n >= 64) {
        while (reinterpret_cast<uintptr_t>(p) & 15) { *p++ = value; --n; }
        const __m128i v = _mm_set1_epi32(static_cast<int>(value));
        for (; n >= 4; n -= 4, p += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
        for (; n > 0; --n) *p++ = value;
        // Streaming stores are weakly ordered; the fence puts them before any later stores.
        _mm_sfence();
        return;
    }
#endif
    // Short runs, or builds without SSE2, use an ordinary fill.
    std::fill(p, p + n, value);
}

}  // namespace

// Colour is filled over all of [first, last). With a dirty record, depth is reset to 1.0 only
// where the clear overlaps the row's dirty run, since the rest holds no written depth.
void ClearRow(const Target& target, int y, int first, int last, bool color, uint32_t rgb, bool depth) {
    if (color) FillRun(target.color + y * target.colorStride + first, last - first, rgb);
    if (!depth) return;
    float* z = target.depth + y * target.depthStride;
    if (!target.depthDirty) {
        std::fill(z + first, z + last, 1.0f);
        return;
    }
    // Row y's record is the column range [d[0], d[1]); equal values mean nothing has been written.
    int32_t* d = target.depthDirty + 2 * y;
    const int a = std::max(first, d[0]), b = std::min(last, d[1]);
    // Example: with dirty run [10, 50) and clear range [0, 30), only columns 10..29 are filled.
    if (a < b) std::fill(z + a, z + b, 1.0f);
    // A partial clear keeps the record unchanged, so later clears may refill columns that are
    // already clear.
    if (first <= d[0] && last >= d[1]) d[0] = d[1] = 0;  // the whole dirty run is clear now
}

// Texels come back as 0x00RRGGBB, with the top byte dropped. u and v repeat with period 1, and w
// and h must be positive.
uint32_t SampleTexture(const TextureImage& image, float u, float v, TextureFilter filter) {
    const int w = image.width, h = image.height;
    if (filter == TextureFilter::Nearest) {
        // Nearest picks the texel containing (u·w, v·h), wrapped. Example: u = 1.25 on a 4-wide
        // texture gives column 5, which wraps to 1.
        int x = Wrap(FloorToInt(u * w), w), y = Wrap(FloorToInt(v * h), h);
        return image.texels[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
    }
    // Every filter other than Nearest blends bilinearly. Shifting by half a texel puts the texel
    // centres on whole numbers.
    const float fu = u * w - 0.5f, fv = v * h - 0.5f;
    const int xi = FloorToInt(fu), yi = FloorToInt(fv);
    // The fraction in 1/256 units, from 0 to 256; the mask and the min below keep a rounding
    // overshoot inside the weights. Example: fu = 1.25 gives xi = 1 and fx = 64.
    const uint32_t fx = static_cast<uint32_t>((fu - static_cast<float>(xi)) * 256.0f) & 0x1FF;
    const uint32_t fy = static_cast<uint32_t>((fv - static_cast<float>(yi)) * 256.0f) & 0x1FF;
    // The right and lower neighbours wrap to 0 at the last column or row.
    const int x0 = Wrap(xi, w), x1 = x0 + 1 == w ? 0 : x0 + 1;
    const int y0 = Wrap(yi, h), y1 = y0 + 1 == h ? 0 : y0 + 1;
    const uint32_t* r0 = image.texels + static_cast<size_t>(y0) * w;
    const uint32_t* r1 = image.texels + static_cast<size_t>(y1) * w;
    const uint32_t t00 = r0[x0], t10 = r0[x1], t01 = r1[x0], t11 = r1[x1];
    const uint32_t gx = std::min<uint32_t>(fx, 256), gy = std::min<uint32_t>(fy, 256);
    uint32_t out = 0;
    // Each channel, red then green then blue, gets two horizontal blends with weights summing to
    // 256 and then a vertical one. The total carries a factor of 65536, so adding 32768 and
    // shifting right by 16 rounds it back to a byte. With fx = 64, the top row is 3/4 of t00 and
    // 1/4 of t10.
    for (int shift = 16; shift >= 0; shift -= 8) {
        uint32_t top = (t00 >> shift & 0xFF) * (256 - gx) + (t10 >> shift & 0xFF) * gx;
        uint32_t bottom = (t01 >> shift & 0xFF) * (256 - gx) + (t11 >> shift & 0xFF) * gx;
        uint32_t value = (top * (256 - gy) + bottom * gy + 32768) >> 16;
        out |= value << shift;
    }
    return out;
}

// Draws rows [rowBegin, rowEnd) of one triangle, so bands can go to different threads. Both edges
// start at the first row's centre rather than at the triangle's top, and the exact quotient walk
// gives a band the same columns a full walk would.
void DrawTriangleRows(const Target& target, const TriangleRows& t, const SpanSetup& s, int rowBegin, int rowEnd) {
    const int32_t* X = t.X;
    const int32_t* Y = t.Y;
    EdgeWalk longEdge, shortEdge;
    const int64_t yc0 = 16 * static_cast<int64_t>(rowBegin) + 8;
    // The long edge 0–2 spans every row of the triangle.
    longEdge.Start(X[0], Y[0], X[2], Y[2], yc0);
    bool lower = yc0 >= Y[1];  // below the middle corner: the short edge is 1-2
    if (lower) shortEdge.Start(X[1], Y[1], X[2], Y[2], yc0);
    else shortEdge.Start(X[0], Y[0], X[1], Y[1], yc0);
    // Both edges step on every row, including rows that are skipped below as empty.
    for (int y = rowBegin; y < rowEnd; ++y, longEdge.Next(), shortEdge.Next()) {
        const int64_t yc = 16 * static_cast<int64_t>(y) + 8;
        // Crossing the middle corner restarts the short edge as 1–2 at this row's centre; the Next
        // in the loop header then carries on from there.
        if (!lower && yc >= Y[1]) {
            lower = true;
            shortEdge.Start(X[1], Y[1], X[2], Y[2], yc);
        }
        const int longX = static_cast<int>(longEdge.x), shortX = static_cast<int>(shortEdge.x);
        // midRight means the middle corner lies right of the long edge, so the long edge bounds
        // the left side. Spans are half-open, [left, right): a column belongs when its centre is
        // at or right of the left edge and left of the right edge.
        int left = t.midRight ? longX : shortX;
        int right = t.midRight ? shortX : longX;
        left = std::max(left, t.xMin);
        right = std::min(right, t.xMax);
        // Skips empty rows and rows that lie wholly outside the allowed columns.
        if (left >= right) continue;
        const int n = right - left;
        const bool opaque = s.alpha >= 255;
        // Only opaque spans write depth, so only they widen the dirty record that ClearRow relies
        // on.
        if (opaque) MarkDepth(target, y, left, right);
        // Planes are evaluated at the first pixel's centre, relative to the setup origin. Steps
        // along the row then use only the dx terms.
        const float px = static_cast<float>(left) + 0.5f - s.ox;
        const float py = static_cast<float>(y) + 0.5f - s.oy;
        uint32_t* c = target.color + y * target.colorStride + left;
        float* zb = target.depth + y * target.depthStride + left;
        // Translucent spans leave tags alone.
        uint32_t* tags = target.tags && opaque ? target.tags + y * target.tagStride + left : nullptr;
        const float z = s.z.a + s.z.dx * px + s.z.dy * py;

        if (!s.texture) {
            if (!s.gouraud) {
                if (opaque) SpanFlat(c, zb, n, z, s.z.dx, s.flat, tags, s.tag);
                else SpanFlatBlend(c, zb, n, z, s.z.dx, s.flat, s.alpha);
            } else {
                // Channels become 16.16 values scaled to 0..255. Adding 32768, half a unit, makes
                // the truncation in Clamp8 round to nearest.
                auto fixed = [&](const Plane& p) { return static_cast<int32_t>((p.a + p.dx * px + p.dy * py) * kFixedScale + 32768.0f); };
                const int32_t r = fixed(s.r), dr = static_cast<int32_t>(s.r.dx * kFixedScale);
                const int32_t g = fixed(s.g), dg = static_cast<int32_t>(s.g.dx * kFixedScale);
                const int32_t b = fixed(s.b), db = static_cast<int32_t>(s.b.dx * kFixedScale);
                if (opaque) SpanGouraud(c, zb, n, z, s.z.dx, r, dr, g, dg, b, db, tags, s.tag);
                else SpanGouraudBlend(c, zb, n, z, s.z.dx, r, dr, g, dg, b, db, s.alpha);
            }
            continue;
        }
        // Textured: u/w, v/w and 1/w are linear on the screen; u and v are not.
        float zz = z;
        float uw = s.uw.a + s.uw.dx * px + s.uw.dy * py;
        float vw = s.vw.a + s.vw.dx * px + s.vw.dy * py;
        float iw = s.iw.a + s.iw.dx * px + s.iw.dy * py;
        float r = 0, g = 0, b = 0;
        // Gouraud channels are floats in 0..255; otherwise the bytes of the flat colour are used.
        if (s.gouraud) {
            r = (s.r.a + s.r.dx * px + s.r.dy * py) * 255.0f;
            g = (s.g.a + s.g.dx * px + s.g.dy * py) * 255.0f;
            b = (s.b.a + s.b.dx * px + s.b.dy * py) * 255.0f;
        }
        const float dr = s.r.dx * 255.0f, dg = s.g.dx * 255.0f, db = s.b.dx * 255.0f;
        const uint32_t fr = s.flat >> 16 & 0xFF, fg = s.flat >> 8 & 0xFF, fb = s.flat & 0xFF;
        for (int i = 0; i < n; ++i, zz += s.z.dx, uw += s.uw.dx, vw += s.vw.dx, iw += s.iw.dx) {
            // Channels step before the depth test so they stay in step across pixels that fail it;
            // pixel 0 uses the starting values.
            if (s.gouraud && i) { r += dr; g += dg; b += db; }
            // Written as !(a < b) so that a NaN depth also fails.
            if (!(zz < zb[i])) continue;
            if (opaque) zb[i] = zz;
            if (tags) tags[i] = s.tag;
            // Perspective-correct mapping: dividing u/w and v/w by 1/w gives this pixel's u and v.
            const float w = 1.0f / iw;
            const uint32_t texel = SampleTexture(*s.texture, uw * w, vw * w, s.filter);
            uint32_t color;
            if (s.gouraud) {
                // Adds 0.5 and clamps before truncating, so each channel rounds to the nearest
                // value in 0..255.
                auto ch = [](float v) { return static_cast<uint32_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
                color = Modulate(texel, ch(r), ch(g), ch(b));
            } else {
                color = Modulate(texel, fr, fg, fb);
            }
            // Translucent pixels keep the stored depth and blend with what is already there.
            c[i] = opaque ? color : Blend(color, c[i], s.alpha);
        }
    }
}

// Splits the line into n = ceil(max(|dx|, |dy|)) equal steps and plots the n + 1 sample points t =
// i/n, both ends included. Each row or column the line crosses thus gets about one pixel.
void DrawLineRows(const Target& target, const float* x, const float* y, const float* z, uint32_t color0,
                  uint32_t color1, int xMin, int xMax, int rowBegin, int rowEnd, uint32_t alpha) {
    const float dx = x[1] - x[0], dy = y[1] - y[0], dz = z[1] - z[0];
    const int n = static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    int first = 0, last = n;
    // Limits i to samples near the band: t is found where y reaches rowBegin and rowEnd, then
    // widened by one sample on each side, and each sample is still checked exactly below. Example:
    // y from 0 to 100 (n = 100) with band [20, 40) gives ta = 0.2 and tb = 0.4, so i runs from 19
    // to 41.
    if (dy != 0 && n > 0) {
        float ta = (rowBegin - y[0]) / dy, tb = (rowEnd - y[0]) / dy;
        if (ta > tb) std::swap(ta, tb);
        first = std::max(0, static_cast<int>(std::floor(ta * n)) - 1);
        last = std::min(n, static_cast<int>(std::ceil(tb * n)) + 1);
    }
    const bool oneColour = color0 == color1;
    for (int i = first; i <= last; ++i) {
        // When n is 0 (a point), the single sample at t = 0 is plotted.
        const float t = n ? static_cast<float>(i) / n : 0.0f;
        const int py = FloorToInt(y[0] + dy * t);
        if (py < rowBegin || py >= rowEnd) continue;
        const int px = FloorToInt(x[0] + dx * t);
        if (px < xMin || px >= xMax) continue;
        const float pz = z[0] + dz * t;
        float& depth = target.depth[py * target.depthStride + px];
        // Strict depth test, as for triangles; NaN fails.
        if (!(pz < depth)) continue;
        // An opaque pixel marks its row dirty and writes depth; a translucent pixel blends without
        // writing depth.
        if (alpha >= 255) {
            MarkDepth(target, py, px, px + 1);
            depth = pz;
        }
        uint32_t color = color0;
        if (!oneColour) {
            color = 0;
            // Each channel interpolates separately and rounds: halfway between 0x00 and 0xFF gives
            // 0x80.
            for (int shift = 16; shift >= 0; shift -= 8) {
                float a = static_cast<float>(color0 >> shift & 0xFF), b = static_cast<float>(color1 >> shift & 0xFF);
                color |= static_cast<uint32_t>(a + (b - a) * t + 0.5f) << shift;
            }
        }
        uint32_t& out = target.color[py * target.colorStride + px];
        out = alpha >= 255 ? color : Blend(color, out, alpha);
    }
}

}  // namespace corvina::rm::raster
