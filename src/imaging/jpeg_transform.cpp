// The decoder's arithmetic: the integer inverse transform and the colour conversion into
// the display's pixels. Sums are taken modulo 2^32 (unsigned), as 32-bit registers take
// them, so that hostile coefficients wrap instead of overflowing; any evaluation order then
// gives the same bits.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/jpeg.h"
#include "imaging/jpeg_internal.h"

namespace corvina::imaging::jpeg {

namespace {

using U32x8 = uint32_t __attribute__((vector_size(32)));
using I32x8 = int32_t __attribute__((vector_size(32)));
using I16x8 = int16_t __attribute__((vector_size(16)));

std::array<std::array<int32_t, 8>, 8> MakeBasis() {
    std::array<std::array<int32_t, 8>, 8> t{};
    const double pi = 16 * 0.19634954084375;
    for (int x = 0; x < 8; ++x) {
        t[0][x] = 362;  // 1024 / sqrt(8), truncated
        for (int u = 1; u < 8; ++u)
            t[u][x] = static_cast<int32_t>(512 * std::cos((2 * x + 1) * u * pi / 16));
    }
    return t;
}

struct VectorBasis {
    U32x8 rows[8];         // rows[u] = T[u][0..7]
    uint32_t at[8][8];     // at[v][y] = T[v][y]
    bool mirrored;         // T[v][7 - y] == (-1)^v T[v][y] for all v, y
};

const VectorBasis& Basis() {
    static const VectorBasis basis = [] {
        VectorBasis b{};
        const auto& t = TransformBasis();
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x) {
                b.rows[u][x] = static_cast<uint32_t>(t[u][x]);
                b.at[u][x] = static_cast<uint32_t>(t[u][x]);
            }
        b.mirrored = true;
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x) b.mirrored &= t[u][7 - x] == (u & 1 ? -t[u][x] : t[u][x]);
        return b;
    }();
    return basis;
}

// T.81 A.3.3 in two passes: along each row of frequencies, then down the columns.
__attribute__((target_clones("avx2", "default")))
void TransformGeneral(const int32_t* coef, unsigned rowMask, int16_t* out, const VectorBasis& basis) {
    U32x8 t[8];
    int rows[8];
    int rowCount = 0;
    for (int v = 0; v < 8; ++v) {
        if (!(rowMask >> v & 1)) continue;
        const int32_t* f = coef + v * 8;
        U32x8 acc = basis.rows[0] * static_cast<uint32_t>(f[0]);
        for (int u = 1; u < 8; ++u) acc += basis.rows[u] * static_cast<uint32_t>(f[u]);
        t[rowCount] = acc;
        rows[rowCount++] = v;
    }
    auto store = [out](int y, const U32x8& acc) {
        I32x8 s = ((I32x8)acc >> 20) + 128;
        I16x8 s16 = __builtin_convertvector(s, I16x8);
        std::memcpy(out + y * 8, &s16, sizeof s16);
    };
    if (!basis.mirrored) {
        for (int y = 0; y < 8; ++y) {
            U32x8 acc = {};
            for (int i = 0; i < rowCount; ++i) acc += t[i] * basis.at[rows[i]][y];
            store(y, acc);
        }
        return;
    }
    // Row v of the basis is mirrored with the sign (-1)^v, so rows y and 7 - y share their
    // products: the even frequencies add to both, the odd ones add to one and subtract from
    // the other. Modulo 2^32 this is the same sum.
    for (int y = 0; y < 4; ++y) {
        U32x8 even = {}, odd = {};
        for (int i = 0; i < rowCount; ++i) {
            U32x8 p = t[i] * basis.at[rows[i]][y];
            if (rows[i] & 1) odd += p;
            else even += p;
        }
        store(y, even + odd);
        store(7 - y, even - odd);
    }
}

}  // namespace

const std::array<std::array<int32_t, 8>, 8>& TransformBasis() {
    static const auto basis = MakeBasis();
    return basis;
}

void TransformBlock(const int32_t* coef, unsigned rowMask, int16_t* out) {
    if (rowMask <= 1) {
        bool dcOnly = true;
        for (int u = 1; u < 8 && dcOnly; ++u) dcOnly = coef[u] == 0;
        if (dcOnly) {
            // Only the DC term: every sample is the same.
            uint32_t sum = 362u * 362u * static_cast<uint32_t>(coef[0]);
            int16_t s = static_cast<int16_t>((static_cast<int32_t>(sum) >> 20) + 128);
            std::fill(out, out + 64, s);
            return;
        }
    }
    TransformGeneral(coef, rowMask, out, Basis());
}

PixelOutput MakePixelOutput(const dd::PixelFormat& display) {
    PixelOutput output;
    output.bitCount = display.bitCount;
    const uint32_t masks[3] = {display.rMask & 0xFFFF, display.gMask & 0xFFFF, display.bMask & 0xFFFF};
    std::array<uint16_t, 256>* tables[3] = {&output.red, &output.green, &output.blue};
    for (int c = 0; c < 3; ++c) {
        // The shift puts the top of an 8-bit value just below the top of the mask's lowest
        // run of set bits.
        int bit = 0;
        while (bit < 16 && !(masks[c] >> bit & 1)) ++bit;
        while (bit < 16 && (masks[c] >> bit & 1)) ++bit;
        int shift = bit - 8;
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = shift > 0 ? i << shift : i >> -shift;
            (*tables[c])[i] = static_cast<uint16_t>(v & masks[c]);
        }
    }
    return output;
}

namespace {

constexpr int kDither[4][4] = {{-21, 10, -16, 4}, {19, -4, 13, -10}, {-13, 1, -19, 7}, {16, -7, 21, -1}};

// Cube level of a dithered channel value c in -21..276, indexed by c + 21.
struct CubeLevels {
    uint8_t level[298];
    CubeLevels() {
        for (int c = -21; c <= 276; ++c)
            level[c + 21] = static_cast<uint8_t>(c <= 25 ? 0 : c >= 230 ? 5 : (4 * c - 100) / 204 + 1);
    }
};
const CubeLevels kCube;

inline int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

struct Rgb {
    int r, g, b;
};

// Y, Cb, Cr to R, G, B with multipliers scaled by 65536 (T.871 section 7).
inline Rgb YccToRgb(int y, int cb, int cr) {
    cb -= 128;
    cr -= 128;
    int base = 65536 * y;
    return {Clamp255((base + 91881 * cr) >> 16), Clamp255((base - 22551 * cb - 46786 * cr) >> 16),
            Clamp255((base + 116117 * cb) >> 16)};
}

__attribute__((target_clones("avx2", "default")))
void ConvertRow32(const int16_t* y, const int16_t* cb, const int16_t* cr, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        Rgb c = YccToRgb(y[x], cb[x], cr[x]);
        uint32_t px = static_cast<uint32_t>(c.b | c.g << 8 | c.r << 16);
        std::memcpy(out + 4 * x, &px, 4);
    }
}

__attribute__((target_clones("avx2", "default")))
void ConvertGrey32(const int16_t* y, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        uint32_t v = static_cast<uint32_t>(Clamp255(y[x]));
        uint32_t px = v | v << 8 | v << 16;
        std::memcpy(out + 4 * x, &px, 4);
    }
}

}  // namespace

uint8_t DitheredCubeIndex(int r, int g, int b, int x, int y) {
    int d = kDither[y & 3][x & 3] + 21;
    return static_cast<uint8_t>(36 * kCube.level[r + d] + 6 * kCube.level[g + d] + kCube.level[b + d] +
                                kCubeFirstEntry);
}

void ConvertRow(const int16_t* y, const int16_t* cb, const int16_t* cr, int width, int row, uint8_t* out,
                const PixelOutput& output) {
    // A greyscale picture has no colour planes: its pixels are grey (R = G = B = Y).
    auto pixel = [&](int x) {
        if (!cb) {
            int v = Clamp255(y[x]);
            return Rgb{v, v, v};
        }
        return YccToRgb(y[x], cb[x], cr[x]);
    };
    switch (output.bitCount) {
        case 32:
            if (cb) ConvertRow32(y, cb, cr, width, out);
            else ConvertGrey32(y, width, out);
            break;
        case 24:
            for (int x = 0; x < width; ++x) {
                Rgb c = pixel(x);
                out[3 * x] = static_cast<uint8_t>(c.b);
                out[3 * x + 1] = static_cast<uint8_t>(c.g);
                out[3 * x + 2] = static_cast<uint8_t>(c.r);
            }
            break;
        case 16:
            for (int x = 0; x < width; ++x) {
                Rgb c = pixel(x);
                uint16_t v = output.red[c.r] | output.green[c.g] | output.blue[c.b];
                std::memcpy(out + 2 * x, &v, 2);
            }
            break;
        case 8:
            for (int x = 0; x < width; ++x) {
                Rgb c = pixel(x);
                out[x] = DitheredCubeIndex(c.r, c.g, c.b, x, row);
            }
            break;
        default: break;
    }
}

}  // namespace corvina::imaging::jpeg

namespace corvina::imaging {

void SetCubePalette(dd::Surface& surface) {
    auto& palette = surface.Palette();
    for (uint32_t r = 0; r < 6; ++r)
        for (uint32_t g = 0; g < 6; ++g)
            for (uint32_t b = 0; b < 6; ++b)
                palette[kCubeFirstEntry + 36 * r + 6 * g + b] = (51 * r) << 16 | (51 * g) << 8 | 51 * b;
}

}  // namespace corvina::imaging
