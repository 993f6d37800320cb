#pragma once
// Baseline JFIF decoder into surfaces of the display's pixel format.
#include <cstdint>
#include <span>

#include "platform/base/ref.h"
#include "platform/dd/surface.h"

namespace corvina::imaging {

// Decodes baseline sequential Huffman-coded JPEG (T.81 process 1) with one or three
// components. The result has the picture's size and `display`'s format: 8 bits index the
// 6 x 6 x 6 colour cube (dithered), 16 bits are built with display's masks, 24 and 32 bits
// hold B, G, R (and 0). Null for anything else: data that does not begin FF D8 FF E0,
// other coding processes, damaged or truncated data. Never reads outside `data`.
[[nodiscard]] Ref<dd::Surface> DecodeJpeg(std::span<const uint8_t> data, const dd::PixelFormat& display);

// 8-bit displays keep a 6 x 6 x 6 colour cube in their palette, starting at this entry;
// level i of a channel is 51 * i.
inline constexpr int kCubeFirstEntry = 10;
void SetCubePalette(dd::Surface& surface);

}  // namespace corvina::imaging
