/*
 * Keeps pixels in one zeroed block with rows at a pitch rounded up to four bytes. GetRaw and
 * SetRaw move the bytes of one pixel, low byte first, with no bounds checks. Conversion to and
 * from 0x00RRGGBB goes through the format's masks via ToMask and FromMask for 16-, 24- and 32-bit
 * formats. For 8-bit formats it goes through the 256-entry palette, where RawFromRgb searches for
 * the nearest entry.
 */
#include "platform/dd/surface.h"

#include <sys/mman.h>

#include <bit>
#include <cstring>
#include <new>

namespace corvina::dd {

namespace {

// Scales an 8-bit channel into a mask's bits, and back (replicating the top bits so
// that full intensity stays full).
uint32_t ToMask(uint32_t value8, uint32_t mask) {
    if (mask == 0) return 0;
    // Example: a 5-bit mask keeps the top 5 bits of the channel, so 255 becomes 31; a mask wider
    // than 8 bits shifts the channel up instead.
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint32_t v = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return (v << shift) & mask;
}

uint32_t FromMask(uint32_t raw, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int bits = std::popcount(mask);
    uint32_t v = (raw & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    uint32_t out = 0;
    // A narrow field is repeated until at least 8 bits are filled, and the top 8 are kept. For a
    // 5-bit field, 31 becomes 1111111111, shifted right by 2 to give 255, while 16 becomes 132.
    for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | v;
    return (out >> ((8 + bits - 1) / bits * bits - 8)) & 0xFF;
}

// Pixels of a large surface live in huge pages: a freshly made 12-megapixel picture
// otherwise spends more time taking page faults than being drawn or decoded.
constexpr size_t kHugePage = size_t{2} << 20;

uint8_t* AllocatePixels(size_t bytes) {
    void* p = nullptr;
    // Only blocks of at least two huge pages (4 MiB) take the aligned path. aligned_alloc needs a
    // size that is a multiple of the alignment, hence the rounding.
    if (bytes >= 2 * kHugePage) {
        size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        p = std::aligned_alloc(kHugePage, rounded);
        if (p) madvise(p, rounded, MADV_HUGEPAGE);  // a hint; refused, the pages stay small
    } else {
        p = std::malloc(bytes);
    }
    // Both paths throw bad_alloc rather than return null. The memset gives every new surface zero
    // pixels; it clears only the requested bytes, not the rounding.
    if (!p) throw std::bad_alloc();
    std::memset(p, 0, bytes);
    return static_cast<uint8_t*>(p);
}

}  // namespace

Ref<Surface> Surface::Create(int width, int height, const PixelFormat& format) {
    if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
    if (format.bitCount != 8 && format.bitCount != 16 && format.bitCount != 24 && format.bitCount != 32)
        return nullptr;
    return Ref<Surface>(new Surface(width, height, format));
}

// Example: 3 pixels of 24 bits need 9 bytes, rounded up to 12. With sides capped at 16384, the
// pitch stays within int, and the block size is computed in size_t.
Surface::Surface(int width, int height, const PixelFormat& format)
    : m_width(width), m_height(height), m_pitch((width * format.BytesPerPixel() + 3) & ~3), m_format(format),
      m_pixels(AllocatePixels(static_cast<size_t>(m_pitch) * height)) {}

uint32_t Surface::GetRaw(int x, int y) const {
    const uint8_t* p = Row(y) + x * m_format.BytesPerPixel();
    switch (m_format.bitCount) {
        case 8: return p[0];
        case 16: return static_cast<uint32_t>(p[0] | p[1] << 8);
        case 24: return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
        default: { uint32_t v; std::memcpy(&v, p, 4); return v; }
    }
}

void Surface::SetRaw(int x, int y, uint32_t raw) {
    uint8_t* p = Row(y) + x * m_format.BytesPerPixel();
    switch (m_format.bitCount) {
        case 8: p[0] = static_cast<uint8_t>(raw); break;
        case 16: p[0] = static_cast<uint8_t>(raw); p[1] = static_cast<uint8_t>(raw >> 8); break;
        case 24:
            p[0] = static_cast<uint8_t>(raw); p[1] = static_cast<uint8_t>(raw >> 8);
            p[2] = static_cast<uint8_t>(raw >> 16);
            break;
        default: std::memcpy(p, &raw, 4); break;
    }
}

uint32_t Surface::GetRgb(int x, int y) const {
    uint32_t raw = GetRaw(x, y);
    // Only the low byte of the raw value picks the palette entry, and the entry's top byte is
    // dropped.
    if (m_format.IsPalettized()) return m_palette[raw & 0xFF] & 0xFFFFFF;
    return FromMask(raw, m_format.rMask) << 16 | FromMask(raw, m_format.gMask) << 8 | FromMask(raw, m_format.bMask);
}

uint32_t Surface::RawFromRgb(uint32_t rgb) const {
    uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (!m_format.IsPalettized())
        return ToMask(r, m_format.rMask) | ToMask(g, m_format.gMask) | ToMask(b, m_format.bMask);
    // Finds the nearest entry by squared distance over all 256 entries. On a tie the lowest index
    // wins, because only a strictly smaller distance replaces the current best.
    uint32_t best = 0, bestDistance = UINT32_MAX;
    for (uint32_t i = 0; i < 256; ++i) {
        int dr = static_cast<int>((m_palette[i] >> 16) & 0xFF) - static_cast<int>(r);
        int dg = static_cast<int>((m_palette[i] >> 8) & 0xFF) - static_cast<int>(g);
        int db = static_cast<int>(m_palette[i] & 0xFF) - static_cast<int>(b);
        uint32_t d = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
        if (d < bestDistance) { bestDistance = d; best = i; }
    }
    return best;
}

}  // namespace corvina::dd
