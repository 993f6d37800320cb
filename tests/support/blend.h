#pragma once
// The colour a translucent pixel should leave: each channel of `color` mixed with `old` by
// alpha / 255 and rounded to nearest, worked out in doubles apart from the renderer's
// integer arithmetic.
#include <cmath>
#include <cstdint>

namespace corvina::testing {

inline uint32_t Blended(uint32_t color, uint32_t old, int alpha) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double mix = ((color >> shift & 0xFF) * alpha + (old >> shift & 0xFF) * (255.0 - alpha)) / 255.0;
        out |= static_cast<uint32_t>(std::lround(mix)) << shift;
    }
    return out;
}

}  // namespace corvina::testing
