/*
 * Tests the 2D drawing layer on in-memory surfaces. They cover pitch and pixel order under Lock,
 * clipped fills, stretched copies that average when shrinking and interpolate when enlarging, and
 * format conversion. They also cover colour matching, the segment clipping shared by the line
 * drawers, pen widths, outlines and raster-op blits. Make creates a surface and fills it with a
 * colour converted to that format's raw value.
 */
#include <gtest/gtest.h>

#include "platform/base/clip_segment.h"
#include "platform/dd/draw.h"

namespace corvina::dd {
namespace {

Ref<Surface> Make(int w, int h, const PixelFormat& f, uint32_t rgb = 0) {
    Ref<Surface> s = Surface::Create(w, h, f);
    FillRect(*s, s->Bounds(), s->RawFromRgb(rgb));
    return s;
}

TEST(Surface, LockGivesPitchPixelsAndMasks) {
    auto s = Surface::Create(5, 2, kFormatRgb24);
    LockedSurface lock = s->Lock();
    // 5 pixels of 3 bytes make 15 bytes, rounded up to 16.
    EXPECT_EQ(lock.pitch, 16);  // 15 bytes rounded up to a multiple of 4
    EXPECT_EQ(lock.format.rMask, 0xFF0000u);
    // Row 1 starts at pitch and pixel 1 at byte 3, and its first byte is blue, as GetRgb shows.
    lock.bits[lock.pitch + 3] = 0xFF;  // blue of pixel (1, 1)
    s->Unlock();
    EXPECT_EQ(s->GetRgb(1, 1), 0x0000FFu);
}

TEST(FillRect, ClipsToTheSurfaceAndWritesTheRawValue) {
    auto s = Make(4, 3, kFormatRgb565);
    // Rectangles are left, top, right, bottom with right and bottom exclusive. Here left -5 clips
    // to 0 and bottom 99 clips to 3. In 565, 0x001F is full blue, which reads back as 0x0000FF.
    FillRect(*s, {-5, 1, 2, 99}, 0x001F);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(s->GetRgb(x, y), (y >= 1 && x < 2) ? 0x0000FFu : 0u) << x << "," << y;
}

TEST(StretchCopy, ShrinkingAveragesTheCoveredArea) {
    auto src = Make(4, 2, kFormatXrgb32);
    // Left half: columns 0..1 are 0 and 200; right half 100 and 100.
    for (int y = 0; y < 2; ++y) {
        src->SetRaw(0, y, 0x000000); src->SetRaw(1, y, 0xC8C8C8);
        src->SetRaw(2, y, 0x646464); src->SetRaw(3, y, 0x646464);
    }
    auto dst = Make(2, 1, kFormatXrgb32, 0xFF0000);
    ASSERT_TRUE(StretchCopy(*dst, dst->Bounds(), *src, src->Bounds()));
    // Each destination pixel averages two columns: (0 + 200) / 2 = 100 = 0x64 and (100 + 100) / 2
    // = 0x64.
    EXPECT_EQ(dst->GetRgb(0, 0), 0x646464u);
    EXPECT_EQ(dst->GetRgb(1, 0), 0x646464u);
    // A third: 3 source pixels onto 1 weighs them equally.
    auto third = Make(1, 1, kFormatXrgb32);
    src->SetRaw(0, 0, 0x0000FF); src->SetRaw(1, 0, 0x000000); src->SetRaw(2, 0, 0x000000);
    ASSERT_TRUE(StretchCopy(*third, third->Bounds(), *src, {0, 0, 3, 1}));
    // (255 + 0 + 0) / 3 = 85 = 0x55.
    EXPECT_EQ(third->GetRgb(0, 0), 0x000055u);
}

TEST(StretchCopy, EnlargingInterpolatesBetweenPixelCentres) {
    auto src = Make(2, 1, kFormatXrgb32);
    src->SetRaw(0, 0, 0x000000);
    src->SetRaw(1, 0, 0x0000C8);
    auto dst = Make(4, 1, kFormatXrgb32);
    ASSERT_TRUE(StretchCopy(*dst, dst->Bounds(), *src, src->Bounds()));
    // Centres 0.5, 1.5, 2.5, 3.5 map to source -0.25 (clamped), 0.25, 0.75, 1.25 (clamped).
    const uint32_t expected[] = {0, 50, 150, 200};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst->GetRgb(x, 0), expected[x]) << x;
}

TEST(StretchCopy, ConvertsFormatsAndRefusesBadRectangles) {
    auto src = Make(3, 3, kFormatRgb24, 0x10FF80);
    auto dst = Make(3, 3, kFormatRgb565);
    ASSERT_TRUE(StretchCopy(*dst, dst->Bounds(), *src, src->Bounds()));
    // 565 keeps the top 5 bits of red, 6 of green and 5 of blue: 2 << 11 | 63 << 5 | 16.
    EXPECT_EQ(dst->GetRaw(1, 1), (0x10u >> 3) << 11 | (0xFFu >> 2) << 5 | (0x80u >> 3));
    // Right edge 4 is past the width of 3.
    EXPECT_FALSE(StretchCopy(*dst, dst->Bounds(), *src, {0, 0, 4, 3}));   // leaves the source
    EXPECT_FALSE(StretchCopy(*dst, dst->Bounds(), *src, {-1, 0, 2, 3}));
    // Left and right are both 1, so the width is zero.
    EXPECT_FALSE(StretchCopy(*dst, {1, 1, 1, 2}, *src, src->Bounds()));  // empty
    // A destination partly off the surface is clipped, not refused.
    EXPECT_TRUE(StretchCopy(*dst, {-3, -3, 6, 6}, *src, src->Bounds()));
}

// The colour given as a colour reference and the raw value expected for it in that format.
struct MatchCase { PixelFormat format; uint32_t colorref; uint32_t expected; };

TEST(MatchSurfaceColor, GivesTheRawValueOfTheColourAndRestoresThePixel) {
    const MatchCase cases[] = {
        {kFormatXrgb32, MakeColorRef(96, 96, 96), 0x606060},
        {kFormatRgb24, MakeColorRef(255, 0, 0), 0xFF0000},
        {kFormatRgb565, MakeColorRef(96, 96, 96), (96u >> 3) << 11 | (96u >> 2) << 5 | (96u >> 3)},
        {kFormatRgb555, MakeColorRef(0, 0, 255), 0x001F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.bitCount);
        // The 0x123456 fill lets the test see that pixel (0, 0) and its neighbour are left as they
        // were.
        auto s = Make(2, 2, c.format, 0x123456);
        uint32_t before = s->GetRaw(0, 0), neighbour = s->GetRaw(1, 0);
        EXPECT_EQ(MatchSurfaceColor(*s, c.colorref), c.expected);
        EXPECT_EQ(s->GetRaw(0, 0), before);
        EXPECT_EQ(s->GetRaw(1, 0), neighbour);
    }
    // -1 reads pixel (0, 0) as it stands, keeping only the format's bits.
    auto s = Make(3, 1, kFormatRgb565, 0xFFFFFF);
    // The white 565 fill reads back as all 16 bits set.
    EXPECT_EQ(MatchSurfaceColor(*s, -1), 0xFFFFu);
    // 8 bits: the nearest palette entry's index.
    auto p = Surface::Create(4, 1, kFormatPal8);
    p->Palette()[7] = 0x606060;
    p->Palette()[8] = 0xFFFFFF;
    // (100, 90, 96) lies closer to entry 7's grey than to entry 8's white.
    EXPECT_EQ(MatchSurfaceColor(*p, MakeColorRef(100, 90, 96)), 7u);
}

TEST(DrawLine, LeavesOutTheLastPointAndClips) {
    auto s = Make(8, 8, kFormatXrgb32);
    DrawLine(*s, 1, 2, 5, 2, {MakeColorRef(255, 0, 0), 1});
    // Pixels 1 to 4 are drawn and the end point 5 is not.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s->GetRgb(x, 2), (x >= 1 && x < 5) ? 0xFF0000u : 0u) << x;
    // A line from far outside draws only its visible pixels (the diagonal).
    auto t = Make(8, 8, kFormatXrgb32);
    // Only the eight diagonal pixels inside the surface are drawn; an off-diagonal pixel stays
    // black.
    DrawLine(*t, -100000000, -100000000, 100000000, 100000000, {MakeColorRef(0, 255, 0), 1});
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t->GetRgb(i, i), 0x00FF00u) << i;
    EXPECT_EQ(t->GetRgb(1, 0), 0u);
}

// The clipping both line drawers share: the 2D drawing's box keeps its far side, the
// rasterizer's scissor does not; a segment is cut where it crosses the box, in either
// direction, and one that misses the box or lies along a side outside it is dropped.
TEST(ClipSegment, CutsToTheBoxAndHonoursWhereItsFarSideBelongs) {
    // A point on the segment is p0 + t * d for t in 0..1. far says whether the hi side counts as
    // inside, and t0 and t1 are the kept span.
    struct Case {
        const char* what;
        double p0[2], d[2];
        BoxEnd far;
        bool kept;
        double t0, t1;
    };
    const double lo[2] = {0, 0}, hi[2] = {10, 10};
    // For example, x = -10 + 40t reaches 0 at t = 0.25 and 10 at t = 0.5.
    const Case cases[] = {
        {"inside", {2, 2}, {4, 4}, BoxEnd::Outside, true, 0, 1},
        {"across, left to right", {-10, 5}, {40, 0}, BoxEnd::Inside, true, 0.25, 0.5},
        {"across, right to left", {30, 5}, {-40, 0}, BoxEnd::Inside, true, 0.5, 0.75},
        {"diagonal from a corner outside", {-5, -5}, {20, 20}, BoxEnd::Inside, true, 0.25, 0.75},
        {"misses the box", {-5, 20}, {30, 1}, BoxEnd::Inside, false, 0, 0},
        {"ends before the box", {-10, 5}, {5, 0}, BoxEnd::Inside, false, 0, 0},
        {"along the far side, which belongs", {2, 10}, {5, 0}, BoxEnd::Inside, true, 0, 1},
        {"along the far side, which does not", {2, 10}, {5, 0}, BoxEnd::Outside, false, 0, 0},
        {"along the near side", {0, 2}, {0, 5}, BoxEnd::Outside, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The span starts at -1, so a span left unset would fail the comparisons.
        SegmentSpan<double> span{-1, -1};
        ASSERT_EQ(ClipSegment(c.p0, c.d, lo, hi, c.far, &span), c.kept);
        if (!c.kept) continue;
        EXPECT_DOUBLE_EQ(span.t0, c.t0);
        EXPECT_DOUBLE_EQ(span.t1, c.t1);
    }
    // The rasterizer's float form cuts alike.
    const float fp0[2] = {-10, 5}, fd[2] = {40, 0}, flo[2] = {0, 0}, fhi[2] = {10, 10};
    SegmentSpan<float> fspan{};
    // Outside only drops segments lying along the far side; crossing it still gives 0.25 to 0.5.
    ASSERT_TRUE(ClipSegment(fp0, fd, flo, fhi, BoxEnd::Outside, &fspan));
    EXPECT_FLOAT_EQ(fspan.t0, 0.25f);
    EXPECT_FLOAT_EQ(fspan.t1, 0.5f);
}

TEST(DrawLine, AWidePenCoversItsWidth) {
    auto s = Make(10, 10, kFormatXrgb32);
    DrawLine(*s, 2, 5, 8, 5, {MakeColorRef(255, 255, 0), 2});
    int covered = 0;
    // A 2-pixel pen covers two rows in column 4.
    for (int y = 0; y < 10; ++y) covered += s->GetRgb(4, y) != 0;
    EXPECT_EQ(covered, 2);
}

TEST(FrameRect, DrawsTheOutlineInside) {
    auto s = Make(6, 6, kFormatXrgb32);
    // The outline covers 1 to 4, inside the exclusive right and bottom of 5.
    FrameRect(*s, {1, 1, 5, 5}, {MakeColorRef(0, 0, 255), 1});
    EXPECT_EQ(s->GetRgb(1, 1), 0x0000FFu);
    EXPECT_EQ(s->GetRgb(4, 4), 0x0000FFu);
    EXPECT_EQ(s->GetRgb(2, 2), 0u);
    EXPECT_EQ(s->GetRgb(5, 5), 0u);
}

TEST(BitBlt, MergePaintTurnsWhiteIntoTheDestinationAndKeepsBlackWhite) {
    // The menu highlight: navy under a strip of black text on white.
    auto strip = Make(2, 1, kFormatXrgb32);
    strip->SetRaw(0, 0, 0xFFFFFF);
    strip->SetRaw(1, 0, 0x000000);
    auto dst = Make(2, 1, kFormatRgb24, 0x000080);
    // MergePaint gives dst OR NOT src: white source leaves the navy, and black source gives white.
    BitBlt(*dst, 0, 0, 2, 1, *strip, 0, 0, RasterOp::MergePaint);
    EXPECT_EQ(dst->GetRgb(0, 0), 0x000080u);
    EXPECT_EQ(dst->GetRgb(1, 0), 0xFFFFFFu);
}

TEST(BitBlt, OverlappingCopyWithinOneSurfaceAndClipping) {
    auto s = Make(1, 4, kFormatXrgb32);
    for (int y = 0; y < 4; ++y) s->SetRaw(0, y, static_cast<uint32_t>(y + 1));
    // Rows 0 to 2 are copied onto rows 1 to 3 of the same surface, giving 1, 1, 2, 3, so each
    // source row is read before it is overwritten.
    BitBlt(*s, 0, 1, 1, 3, *s, 0, 0, RasterOp::SrcCopy);
    const uint32_t expected[] = {1, 1, 2, 3};
    // The top byte of Xrgb32 is masked off and not compared.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(s->GetRaw(0, y) & 0xFFFFFF, expected[y]) << y;
    BitBlt(*s, -5, -5, 100, 100, *s, 0, 0, RasterOp::SrcCopy);  // nothing readable lands: no crash
}

}  // namespace
}  // namespace corvina::dd
