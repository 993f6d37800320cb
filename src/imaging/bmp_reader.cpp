// Uncompressed BMP files into 32-bit bitmaps. Every field of the file is outside input:
// sizes are checked before anything is allocated, offsets before anything is read.
#include <bit>
#include <cstring>

#include "imaging/bmp.h"

namespace corvina::imaging {

namespace {

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionBitFields = 3;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// A channel of a bit-field pixel scaled to 8 bits, the low bits filled by repeating the high.
struct Channel {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        bits = std::countr_one(m >> shift);
        mask = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1) << shift;  // the lowest run only
    }
    uint32_t Get(uint32_t raw) const {
        if (bits == 0) return 0;
        uint32_t v = (raw & mask) >> shift;
        if (bits >= 8) return v >> (bits - 8);
        uint32_t out = 0;
        for (int filled = 0; filled < 8; filled += bits) out = out << bits | v;
        return (out >> ((8 + bits - 1) / bits * bits - 8)) & 0xFF;
    }
};

}  // namespace

Ref<dd::Surface> DecodeBmp(std::span<const uint8_t> data) {
    const size_t size = data.size();
    const uint8_t* d = data.data();
    if (size < 14 + 12 || d[0] != 'B' || d[1] != 'M') return nullptr;
    const uint32_t pixelOffset = Le32(d + 10);
    const uint32_t headerSize = Le32(d + 14);
    if (headerSize != 12 && (headerSize < 40 || headerSize > 124)) return nullptr;
    if (headerSize > size - 14) return nullptr;
    const uint8_t* h = d + 14;

    int64_t width, height;
    int bitCount;
    uint32_t compression = kCompressionNone, colorsUsed = 0;
    bool topDown = false;
    if (headerSize == 12) {  // the old core header: 16-bit sizes, 3-byte palette entries
        width = Le16(h + 4);
        height = Le16(h + 6);
        if (Le16(h + 8) != 1) return nullptr;
        bitCount = Le16(h + 10);
    } else {
        width = static_cast<int32_t>(Le32(h + 4));
        height = static_cast<int32_t>(Le32(h + 8));
        if (Le16(h + 12) != 1) return nullptr;
        bitCount = Le16(h + 14);
        compression = Le32(h + 16);
        colorsUsed = Le32(h + 32);
        if (height < 0) {
            topDown = true;
            height = -height;
        }
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return nullptr;
    if (width < 1 || height < 1 || width > dd::kMaxSurfaceSide || height > dd::kMaxSurfaceSide) return nullptr;
    if (compression != kCompressionNone && !(compression == kCompressionBitFields && (bitCount == 16 || bitCount == 32)))
        return nullptr;

    // Bit-field masks: in the header from the 52-byte version on, else just after it.
    uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    if (bitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    size_t tableOffset = 14 + headerSize;
    if (compression == kCompressionBitFields) {
        size_t at = headerSize >= 52 ? 14 + 40 : tableOffset;
        if (at + 12 > size) return nullptr;
        for (int i = 0; i < 3; ++i) masks[i] = Le32(d + at + 4 * i);
        if (headerSize < 52) tableOffset += 12;
    }

    // The palette: entries beyond the file's colour count are black.
    uint32_t palette[256] = {};
    if (bitCount <= 8) {
        const uint32_t maxColors = 1u << bitCount;
        const uint32_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
        const size_t entrySize = headerSize == 12 ? 3 : 4;
        if (tableOffset > size || count * entrySize > size - tableOffset) return nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = d + tableOffset + i * entrySize;
            palette[i] = static_cast<uint32_t>(e[2]) << 16 | static_cast<uint32_t>(e[1]) << 8 | e[0];
        }
    }

    const size_t rowSize = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    if (pixelOffset > size || rowSize * static_cast<size_t>(height) > size - pixelOffset) return nullptr;

    Ref<dd::Surface> bitmap = dd::Surface::Create(static_cast<int>(width), static_cast<int>(height), dd::kFormatXrgb32);
    if (!bitmap) return nullptr;
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = d + pixelOffset + static_cast<size_t>(row) * rowSize;
        const int y = static_cast<int>(topDown ? row : height - 1 - row);
        uint32_t* out = reinterpret_cast<uint32_t*>(bitmap->Row(y));
        for (int64_t x = 0; x < width; ++x) {
            uint32_t px;
            switch (bitCount) {
                case 1: px = palette[src[x >> 3] >> (7 - (x & 7)) & 1]; break;
                case 4: px = palette[src[x >> 1] >> (x & 1 ? 0 : 4) & 15]; break;
                case 8: px = palette[src[x]]; break;
                case 24: px = static_cast<uint32_t>(src[3 * x + 2]) << 16 | src[3 * x + 1] << 8 | src[3 * x]; break;
                case 16: {
                    uint32_t raw = Le16(src + 2 * x);
                    px = red.Get(raw) << 16 | green.Get(raw) << 8 | blue.Get(raw);
                    break;
                }
                default: {
                    uint32_t raw = Le32(src + 4 * x);
                    px = red.Get(raw) << 16 | green.Get(raw) << 8 | blue.Get(raw);
                    break;
                }
            }
            out[x] = px;
        }
    }
    return bitmap;
}

}  // namespace corvina::imaging
