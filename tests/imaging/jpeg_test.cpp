/*
 * Tests DecodeJpeg on pictures built by JpegBuilder, whose expected pixels are computed here from
 * the coefficients: DirectTransform gives each block's samples, Rgb converts colour, and pixel
 * positions follow the builder's MCU order. Other tests compare the 24-, 16- and 8-bit outputs
 * with the 32-bit picture and the jpeg output tables, check restart handling, refusal of
 * non-baseline, damaged and truncated streams, and decoding of cjpeg fixture files read from the
 * CORVINA_TEST_DATA directory.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "imaging/jpeg.h"
#include "imaging/jpeg_internal.h"
#include "jpeg_builder.h"
#include "platform/os/files.h"

namespace corvina::imaging {
namespace {

using test::Block;
using test::JpegBuilder;
using test::PictureSpec;

// The samples of one block straight from the definition: 64 terms per sample, 32-bit sums.
std::array<int, 64> DirectTransform(const Block& block, int quant) {
    const auto& t = jpeg::TransformBasis();
    int32_t f[64] = {};
    // Dequantizes and moves each coefficient from stream order to its row-major place v * 8 + u.
    for (int k = 0; k < 64; ++k) f[jpeg::kZigzag[k]] = block.zz[k] * quant;
    std::array<int, 64> out{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int64_t sum = 0;
            for (int v = 0; v < 8; ++v)
                for (int u = 0; u < 8; ++u) sum += int64_t{t[v][y]} * t[u][x] * f[v * 8 + u];
            // The 64-bit sum is cut to its low 32 bits and reinterpreted as signed, then shifted
            // by 20 and level-shifted by 128, so wrapping matches 32-bit arithmetic.
            out[y * 8 + x] = (static_cast<int32_t>(static_cast<uint32_t>(sum)) >> 20) + 128;
        }
    return out;
}

// Samples can fall outside 0..255 before this limit, as dense random blocks show.
int Clamp(int v) { return std::clamp(v, 0, 255); }

// Fixed point with 16 fractional bits, floored by the shift; y = cb = cr = 128 gives r = g = b =
// 128.
uint32_t Rgb(int y, int cb, int cr) {
    cb -= 128;
    cr -= 128;
    int r = Clamp((65536 * y + 91881 * cr) >> 16);
    int g = Clamp((65536 * y - 22551 * cb - 46786 * cr) >> 16);
    int b = Clamp((65536 * y + 116117 * cb) >> 16);
    return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// Positions may repeat and values may be 0, so a block can hold fewer than nonZero nonzero AC
// coefficients.
Block RandomBlock(std::mt19937& rng, int nonZero, int range) {
    Block b;
    std::uniform_int_distribution<int> pos(1, 63), val(-range, range);
    b.zz[0] = val(rng);
    for (int i = 0; i < nonZero; ++i) b.zz[pos(rng)] = val(rng);
    return b;
}

// A DC-only block: every sample of it has the same value.
Block Dc(int value) {
    Block b;
    b.zz[0] = value;
    return b;
}

TEST(JpegTransform, BasisIsTheTruncatedCosineTable) {
    const int expected[8][8] = {
        {362, 362, 362, 362, 362, 362, 362, 362},     {502, 425, 284, 99, -99, -284, -425, -502},
        {473, 195, -195, -473, -473, -195, 195, 473}, {425, -99, -502, -284, 284, 502, 99, -425},
        {362, -362, -362, 362, 362, -362, -362, 362}, {284, -502, 99, 425, -425, -99, 502, -284},
        {195, -473, 473, -195, -195, 473, -473, 195}, {99, -284, 425, -502, 502, -425, 284, -99}};
    for (int u = 0; u < 8; ++u)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(jpeg::TransformBasis()[u][x], expected[u][x]) << u << "," << x;
}

// Greyscale pictures of random blocks, from DC-only to dense: every pixel must be the
// definition's sample, limited to 0..255, in all three channels.
TEST(DecodeJpeg, GreySamplesMatchTheDirectTransform) {
    std::mt19937 rng(7);
    // From DC only (nonZero 0) up to 63 draws, with quant reaching 9 and values to 1000 so
    // clamping is exercised.
    struct Case { int nonZero, range, quant; } cases[] = {{0, 100, 1}, {1, 20, 4}, {6, 40, 3}, {40, 60, 2}, {63, 1000, 9}};
    for (auto c : cases) {
        SCOPED_TRACE(c.nonZero);
        // 32 x 16 with one component is 4 x 2 blocks, one block per MCU in raster order, so block
        // i sits at column i % 4, row i / 4.
        PictureSpec spec{32, 16, {{1, 1}}, 0, c.quant};
        JpegBuilder builder(spec);
        std::vector<Block> blocks;
        for (int i = 0; i < builder.BlockCount(); ++i) blocks.push_back(RandomBlock(rng, c.nonZero, c.range));
        auto surface = DecodeJpeg(builder.Build(blocks), dd::kFormatXrgb32);
        ASSERT_TRUE(surface);
        for (int i = 0; i < 8; ++i) {
            auto samples = DirectTransform(blocks[i], c.quant);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    uint32_t v = static_cast<uint32_t>(Clamp(samples[y * 8 + x]));
                    // A grey sample appears as the same byte in red, green and blue.
                    ASSERT_EQ(surface->GetRaw((i % 4) * 8 + x, (i / 4) * 8 + y), v << 16 | v << 8 | v)
                        << "block " << i << " at " << x << "," << y;
                }
        }
    }
}

TEST(DecodeJpeg, ColourPixelsFollowTheIntegerConversion) {
    std::mt19937 rng(11);
    // Three 1 x 1 components over 16 x 8 give 2 MCUs of Y, Cb, Cr blocks, hence blocks[3 * mcu]
    // onward.
    PictureSpec spec{16, 8, {{1, 1}, {1, 1}, {1, 1}}, 0, 2};
    JpegBuilder builder(spec);
    std::vector<Block> blocks;
    for (int i = 0; i < builder.BlockCount(); ++i) blocks.push_back(RandomBlock(rng, 10, 90));
    auto surface = DecodeJpeg(builder.Build(blocks), dd::kFormatXrgb32);
    ASSERT_TRUE(surface);
    for (int mcu = 0; mcu < 2; ++mcu) {
        auto y = DirectTransform(blocks[3 * mcu], 2), cb = DirectTransform(blocks[3 * mcu + 1], 2),
             cr = DirectTransform(blocks[3 * mcu + 2], 2);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(surface->GetRaw(mcu * 8 + i % 8, i / 8), Rgb(y[i], cb[i], cr[i])) << mcu << " " << i;
    }
}

// The same picture at every display depth: 24 bits are the 32-bit bytes without the
// fourth, 16 bits go through the mask tables, 8 bits through the dithered cube.
TEST(DecodeJpeg, DisplayDepthsAgreeWithTheThirtyTwoBitPicture) {
    std::mt19937 rng(3);
    // 2 x 1 luma over 24 x 16: 3 blocks across make 2 MCUs across, 2 down, 4 blocks each, so 16
    // blocks, and the second MCU column is half outside the picture.
    PictureSpec spec{24, 16, {{2, 1}, {1, 1}, {1, 1}}, 0, 3};
    JpegBuilder builder(spec);
    std::vector<Block> blocks;
    for (int i = 0; i < builder.BlockCount(); ++i) blocks.push_back(RandomBlock(rng, 8, 60));
    auto data = builder.Build(blocks);
    auto full = DecodeJpeg(data, dd::kFormatXrgb32);
    ASSERT_TRUE(full);
    for (dd::PixelFormat format : {dd::kFormatRgb24, dd::kFormatRgb565, dd::kFormatRgb555, dd::kFormatPal8}) {
        SCOPED_TRACE(format.bitCount);
        auto s = DecodeJpeg(data, format);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->Format(), format);
        // The same red, green and blue tables the decoder uses for the 16-bit formats.
        auto out = jpeg::MakePixelOutput(format);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x) {
                uint32_t rgb = full->GetRaw(x, y);
                int r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
                // 24 bits keep the 32-bit value; 16 bits OR the three channel table entries; 8
                // bits depend on the pixel position through the dither.
                uint32_t expected = format.bitCount == 24   ? rgb
                                    : format.bitCount == 16 ? uint32_t{out.red[r]} | out.green[g] | out.blue[b]
                                                            : jpeg::DitheredCubeIndex(r, g, b, x, y);
                ASSERT_EQ(s->GetRaw(x, y), expected) << x << "," << y;
            }
    }
}

TEST(DecodeJpeg, SixteenBitTablesFollowTheMasks) {
    // Expected table entries for channel values 255 and 128 in each 16-bit layout.
    struct Case { dd::PixelFormat format; uint16_t red255, green255, blue255, red128, green128, blue128; };
    const Case cases[] = {
        {dd::kFormatRgb565, 0xF800, 0x07E0, 0x001F, 0x8000, 0x0400, 0x0010},
        {dd::kFormatRgb555, 0x7C00, 0x03E0, 0x001F, 0x4000, 0x0200, 0x0010},
    };
    for (const auto& c : cases) {
        auto out = jpeg::MakePixelOutput(c.format);
        EXPECT_EQ(out.red[255], c.red255);
        EXPECT_EQ(out.green[255], c.green255);
        EXPECT_EQ(out.blue[255], c.blue255);
        EXPECT_EQ(out.red[128], c.red128);
        EXPECT_EQ(out.green[128], c.green128);
        EXPECT_EQ(out.blue[128], c.blue128);
        EXPECT_EQ(out.red[7], 0);  // below the mask's lowest bit
    }
}

TEST(DecodeJpeg, MidGreyOnAnEightBitDisplayStartsWithCubeEntry96) {
    EXPECT_EQ(jpeg::DitheredCubeIndex(128, 128, 128, 0, 0), 96);
    // DC 0 decodes to 128 everywhere: the dither pattern alone decides the entries.
    JpegBuilder builder(PictureSpec{8, 8, {{1, 1}, {1, 1}, {1, 1}}});
    auto s = DecodeJpeg(builder.Build({Dc(0), Dc(0), Dc(0)}), dd::kFormatPal8);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetRaw(0, 0), 96u);
    EXPECT_EQ(s->GetRgb(0, 0), 0x666666u);  // level 2 of the cube: 102
    EXPECT_EQ(s->GetRaw(1, 0), jpeg::DitheredCubeIndex(128, 128, 128, 1, 0));
    EXPECT_EQ(s->GetRaw(4, 4), 96u);  // the pattern repeats every 4 pixels
    EXPECT_NE(s->GetRaw(1, 0), 96u);
}

TEST(DecodeJpeg, SeventeenPixelsWideWithTwoByTwoLumaHasTwoMcusAcross) {
    PictureSpec spec{17, 2, {{2, 2}, {1, 1}, {1, 1}}};
    JpegBuilder builder(spec);
    // 17 wide is 3 blocks, 2 MCUs across; 2 high is 1 MCU; 6 blocks per MCU, so 12.
    ASSERT_EQ(builder.BlockCount(), 12);
    // MCU 0: luma blocks 160, 240, 320, 400 (DC), chroma neutral; MCU 1: luma 480.., Cb raised.
    std::vector<Block> blocks = {Dc(160), Dc(240), Dc(320), Dc(400), Dc(0), Dc(0),
                                 Dc(480), Dc(-80), Dc(-160), Dc(-240), Dc(400), Dc(0)};
    auto s = DecodeJpeg(builder.Build(blocks), dd::kFormatXrgb32);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->Width(), 17);
    ASSERT_EQ(s->Height(), 2);
    // Sample of a DC-only block, wrapping like DirectTransform: grey(160) = (362 * 362 * 160 >>
    // 20) + 128 = 19 + 128 = 147.
    auto grey = [](int dc) { return (static_cast<int32_t>(362u * 362u * static_cast<uint32_t>(dc)) >> 20) + 128; };
    for (int y = 0; y < 2; ++y) {
        // Rows 0 and 1 lie in the top luma blocks: column 0 in block 0, column 15 in block 1.
        EXPECT_EQ(s->GetRaw(0, y), Rgb(grey(160), 128, 128));
        EXPECT_EQ(s->GetRaw(15, y), Rgb(grey(240), 128, 128));
        // Column 16 is the first column of the second MCU, its chroma replicated 2 x 2.
        EXPECT_EQ(s->GetRaw(16, y), Rgb(grey(480), grey(400), 128));
    }
}

TEST(DecodeJpeg, RestartIntervalResetsThePredictions) {
    // 8 x 2 MCUs with a restart every 4: the builder codes the DC values relative to 0
    // after each marker, so a decoder that kept its predictions would drift.
    PictureSpec spec{64, 16, {{1, 1}}, 4};
    JpegBuilder builder(spec);
    std::vector<Block> blocks;
    // DC values from -300 to 300 in steps of 40, covering negative differences.
    for (int i = 0; i < 16; ++i) blocks.push_back(Dc(i * 40 - 300));
    auto data = builder.Build(blocks);
    auto s = DecodeJpeg(data, dd::kFormatXrgb32);
    ASSERT_TRUE(s);
    for (int i = 0; i < 16; ++i) {
        // Any position in a DC-only block has the same value; the low byte is blue, equal to the
        // grey level.
        int v = Clamp((static_cast<int32_t>(362u * 362u * static_cast<uint32_t>(i * 40 - 300)) >> 20) + 128);
        EXPECT_EQ(s->GetRaw((i % 8) * 8 + 3, (i / 8) * 8 + 5) & 0xFF, static_cast<uint32_t>(v)) << i;
    }
    // Without the restart interval the same data is damaged (markers inside the scan).
    auto noInterval = data;
    // After FF DD come 2 length bytes and the 2-byte interval; its high byte is already 0 for 4,
    // so clearing byte i + 5 sets the interval to 0.
    for (size_t i = 0; i + 5 < noInterval.size(); ++i)
        if (noInterval[i] == 0xFF && noInterval[i + 1] == 0xDD) noInterval[i + 5] = 0;
    EXPECT_FALSE(DecodeJpeg(noInterval, dd::kFormatXrgb32));
}

// 16 x 16 with 2 x 2 luma is one MCU of 6 blocks.
std::vector<uint8_t> SmallColourPicture() {
    JpegBuilder builder(PictureSpec{16, 16, {{2, 2}, {1, 1}, {1, 1}}});
    std::mt19937 rng(5);
    std::vector<Block> blocks;
    for (int i = 0; i < builder.BlockCount(); ++i) blocks.push_back(RandomBlock(rng, 5, 30));
    return builder.Build(blocks);
}

// Index of the 0xFF byte of the first occurrence, or std::string::npos (the largest size_t) when
// absent.
size_t FindMarker(const std::vector<uint8_t>& data, uint8_t code) {
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == code) return i;
    return std::string::npos;
}

TEST(DecodeJpeg, RefusesWhatIsNotBaselineJfif) {
    const auto good = SmallColourPicture();
    ASSERT_TRUE(DecodeJpeg(good, dd::kFormatXrgb32));
    // From the SOF0 0xFF: +1 code, +9 component count, +11 first component's sampling byte, +12
    // its quantization table.
    const size_t sof = FindMarker(good, 0xC0);
    struct Case { const char* what; std::vector<uint8_t> data; };
    std::vector<Case> cases;
    auto patched = [&](size_t at, uint8_t value) { auto d = good; d.at(at) = value; return d; };
    // Bytes 2 and 3 are the APP0 marker right after SOI; this turns it into APP1.
    cases.push_back({"APP1 first", patched(3, 0xE1)});
    {
        auto d = good;
        const uint8_t comment[] = {0xFF, 0xFE, 0, 4, 'h', 'i'};
        // Inserted right after SOI, so APP0 no longer comes first.
        d.insert(d.begin() + 2, std::begin(comment), std::end(comment));
        cases.push_back({"comment before APP0", d});
    }
    for (uint8_t code : {0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF, 0xDE, 0xDF})
        cases.push_back({"other start of frame", patched(sof + 1, code)});
    cases.push_back({"two components", patched(sof + 9, 2)});
    cases.push_back({"four components", patched(sof + 9, 4)});
    // 0x02 means horizontal factor 0, vertical 2.
    cases.push_back({"zero sampling factor", patched(sof + 11, 0x02)});
    cases.push_back({"quantization table 4", patched(sof + 12, 4)});
    {
        // Keeps everything before SOS and ends the image there, so no scan is present.
        auto d = std::vector<uint8_t>(good.begin(), good.begin() + FindMarker(good, 0xDA));
        d.insert(d.end(), {0xFF, 0xD9});
        cases.push_back({"end of image before the scan", d});
    }
    cases.push_back({"empty", {}});
    for (const auto& c : cases) EXPECT_FALSE(DecodeJpeg(c.data, dd::kFormatXrgb32)) << c.what;
}

TEST(DecodeJpeg, DamagedScansGiveNoSurface) {
    PictureSpec spec{8, 8, {{1, 1}}};
    JpegBuilder builder(spec);
    auto raw = [](std::vector<std::pair<int, int>> tokens) {
        Block b;
        b.rawAc = true;
        b.acTokens = std::move(tokens);
        return b;
    };
    struct Case { const char* what; Block block; };
    // Three ZRLs cover coefficients 1..48; 0xF1 then places a value at 64, and a fourth ZRL ends
    // at 64; 0x50 is run 5 with size 0.
    const Case cases[] = {
        {"run past coefficient 63", raw({{0xF0, 0}, {0xF0, 0}, {0xF0, 0}, {0xF1, 1}})},
        {"sixteen zeros past coefficient 63", raw({{0xF0, 0}, {0xF0, 0}, {0xF0, 0}, {0xF0, 0}})},
        {"size 0 with a run other than 15", raw({{0x50, 0}})},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeJpeg(builder.Build({c.block}), dd::kFormatXrgb32)) << c.what;
    // Sixteen zeros ending exactly at coefficient 63, or a run landing on it, are fine.
    EXPECT_TRUE(DecodeJpeg(builder.Build({raw({{0xE1, 5}, {0xF0, 0}, {0xF0, 0}, {0xF0, 0}})}), dd::kFormatXrgb32));
    EXPECT_TRUE(DecodeJpeg(builder.Build({raw({{0xF0, 0}, {0xF0, 0}, {0xF0, 0}, {0xE1, 5}})}), dd::kFormatXrgb32));

    auto good = builder.Build({Dc(40)});
    // The SOS length 8 includes its own two bytes, so this is the first byte of entropy-coded
    // data.
    const size_t scan = FindMarker(good, 0xDA) + 2 + 8;  // length 8 for one component
    auto noCode = good;
    noCode[scan] = 0xFE;  // 1111: no DC code of 4 bits, and none longer
    EXPECT_FALSE(DecodeJpeg(noCode, dd::kFormatXrgb32));
    auto marker = good;
    // An RST marker after the first scan byte, inside the only block's codes.
    marker.insert(marker.begin() + static_cast<long>(scan) + 1, {0xFF, 0xD3});
    EXPECT_FALSE(DecodeJpeg(marker, dd::kFormatXrgb32));
}

// Every prefix of a picture: no read past the end (the sanitizer build checks), and a cut
// inside the scan gives no surface.
TEST(DecodeJpeg, TruncatedPicturesGiveNoSurface) {
    const auto good = SmallColourPicture();
    // Prefixes of size - 2 and size - 1 must decode; the full picture is not among the prefixes.
    const size_t end = good.size() - 2;  // the end-of-image marker is not needed
    for (size_t n = 0; n < good.size(); ++n) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        auto s = DecodeJpeg(cut, dd::kFormatXrgb32);
        if (n < end) EXPECT_FALSE(s) << n;
        else EXPECT_TRUE(s) << n;
    }
}

TEST(DecodeJpeg, GreyscaleIsShownGrey) {
    JpegBuilder builder(PictureSpec{8, 8, {{1, 1}}});
    std::mt19937 rng(9);
    auto s = DecodeJpeg(builder.Build({RandomBlock(rng, 20, 50)}), dd::kFormatXrgb32);
    ASSERT_TRUE(s);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t v = s->GetRaw(x, y);
            ASSERT_EQ(v >> 16 & 255, v & 255);
            ASSERT_EQ(v >> 8 & 255, v & 255);
        }
}

// Pictures written by libjpeg-turbo's cjpeg from a crop of a real photo.
std::vector<uint8_t> Fixture(const char* name) {
    // An unreadable file records a failure and yields an empty vector, which the decoder must
    // refuse.
    auto bytes = os::ReadWholeFile(std::string(CORVINA_TEST_DATA) + "/data/" + name);
    EXPECT_TRUE(bytes) << name;
    return bytes ? *bytes : std::vector<uint8_t>{};
}

TEST(DecodeJpeg, CjpegPicturesOfEveryKind) {
    struct Case { const char* file; bool decodes; };
    // Progressive and arithmetic-coded files are expected to give no surface.
    const Case cases[] = {
        {"photo_420.jpg", true},          {"photo_444.jpg", true},           {"photo_422.jpg", true},
        {"photo_422_restart.jpg", true},  {"photo_122_restartrows.jpg", true}, {"photo_grey.jpg", true},
        {"photo_progressive.jpg", false}, {"photo_arithmetic.jpg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto s = DecodeJpeg(Fixture(c.file), dd::kFormatXrgb32);
        ASSERT_EQ(static_cast<bool>(s), c.decodes);
        if (!s) continue;
        EXPECT_EQ(s->Width(), 61);
        EXPECT_EQ(s->Height(), 45);
    }
}

// Restart markers change the entropy coding only: the same picture with and without them
// decodes to the same pixels.
TEST(DecodeJpeg, RealRestartMarkersDecodeLikeNone) {
    auto plain = DecodeJpeg(Fixture("photo_422.jpg"), dd::kFormatXrgb32);
    auto restarted = DecodeJpeg(Fixture("photo_422_restart.jpg"), dd::kFormatXrgb32);
    ASSERT_TRUE(plain && restarted);
    for (int y = 0; y < plain->Height(); ++y)
        for (int x = 0; x < plain->Width(); ++x) ASSERT_EQ(restarted->GetRaw(x, y), plain->GetRaw(x, y)) << x << "," << y;
}

TEST(DecodeJpeg, RealGreyscalePictureIsGrey) {
    auto s = DecodeJpeg(Fixture("photo_grey.jpg"), dd::kFormatXrgb32);
    ASSERT_TRUE(s);
    std::set<uint32_t> levels;
    for (int y = 0; y < s->Height(); ++y)
        for (int x = 0; x < s->Width(); ++x) {
            uint32_t v = s->GetRaw(x, y);
            // A value equal to its low byte times 0x010101 has the same level in all three
            // channels.
            ASSERT_EQ(v, (v & 255) * 0x010101u) << x << "," << y;
            levels.insert(v & 255);
        }
    EXPECT_GT(levels.size(), 50u);  // a photo, not a flat field
}

}  // namespace
}  // namespace corvina::imaging
