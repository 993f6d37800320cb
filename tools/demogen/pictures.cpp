/*
 * Draws the generator's pictures from formulas and encodes them. Each colour is computed as
 * doubles in 0..1 from pixel-centre coordinates u, v, and Image::Set clamps and rounds it into the
 * top-down RGB bytes. Eyes are supersampled 4×4 per pixel. The sky background uses a hashed value
 * noise, so every run draws the same picture. EncodeBmp lays the pixels out as a 24-bit bottom-up
 * BMP with padded rows, and EncodeJpeg compresses them through libjpeg into a memory buffer.
 */
#include "pictures.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace corvina::demogen {

namespace {

// Clamps to 0..1, then rounds to nearest: 0.5 becomes 128, and anything at or above 1 becomes 255.
uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// Hermite smoothstep: 0 at or before edge0, 1 at or past edge1, eased in between. edge0 may exceed
// edge1 to reverse the ramp. For example, Smooth(0.7, 0.2, v) gives 1 for v ≤ 0.2 and 0 for v ≥
// 0.7.
double Smooth(double edge0, double edge1, double x) {
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Plain linear blend with t unclamped: t = 0 gives a, t = 1 gives b, and values outside that range
// extrapolate.
Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Deterministic value noise: the same picture on every machine and every run.
double Hash(int x, int y, int seed) {
    // The arithmetic is done in uint32_t, so multiplication wraps modulo 2^32 and negative
    // coordinates hash just as well as positive ones; only the low 16 bits are kept, scaled to
    // 0..1.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}

// Bilinear blend of the four surrounding lattice hashes with smoothstep weights, so at integer
// points the result equals Hash exactly; floor keeps cells one unit wide across negative
// coordinates too.
double Noise(double x, double y, int seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    double fx = x - xi, fy = y - yi;
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed), c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Four octaves, each doubling the frequency, halving the weight and using its own seed; the
// weights sum to 0.9375, so the result stays within 0..0.9375.
double Fractal(double x, double y, int seed) {
    double v = 0, amp = 0.5;
    for (int o = 0; o < 4; ++o, x *= 2, y *= 2, amp *= 0.5) v += amp * Noise(x, y, seed + o);
    return v;
}

Colour EyeColour(const EyeStyle& s, double u, double v) {
    double dx = u - 0.5, dy = v - 0.5;
    double d = std::sqrt(dx * dx + dy * dy) * 2;  // 1 at the rim of the eye disc
    double angle = std::atan2(dy, dx);
    Colour sclera = Mix({1.0, 1.0, 1.0}, {0.9, 0.89, 0.9}, Smooth(0.85, 1.0, d));
    const double iris = 0.62, pupil = 0.27;
    if (d > iris + 0.02) return sclera;
    // 23 radial streaks around the iris, their phase wobbled by a slower sine so they are not
    // evenly spaced.
    double streak = 0.5 + 0.5 * std::sin(angle * 23.0 + std::sin(angle * 7.0) * 2.0);
    Colour deep{s.iris.r * 0.35, s.iris.g * 0.35, s.iris.b * 0.35};
    Colour c = Mix(s.iris, deep, Smooth(pupil, iris, d) * 0.8);
    c = Mix(c, {c.r * 1.25, c.g * 1.25, c.b * 1.25}, streak * 0.25 * Smooth(pupil, pupil + 0.1, d));
    // -dy is positive only in the upper half (rows run top-down), so the shadow reaches at most
    // half strength at the top of the iris and is absent below the centre.
    c = Mix(c, deep, Smooth(0.0, 0.6, -dy * 2) * 0.5);  // the upper lid's shadow
    // Within the pupil radius the colour is near-black, easing back to the iris colour over the
    // last 0.04 of radius so the pupil edge is soft.
    if (d < pupil) c = Mix({0.04, 0.03, 0.05}, c, Smooth(pupil - 0.04, pupil, d));
    c = Mix(c, {0.1, 0.08, 0.1}, Smooth(iris - 0.06, iris, d));
    c = Mix(c, sclera, Smooth(iris, iris + 0.02, d));
    // Catch lights, upper left and a small one lower right.
    auto spot = [&](double cx, double cy, double r) {
        double e = std::sqrt((u - cx) * (u - cx) + (v - cy) * (v - cy));
        return 1 - Smooth(r * 0.7, r, e);
    };
    // The stronger of the two catch lights is used rather than their sum, so where they overlap
    // they do not brighten past either one.
    c = Mix(c, {1, 1, 1}, std::max(spot(0.38, 0.36, 0.09), spot(0.62, 0.63, 0.04)));
    return c;
}

}  // namespace

void Image::Set(int x, int y, double r, double g, double b) {
    // Row-major, 3 bytes a pixel; there is no bounds check, so x and y must lie inside the image.
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    rgb[i] = Byte(r), rgb[i + 1] = Byte(g), rgb[i + 2] = Byte(b);
}

Image DrawEye(const EyeStyle& style, int size) {
    Image img(size, size);
    // 16 samples per pixel, taken at the centres of a 4×4 sub-grid and averaged, which smooths the
    // edges of the iris and pupil circles.
    const int ss = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Colour sum{0, 0, 0};
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    Colour c = EyeColour(style, (x + (sx + 0.5) / ss) / size, (y + (sy + 0.5) / ss) / size);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            img.Set(x, y, sum.r / (ss * ss), sum.g / (ss * ss), sum.b / (ss * ss));
        }
    return img;
}

Image DrawBackground(int kind, int width, int height) {
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double u = (x + 0.5) / width, v = (y + 0.5) / height;
            Colour c{};
            if (kind == 0) {
                // Sky with clouds over rolling hills.
                c = Mix({0.36, 0.58, 0.92}, {0.82, 0.9, 0.98}, std::pow(v / 0.7, 1.3));
                double cloud = Smooth(0.55, 0.8, Fractal(u * 5, v * 9, 11));
                c = Mix(c, {1, 1, 1}, cloud * Smooth(0.7, 0.2, v));
                double hill1 = 0.68 + 0.05 * std::sin(u * 7.0 + 1.0) + 0.02 * std::sin(u * 17.0);
                double hill2 = 0.78 + 0.04 * std::sin(u * 5.0 + 3.0);
                // Below each hill line the sky is replaced outright; the nearer hill2 is painted
                // second, so it overlaps hill1.
                if (v > hill1) c = Mix({0.45, 0.68, 0.42}, {0.35, 0.55, 0.34}, Fractal(u * 20, v * 20, 5) * 0.6);
                if (v > hill2) c = Mix({0.42, 0.7, 0.3}, {0.3, 0.52, 0.22}, (v - hill2) * 3 + Fractal(u * 30, v * 30, 7) * 0.3);
            } else if (kind == 1) {
                // Photo studio: a lit backdrop fading into the floor.
                double dx = u - 0.5, dy = v - 0.45;
                double glow = std::exp(-(dx * dx * 3 + dy * dy * 4));
                c = Mix({0.22, 0.26, 0.34}, {0.86, 0.88, 0.92}, glow);
                double floor = Smooth(0.7, 0.85, v);
                c = Mix(c, Mix({0.62, 0.62, 0.66}, {0.38, 0.38, 0.42}, v), floor * 0.6);
            } else {
                // A room: warm wall with a window light, chequered floor in perspective.
                double horizon = 0.62;
                if (v < horizon) {
                    c = Mix({0.93, 0.86, 0.74}, {0.78, 0.66, 0.52}, v / horizon);
                    double wx = std::abs(u - 0.7), wy = std::abs(v - 0.3);
                    if (wx < 0.12 && wy < 0.18) {
                        bool bar = std::abs(u - 0.7) < 0.006 || std::abs(v - 0.3) < 0.006;
                        c = bar ? Colour{0.95, 0.95, 0.95} : Mix({0.7, 0.85, 1.0}, {0.95, 0.98, 1.0}, v * 2);
                    }
                    // A 0.03-tall skirting band runs just above the horizon, over any window
                    // light.
                    if (v > horizon - 0.03) c = {0.55, 0.4, 0.28};
                } else {
                    // depth rises toward the horizon: 50 at v = 0.62 and 2.5 at v = 1, so tiles
                    // shrink as they recede; the 0.02 keeps the divisor above zero.
                    double depth = 1.0 / (v - horizon + 0.02);
                    double fx = (u - 0.5) * depth * 1.2, fz = depth * 0.5;
                    // The parity of the integer tile cell picks the light or dark tile; floor
                    // keeps cells to the left of centre the same size as those to the right.
                    bool odd = (static_cast<int>(std::floor(fx)) + static_cast<int>(std::floor(fz))) & 1;
                    Colour tile = odd ? Colour{0.82, 0.78, 0.7} : Colour{0.5, 0.36, 0.26};
                    // Tiles keep full contrast up to depth 8 and are wholly the flat colour from
                    // depth 40, near the horizon.
                    c = Mix(tile, {0.7, 0.62, 0.55}, Smooth(8, 40, depth));
                }
            }
            img.Set(x, y, c.r, c.g, c.b);
        }
    return img;
}

Bytes EncodeBmp(const Image& image) {
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const uint32_t stride = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    const uint32_t dataSize = stride * static_cast<uint32_t>(image.height);
    // 14-byte file header plus 40-byte info header makes 54. The zero fill leaves compression at 0
    // (uncompressed) and the palette counts at 0.
    Bytes out(54 + dataSize, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B', out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(image.width));
    put32(22, static_cast<uint32_t>(image.height));
    // One plane, 24 bits a pixel.
    out[26] = 1;
    out[28] = 24;
    put32(34, dataSize);
    // 2835 pixels per metre is about 72 dpi, written for both axes.
    put32(38, 2835), put32(42, 2835);
    for (int y = 0; y < image.height; ++y) {  // bottom-up rows of blue, green, red
        // A positive height means rows are stored bottom-up, so output row y takes source row
        // height-1-y; the bytes within each pixel are swapped from RGB to BGR.
        const uint8_t* src = &image.rgb[static_cast<size_t>(image.height - 1 - y) * image.width * 3];
        uint8_t* dst = &out[54 + static_cast<size_t>(y) * stride];
        for (int x = 0; x < image.width; ++x) {
            dst[x * 3] = src[x * 3 + 2];
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3];
        }
    }
    return out;
}

Bytes EncodeJpeg(const Image& image, int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    // libjpeg's standard error manager ends the process on a fatal error instead of returning, so
    // this function has no failure result.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows the output buffer itself; it is copied out and then released
    // with free after the compressor is destroyed.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Must run after in_color_space is set, since jpeg_set_defaults chooses its settings from it.
    jpeg_set_defaults(&cinfo);  // baseline Huffman, JFIF header, 4:2:0
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;  // the same bytes on every machine
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is non-const, but the compressor only reads the rows.
        JSAMPROW row = const_cast<JSAMPROW>(&image.rgb[static_cast<size_t>(cinfo.next_scanline) * image.width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

}  // namespace corvina::demogen
