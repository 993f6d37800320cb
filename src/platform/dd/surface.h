#pragma once
// Pixel surfaces: width, height, pitch and a pixel format of 8, 16, 24 or 32 bits with
// masks. System memory only; the GUI presents a surface by copying it into a window.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "platform/base/ref.h"

namespace corvina::dd {

struct PixelFormat {
    int bitCount = 32;       // 8, 16, 24 or 32
    uint32_t rMask = 0x00FF0000;
    uint32_t gMask = 0x0000FF00;
    uint32_t bMask = 0x000000FF;
    // 8 bits: palette indices; the colours live in the surface's palette.
    bool IsPalettized() const { return bitCount == 8; }
    int BytesPerPixel() const { return (bitCount + 7) / 8; }
    friend bool operator==(const PixelFormat&, const PixelFormat&) = default;
};

inline constexpr PixelFormat kFormatPal8{8, 0, 0, 0};
inline constexpr PixelFormat kFormatRgb555{16, 0x7C00, 0x03E0, 0x001F};
inline constexpr PixelFormat kFormatRgb565{16, 0xF800, 0x07E0, 0x001F};
inline constexpr PixelFormat kFormatRgb24{24, 0xFF0000, 0x00FF00, 0x0000FF};  // bytes B, G, R
inline constexpr PixelFormat kFormatXrgb32{32, 0xFF0000, 0x00FF00, 0x0000FF};  // bytes B, G, R, X

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest side a surface may have; guards every size computation against overflow.
inline constexpr int kMaxSurfaceSide = 16384;

// What a lock hands out: the top-left pixel, the bytes per row and the format.
struct LockedSurface {
    uint8_t* bits = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
    PixelFormat format;
};

class Surface : public RefCountedBase {
public:
    // Null when a side is not in 1..kMaxSurfaceSide or the format is not one of the four depths.
    static Ref<Surface> Create(int width, int height, const PixelFormat& format);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Pitch() const { return m_pitch; }  // bytes per row, a multiple of 4
    const PixelFormat& Format() const { return m_format; }
    Rect Bounds() const { return {0, 0, m_width, m_height}; }

    // The top-left pixel; rows follow each other at Pitch() bytes.
    uint8_t* Pixels() { return m_pixels.get(); }
    const uint8_t* Pixels() const { return m_pixels.get(); }
    uint8_t* Row(int y) { return m_pixels.get() + static_cast<size_t>(y) * m_pitch; }
    const uint8_t* Row(int y) const { return m_pixels.get() + static_cast<size_t>(y) * m_pitch; }

    // 8-bit surfaces: 256 entries of 0x00RRGGBB.
    std::array<uint32_t, 256>& Palette() { return m_palette; }
    const std::array<uint32_t, 256>& Palette() const { return m_palette; }

    // System-memory surfaces never move and are never lost: a lock always succeeds and
    // unlocking has nothing to do; they are kept for code written in lock/unlock pairs.
    LockedSurface Lock() { return {Pixels(), m_pitch, m_width, m_height, m_format}; }
    void Unlock() {}

    // Raw pixel value at (x, y), and its colour as 0x00RRGGBB through the masks or palette.
    uint32_t GetRaw(int x, int y) const;
    void SetRaw(int x, int y, uint32_t raw);
    uint32_t GetRgb(int x, int y) const;
    // The raw value of an 0x00RRGGBB colour: through the masks, or the nearest palette entry.
    uint32_t RawFromRgb(uint32_t rgb) const;

private:
    Surface(int width, int height, const PixelFormat& format);
    int m_width, m_height, m_pitch;
    PixelFormat m_format;
    struct FreeDeleter { void operator()(uint8_t* p) const { std::free(p); } };
    std::unique_ptr<uint8_t[], FreeDeleter> m_pixels;
    std::array<uint32_t, 256> m_palette{};
};

}  // namespace corvina::dd
