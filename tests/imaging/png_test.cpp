// PNG files as netpbm's pngtopnm reads them back: colours and alpha exactly as given.
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/png.h"
#include "platform/os/files.h"
#include "support/pnm_pipe.h"
#include "support/temp_folder_test.h"

namespace corvina::imaging {
namespace {

using corvina::testing::Quote;
using corvina::testing::ReadPnmFrom;

// Takes m_dir and Write from TempFolderTest and adds nothing of its own.
class PngTest : public corvina::testing::TempFolderTest {};

TEST_F(PngTest, ColoursAndAlphaReadBackByNetpbm) {
    // Without pngtopnm on the path, the test is skipped rather than failed.
    if (!corvina::testing::HaveCommand("pngtopnm")) GTEST_SKIP() << "install the packages of deps/imaging.txt";
    // 7 x 3: odd width, every alpha from 0 to 255 somewhere, colours that differ per channel.
    Ref<dd::Surface> surface = dd::Surface::Create(7, 3, dd::kFormatXrgb32);
    std::vector<uint8_t> alpha(21);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            // Every channel stays below 256: at x = 6, y = 2 red is 222, green 180 and blue 132,
            // so no channel spills into the next one.
            surface->SetRaw(x, y, static_cast<uint32_t>((x * 37) << 16 | (y * 90) << 8 | (x * y * 11)));
            // With i = y * 7 + x running from 0 to 20, i * 255 / 20 gives 0 at i = 0 and 255 at i
            // = 20.
            alpha[y * 7 + x] = static_cast<uint8_t>((y * 7 + x) * 255 / 20);
        }
    struct Case { const char* name; bool withAlpha; };
    for (const Case c : {Case{"rgba.png", true}, Case{"rgb.png", false}}) {
        SCOPED_TRACE(c.name);
        const auto path = (m_dir / c.name).string();
        // An empty span writes no alpha, so pngtopnm -alpha must report 255 for every pixel.
        ASSERT_TRUE(WritePng(path, *surface, c.withAlpha ? std::span<const uint8_t>(alpha) : std::span<const uint8_t>()));
        auto colour = ReadPnmFrom("pngtopnm " + Quote(path));
        ASSERT_TRUE(colour);
        ASSERT_EQ(colour->width, 7);
        ASSERT_EQ(colour->height, 3);
        auto opacity = ReadPnmFrom("pngtopnm -alpha " + Quote(path));
        ASSERT_TRUE(opacity);
        for (int i = 0; i < 21; ++i) {
            EXPECT_EQ(colour->rgb[i], surface->GetRgb(i % 7, i / 7)) << i;
            // The alpha map comes back as grey, so its low byte holds the opacity.
            EXPECT_EQ(opacity->rgb[i] & 0xFF, c.withAlpha ? alpha[i] : 255u) << i;
        }
    }
}

TEST_F(PngTest, RefusesAMismatchedAlphaAndKeepsTheOldFile) {
    Ref<dd::Surface> surface = dd::Surface::Create(4, 4, dd::kFormatXrgb32);
    const std::vector<uint8_t> alpha(15);  // one short
    // EncodePng signals the mismatch with an empty buffer.
    EXPECT_TRUE(EncodePng(*surface, alpha).empty());
    const auto path = m_dir / "keep.png";
    Write(path, "old");
    EXPECT_FALSE(WritePng(path, *surface, alpha));
    // The file still holds its three bytes, so a refused write leaves the existing file as it was.
    EXPECT_EQ(os::ReadWholeFile(path)->size(), 3u);
    // Missing parent folders are not created, so the write fails.
    EXPECT_FALSE(WritePng(m_dir / "no" / "such" / "x.png", *surface));
}

TEST(IsPngPath, ExtensionInAnyCase) {
    // Only the extension of the last path component counts, in any letter case; a bare "png", a
    // trailing ".bmp", "pngx" and the empty string are all refused.
    for (const char* yes : {"a.png", "A.PNG", "dir.bmp/b.Png"}) EXPECT_TRUE(IsPngPath(yes)) << yes;
    for (const char* no : {"a.bmp", "png", "a.png.bmp", "a.pngx", ""}) EXPECT_FALSE(IsPngPath(no)) << no;
}

}  // namespace
}  // namespace corvina::imaging
