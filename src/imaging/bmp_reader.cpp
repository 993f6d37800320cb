// BMP files into 32-bit bitmaps. Every field of the file is outside input: sizes are
// checked before anything is allocated, offsets before anything is read, and run-length
// streams are clipped to the picture.
#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/bmp.h"
#include "platform/base/little_endian.h"

namespace corvina::imaging {

namespace {

constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCompressionBitFields = 3;

// Row-by-row run-length encoders spend at least two bytes on every 255 pixels, so a stream
// that declares far more pixels than that is a decompression bomb, refused before the
// picture is allocated. Small pictures are let through whatever their stream.
constexpr uint64_t kRlePixelsPerByte = 256;
constexpr uint64_t kRleFreePixels = 65536;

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

// Expands a 4- or 8-bit run-length stream into a bottom-up bitmap already filled with
// palette entry 0, which is what pixels skipped by a delta or an early end of line show.
// Runs and deltas that leave the picture are clipped; a stream that ends without its
// end-of-bitmap code leaves the rest of the picture as it is.
void ExpandRle(std::span<const uint8_t> stream, int bits, const uint32_t* palette, dd::Surface& bitmap) {
    const int64_t width = bitmap.Width(), height = bitmap.Height();
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    auto put = [&](uint32_t index) {
        if (x < width && y < height)
            reinterpret_cast<uint32_t*>(bitmap.Row(static_cast<int>(height - 1 - y)))[x] = palette[index];
        x = std::min(x + 1, width);  // past the right edge is all one place: off the picture
    };
    size_t pos = 0;
    while (y < height && stream.size() - pos >= 2) {
        const uint8_t count = stream[pos], value = stream[pos + 1];
        pos += 2;
        if (count > 0) {  // encoded run; a 4-bit run alternates the high and the low nibble
            for (int i = 0; i < count; ++i) put(bits == 8 ? value : (i & 1 ? value & 15 : value >> 4));
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return;
        } else if (value == 2) {  // delta: right and up
            if (stream.size() - pos < 2) return;
            x = std::min(x + stream[pos], width);
            y += stream[pos + 1];
            pos += 2;
        } else {  // absolute run of `value` indices, padded to a 16-bit boundary
            const size_t bytes = bits == 8 ? value : (value + 1u) / 2;
            const size_t available = std::min(bytes, stream.size() - pos);
            for (size_t i = 0; i < value; ++i) {
                const size_t at = bits == 8 ? i : i / 2;
                if (at >= available) break;
                put(bits == 8 ? stream[pos + at] : (i & 1 ? stream[pos + at] & 15 : stream[pos + at] >> 4));
            }
            pos += std::min((bytes + 1) / 2 * 2, stream.size() - pos);
        }
    }
}

}  // namespace

Ref<dd::Surface> DecodeBmp(std::span<const uint8_t> data) {
    const size_t size = data.size();
    const uint8_t* d = data.data();
    if (size < 14 + 12 || d[0] != 'B' || d[1] != 'M') return nullptr;
    const uint32_t pixelOffset = LoadLe32(d + 10);
    const uint32_t headerSize = LoadLe32(d + 14);
    if (headerSize != 12 && (headerSize < 40 || headerSize > 124)) return nullptr;
    if (headerSize > size - 14) return nullptr;
    const uint8_t* h = d + 14;

    int64_t width, height;
    int bitCount;
    uint32_t compression = kCompressionNone, colorsUsed = 0;
    bool topDown = false;
    if (headerSize == 12) {  // the old core header: 16-bit sizes, 3-byte palette entries
        width = LoadLe16(h + 4);
        height = LoadLe16(h + 6);
        if (LoadLe16(h + 8) != 1) return nullptr;
        bitCount = LoadLe16(h + 10);
    } else {
        width = static_cast<int32_t>(LoadLe32(h + 4));
        height = static_cast<int32_t>(LoadLe32(h + 8));
        if (LoadLe16(h + 12) != 1) return nullptr;
        bitCount = LoadLe16(h + 14);
        compression = LoadLe32(h + 16);
        colorsUsed = LoadLe32(h + 32);
        if (height < 0) {
            topDown = true;
            height = -height;
        }
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return nullptr;
    if (width < 1 || height < 1 || width > dd::kMaxSurfaceSide || height > dd::kMaxSurfaceSide) return nullptr;
    const bool rle = (compression == kCompressionRle8 && bitCount == 8) || (compression == kCompressionRle4 && bitCount == 4);
    if (compression != kCompressionNone && !rle &&
        !(compression == kCompressionBitFields && (bitCount == 16 || bitCount == 32)))
        return nullptr;
    if (rle && topDown) return nullptr;  // run-length pictures are bottom-up only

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
        for (int i = 0; i < 3; ++i) masks[i] = LoadLe32(d + at + 4 * i);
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

    if (pixelOffset > size) return nullptr;
    if (rle) {
        const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        if (pixels > kRleFreePixels + kRlePixelsPerByte * (size - pixelOffset)) return nullptr;
        Ref<dd::Surface> bitmap = dd::Surface::Create(static_cast<int>(width), static_cast<int>(height), dd::kFormatXrgb32);
        if (!bitmap) return nullptr;
        for (int y = 0; y < bitmap->Height(); ++y) std::fill_n(reinterpret_cast<uint32_t*>(bitmap->Row(y)), width, palette[0]);
        ExpandRle(data.subspan(pixelOffset), bitCount, palette, *bitmap);
        return bitmap;
    }
    const size_t rowSize = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    if (rowSize * static_cast<size_t>(height) > size - pixelOffset) return nullptr;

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
                    uint32_t raw = LoadLe16(src + 2 * x);
                    px = red.Get(raw) << 16 | green.Get(raw) << 8 | blue.Get(raw);
                    break;
                }
                default: {
                    uint32_t raw = LoadLe32(src + 4 * x);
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
