/*
 * Checks Surface creation and pixel conversion. Each supported format maps an RGB value to the
 * expected raw pixel and back, and rows are padded to a multiple of four bytes. Create returns
 * nothing for a zero side, a side above kMaxSurfaceSide, or a format it does not support.
 */
#include <gtest/gtest.h>

#include "platform/dd/surface.h"

using namespace corvina::dd;

TEST(Surface, ColoursRoundTripThroughEveryFormat) {
    struct Case { PixelFormat format; uint32_t rgb; uint32_t raw; };
    const Case cases[] = {
        {kFormatRgb565, 0x0000FF, 0x001F}, {kFormatRgb565, 0xFFFFFF, 0xFFFF},
        {kFormatRgb555, 0xFF0000, 0x7C00}, {kFormatRgb24, 0x123456, 0x123456},
        {kFormatXrgb32, 0xABCDEF, 0xABCDEF},
    };
    for (const auto& c : cases) {
        auto s = Surface::Create(3, 2, c.format);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->RawFromRgb(c.rgb), c.raw);
        s->SetRaw(2, 1, c.raw);
        EXPECT_EQ(s->GetRgb(2, 1), c.rgb);
        EXPECT_EQ(s->Pitch() % 4, 0);
    }
}

TEST(Surface, RefusesSizesAndDepthsItCannotHold) {
    EXPECT_FALSE(Surface::Create(0, 5, kFormatRgb24));
    EXPECT_FALSE(Surface::Create(5, kMaxSurfaceSide + 1, kFormatRgb24));
    EXPECT_FALSE(Surface::Create(5, 5, PixelFormat{15, 0, 0, 0}));
}
