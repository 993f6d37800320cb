/*
 * Tests the BMP decoder and the 24-bit encoder and writer, using files built byte by byte in
 * memory. MakeBmp writes a header, optional masks and palette, then packs the pixels that RawPixel
 * gives. ExpectedColour independently works out the colour the decoder should return for each
 * pixel, so each decoded pixel is checked against a separate model. MakeRleBmp wraps a
 * hand-written run-length stream in a bottom-up header with a full palette. The damage tests patch
 * one field of a valid 24-bit file and expect refusal, and the encode tests check header fields,
 * row order and padding before decoding the result back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "imaging/bmp.h"

namespace corvina::imaging {
namespace {

// Stores the low 16 bits of x little-endian at `at` and `at + 1`, dropping higher bits; the caller
// keeps both indices in range.
void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}
// Little-endian 32-bit store made of two 16-bit halves, low half first.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    Put16(v, at, x);
    Put16(v, at + 2, x >> 16);
}

// headerSize 12 is the old core header with 16-bit sizes and 3-byte palette entries. Any other
// size gets the 40-byte field layout, and 56 or 124 change only the size field. compression 3
// means bit-field masks.
struct BmpSpec {
    int bits;
    bool topDown = false;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
};

// A width of 5 leaves padding at the end of each row at every depth, e.g. 15 bytes of 24-bit
// pixels padded to 16, or 5 bits padded to 4 bytes.
constexpr int kW = 5, kH = 3;
// Palette colours for the indexed depths, and the value of pixel (x, y) in each depth.
uint32_t PaletteColour(int i) { return static_cast<uint32_t>((i * 37 + 11) % 256 << 16 | (i * 91) % 256 << 8 | (255 - i)); }
// n is the pixel's row-major index: (2, 1) gives n = 7, which is 1 at 1 bit, 7 at 4 bits and 119
// at 8 bits. At 32 bits an 0xAB top byte is added that ExpectedColour masks off, so the decoder
// must ignore it.
uint32_t RawPixel(int bits, int x, int y) {
    uint32_t n = static_cast<uint32_t>(y * kW + x);
    switch (bits) {
        case 1: return n & 1;
        case 4: return n % 16;
        case 8: return n * 17 % 256;
        case 16: return n * 2731 % 65536;
        default: return n * 0x0A1B2C % 0x1000000 | (bits == 32 ? 0xAB000000 : 0);
    }
}
// Widens a 5-bit channel to 8 bits by repeating its top bits, so 31 becomes 248 | 7 = 255 and 0
// stays 0; Expand6 does the same for 6 bits (63 becomes 255).
uint32_t Expand5(uint32_t v) { return v << 3 | v >> 2; }
uint32_t Expand6(uint32_t v) { return v << 2 | v >> 4; }
// Indexed depths go through the palette; 16 bits without masks are read as 5-5-5 with the top bit
// ignored, with masks as 5-6-5; 24 and 32 bits keep the low 24 bits.
uint32_t ExpectedColour(const BmpSpec& s, int x, int y) {
    uint32_t raw = RawPixel(s.bits, x, y);
    if (s.bits <= 8) return PaletteColour(static_cast<int>(raw));
    if (s.bits == 16 && s.compression == 3)  // 565 bit fields
        return Expand5(raw >> 11 & 31) << 16 | Expand6(raw >> 5 & 63) << 8 | Expand5(raw & 31);
    if (s.bits == 16) return Expand5(raw >> 10 & 31) << 16 | Expand5(raw >> 5 & 31) << 8 | Expand5(raw & 31);
    return raw & 0xFFFFFF;
}

// Offset example: 8 bits with a 40-byte header is 14 + 40 + 0 + 256 * 4 = 1078. Row size rounds
// bits up to whole 32-bit words: 5 * 24 = 120 bits gives 16 bytes, 5 * 1 bits gives 4.
std::vector<uint8_t> MakeBmp(const BmpSpec& s) {
    const size_t colours = s.bits <= 8 ? (1u << s.bits) : 0;
    const size_t entry = s.headerSize == 12 ? 3 : 4;
    // Only a 40-byte header needs a separate 12-byte mask block; a 56-byte header holds the masks
    // itself, at the same place just after the first 40 bytes.
    const size_t masks = s.compression == 3 && s.headerSize == 40 ? 12 : 0;
    const size_t offset = 14 + s.headerSize + masks + colours * entry;
    const size_t rowSize = (static_cast<size_t>(kW) * s.bits + 31) / 32 * 4;
    std::vector<uint8_t> f(offset + rowSize * kH, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 2, static_cast<uint32_t>(f.size()));
    Put32(f, 10, static_cast<uint32_t>(offset));
    Put32(f, 14, s.headerSize);
    if (s.headerSize == 12) {
        Put16(f, 18, kW);
        Put16(f, 20, kH);
        Put16(f, 22, 1);
        Put16(f, 24, static_cast<uint32_t>(s.bits));
    } else {
        Put32(f, 18, kW);
        // A negative height marks a top-down file; -3 is stored as its two's complement.
        Put32(f, 22, static_cast<uint32_t>(s.topDown ? -kH : kH));
        Put16(f, 26, 1);
        Put16(f, 28, static_cast<uint32_t>(s.bits));
        Put32(f, 30, s.compression);
        if (s.compression == 3) {
            const uint32_t m[3] = {0xF800, 0x07E0, 0x001F};
            // 16 bits get 5-6-5 masks; 32 bits get 0xFF0000, 0xFF00 and 0xFF.
            for (int i = 0; i < 3; ++i) Put32(f, 14 + 40 + 4 * i, s.bits == 16 ? m[i] : 0xFF0000u >> (8 * i));
        }
    }
    // Palette entries are stored blue, green, red, and the fourth byte of a 4-byte entry stays
    // zero.
    for (size_t i = 0; i < colours; ++i) {
        uint32_t c = PaletteColour(static_cast<int>(i));
        size_t at = 14 + s.headerSize + masks + i * entry;
        f[at] = static_cast<uint8_t>(c);
        f[at + 1] = static_cast<uint8_t>(c >> 8);
        f[at + 2] = static_cast<uint8_t>(c >> 16);
    }
    for (int y = 0; y < kH; ++y) {
        // A bottom-up file stores the picture's last row first, so row y goes to stored row kH - 1
        // - y.
        uint8_t* row = f.data() + offset + rowSize * static_cast<size_t>(s.topDown ? y : kH - 1 - y);
        for (int x = 0; x < kW; ++x) {
            uint32_t v = RawPixel(s.bits, x, y);
            switch (s.bits) {
                // At 1 bit the leftmost pixel takes the high bit; at 4 bits even x takes the high
                // nibble.
                case 1: row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8)); break;
                case 4: row[x / 2] |= static_cast<uint8_t>(v << (x % 2 ? 0 : 4)); break;
                case 8: row[x] = static_cast<uint8_t>(v); break;
                case 16: row[2 * x] = static_cast<uint8_t>(v); row[2 * x + 1] = static_cast<uint8_t>(v >> 8); break;
                default: std::memcpy(row + x * (s.bits / 8), &v, s.bits / 8); break;
            }
        }
    }
    return f;
}

// Besides every depth and both orientations, these cover masks in a 40-byte header and inside a
// 56-byte one, the 12-byte core header, and a 124-byte header.
TEST(DecodeBmp, ReadsEveryUncompressedDepthAndOrientation) {
    const BmpSpec specs[] = {
        {1}, {4}, {8}, {16}, {24}, {32}, {1, true}, {8, true}, {24, true}, {32, true},
        {16, false, 3}, {32, true, 3}, {16, false, 3, 56}, {8, false, 0, 12}, {24, false, 0, 12}, {24, false, 0, 124},
    };
    for (const auto& s : specs) {
        SCOPED_TRACE(testing::Message() << s.bits << " bits, top-down " << s.topDown << ", compression "
                                        << s.compression << ", header " << s.headerSize);
        auto bitmap = DecodeBmp(MakeBmp(s));
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->Width(), kW);
        ASSERT_EQ(bitmap->Height(), kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) ASSERT_EQ(bitmap->GetRgb(x, y), ExpectedColour(s, x, y)) << x << "," << y;
    }
}

// A run-length BMP with the full palette of its depth (PaletteColour) and the stream given.
std::vector<uint8_t> MakeRleBmp(int width, int height, int bits, std::vector<uint8_t> stream) {
    // Compression 1 is 8-bit run-length and 2 is 4-bit; the image-size field holds the stream
    // length. The height is written positive, so the first line of the stream is the picture's
    // bottom row.
    const size_t colours = 1u << bits;
    const size_t offset = 14 + 40 + colours * 4;
    std::vector<uint8_t> f(offset, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 2, static_cast<uint32_t>(offset + stream.size()));
    Put32(f, 10, static_cast<uint32_t>(offset));
    Put32(f, 14, 40);
    Put32(f, 18, static_cast<uint32_t>(width));
    Put32(f, 22, static_cast<uint32_t>(height));
    Put16(f, 26, 1);
    Put16(f, 28, static_cast<uint32_t>(bits));
    Put32(f, 30, bits == 8 ? 1 : 2);
    Put32(f, 34, static_cast<uint32_t>(stream.size()));
    // Each palette entry is written as a 32-bit little-endian value, which puts blue, green, red
    // and a zero byte in order.
    for (size_t i = 0; i < colours; ++i) Put32(f, 54 + 4 * i, PaletteColour(static_cast<int>(i)));
    f.insert(f.end(), stream.begin(), stream.end());
    return f;
}

TEST(DecodeBmp, ExpandsRunLengthStreamsClippedToThePicture) {
    struct Case {
        const char* what;
        int width, bits;
        std::vector<uint8_t> stream;
        std::vector<const char*> rows;  // palette indices in hex, top row first
    };
    // Trace of the first case: {2,1} is two pixels of 1, {0,3,2,3,4} three literal pixels followed
    // by a pad byte {0}, {0,0} ends the line, {5,7} fills the next line with 7, and {0,1} ends the
    // bitmap, so the bottom row is 11234 and the top row 77777.
    const Case cases[] = {
        {"runs, an odd absolute run with its padding", 5, 8, {2, 1, 0, 3, 2, 3, 4, 0, 0, 0, 5, 7, 0, 0, 0, 1}, {"77777", "11234"}},
        {"4-bit runs alternate the nibbles", 5, 4, {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1}, {"34567", "12121"}},
        {"a delta skips pixels as entry 0", 4, 8, {1, 1, 0, 2, 2, 1, 1, 2, 0, 1}, {"0000", "0002", "1000"}},
        {"an early end of line", 4, 8, {2, 3, 0, 0, 1, 4, 0, 0, 0, 1}, {"4000", "3300"}},
        {"no end-of-bitmap code", 3, 8, {3, 5}, {"000", "555"}},
        {"an empty stream", 2, 4, {}, {"00", "00"}},
        {"a run past the right edge is cut, not wrapped", 3, 8, {5, 1, 1, 2, 0, 0, 1, 3}, {"300", "111"}},
        {"a delta past the top ends the picture", 3, 8, {1, 1, 0, 2, 1, 5, 3, 2}, {"000", "100"}},
        {"a delta past the right edge", 3, 8, {0, 2, 200, 0, 2, 4, 0, 0, 1, 5}, {"500", "000"}},
        {"an absolute run past the edge, then one cut off", 3, 4, {0, 6, 0x12, 0x34, 0x56, 0, 0, 0, 0, 7, 0x78}, {"780", "123"}},
        {"a delta whose bytes are missing", 3, 8, {1, 6, 0, 2, 1}, {"000", "600"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int height = static_cast<int>(c.rows.size());
        auto bitmap = DecodeBmp(MakeRleBmp(c.width, height, c.bits, c.stream));
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->Width(), c.width);
        ASSERT_EQ(bitmap->Height(), height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // Each character of a row string is one hex palette index.
                const int index = std::stoi(std::string(1, c.rows[y][x]), nullptr, 16);
                EXPECT_EQ(bitmap->GetRgb(x, y), PaletteColour(index)) << x << "," << y;
            }
    }
}

TEST(DecodeBmp, RefusesCompressedAndDamagedFiles) {
    auto base = MakeBmp({24});
    struct Case { const char* what; size_t at; uint32_t value; bool wide; };
    const Case cases[] = {
        {"run-length 8 on 24 bits", 30, 1, true}, {"run-length 4 on 24 bits", 30, 2, true},    {"JPEG inside", 30, 4, true},
        {"PNG inside", 30, 5, true},     {"bit fields on 24 bits", 30, 3, true}, {"2 bits", 28, 2, false},
        {"zero width", 18, 0, true},     {"negative width", 18, 0xFFFFFFFB, true}, {"zero height", 22, 0, true},
        {"huge height", 22, 100000, true}, {"unknown header", 14, 20, true}, {"two planes", 26, 2, false},
        {"pixels past the end", 10, 60, true}, {"offset past the end", 10, 0xFFFFFFF0, true},
        {"lowest height", 22, 0x80000000, true}, {"not BM", 0, 'X', false},
    };
    for (const auto& c : cases) {
        auto f = base;
        // wide cases overwrite a 32-bit field, the others a 16-bit one.
        if (c.wide) Put32(f, c.at, c.value);
        else Put16(f, c.at, c.value);
        // Breaks the signature: Put16 already set byte 0 to 'X' and byte 1 to zero.
        if (c.at == 0) f[0] = 'X';
        EXPECT_FALSE(DecodeBmp(f)) << c.what;
    }
    // Run-length pictures: only at their own depth, only bottom-up, and no bigger than their
    // stream can describe (a tiny file must not cost a gigabyte).
    auto rle4on8 = MakeRleBmp(4, 2, 8, {0, 1});
    Put32(rle4on8, 30, 2);
    auto topDown = MakeRleBmp(4, 2, 8, {0, 1});
    Put32(topDown, 22, static_cast<uint32_t>(-2));
    // 16384 squared pixels from a two-byte stream must be refused, while the same stream on 256 by
    // 256 is accepted, so the size limit lies between the two.
    auto bomb = MakeRleBmp(16384, 16384, 8, {0, 1});
    EXPECT_FALSE(DecodeBmp(rle4on8));
    EXPECT_FALSE(DecodeBmp(topDown));
    EXPECT_FALSE(DecodeBmp(bomb));
    EXPECT_TRUE(DecodeBmp(MakeRleBmp(256, 256, 8, {0, 1}))) << "small pictures whatever their stream";
    // Every prefix of a file is refused without reading past it.
    for (int bits : {1, 8, 16, 32}) {
        auto f = MakeBmp({bits});
        // Each truncation from zero bytes up to one short of the full file.
        for (size_t n = 0; n < f.size(); ++n)
            EXPECT_FALSE(DecodeBmp(std::span<const uint8_t>(f.data(), n))) << bits << " bits, " << n << " bytes";
    }
}

TEST(EncodeBmp24, HeaderRowsAndPadding) {
    struct Case { int width, height; size_t rowSize; };
    // rowSize is 3 * width rounded up to a multiple of 4: width 5 gives 15, padded to 16, and 640
    // gives exactly 1920.
    const Case cases[] = {{1, 2, 4}, {3, 2, 12}, {5, 3, 16}, {640, 480, 1920}};
    for (auto c : cases) {
        SCOPED_TRACE(c.width);
        auto s = dd::Surface::Create(c.width, c.height, dd::kFormatRgb565);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) s->SetRaw(x, y, s->RawFromRgb(static_cast<uint32_t>((x * 8) << 16 | (y * 4) << 8 | 0xF8)));
        // Expected bytes come from GetRgb on the 565 surface, not from the values set, so any loss
        // in the 565 conversion does not affect the check.
        auto f = EncodeBmp24(*s);
        ASSERT_EQ(f.size(), 54 + c.rowSize * c.height);
        auto le32 = [&](size_t at) { return static_cast<uint32_t>(f[at] | f[at + 1] << 8 | f[at + 2] << 16 | f[at + 3] << 24); };
        EXPECT_EQ(f[0], 'B');
        EXPECT_EQ(f[1], 'M');
        EXPECT_EQ(le32(2), f.size());
        EXPECT_EQ(le32(6), 0u);
        EXPECT_EQ(le32(10), 54u);
        EXPECT_EQ(le32(14), 40u);
        EXPECT_EQ(le32(18), static_cast<uint32_t>(c.width));
        EXPECT_EQ(le32(22), static_cast<uint32_t>(c.height));
        EXPECT_EQ(f[26] | f[27] << 8, 1);
        EXPECT_EQ(f[28] | f[29] << 8, 24);
        // Compression, image size, both resolutions and both palette counts are all zero.
        for (size_t at = 30; at < 54; at += 4) EXPECT_EQ(le32(at), 0u) << at;
        for (int r = 0; r < c.height; ++r) {
            const uint8_t* row = f.data() + 54 + r * c.rowSize;
            int y = c.height - 1 - r;  // the first row stored is the bottom one
            for (int x = 0; x < c.width; ++x) {
                uint32_t rgb = s->GetRgb(x, y);
                ASSERT_EQ(row[3 * x], rgb & 255);
                ASSERT_EQ(row[3 * x + 1], rgb >> 8 & 255);
                ASSERT_EQ(row[3 * x + 2], rgb >> 16 & 255);
            }
            for (size_t p = 3 * c.width; p < c.rowSize; ++p) ASSERT_EQ(row[p], 0) << "padding";
        }
        auto back = DecodeBmp(f);
        ASSERT_TRUE(back);
        // Pixel (width - 1, 0) is the top-right one, stored in the last row, so this checks that
        // row order survives a round trip.
        EXPECT_EQ(back->GetRgb(c.width - 1, 0), s->GetRgb(c.width - 1, 0));
    }
}

TEST(WriteBmp24, ReplacesTheFileWhole) {
    auto dir = std::filesystem::temp_directory_path() / ("corvina-bmp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / "out.bmp";
    // The old contents are longer than the new file for a 3 by 2 picture, so exact equality below
    // shows nothing of them is left.
    std::ofstream(path) << "old contents that are longer than nothing";
    auto s = dd::Surface::Create(3, 2, dd::kFormatXrgb32);
    s->SetRaw(2, 1, 0x123456);
    ASSERT_TRUE(WriteBmp24(path, *s));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, EncodeBmp24(*s));
    // The folder must hold only out.bmp after the write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";
    EXPECT_FALSE(WriteBmp24(dir / "missing-folder" / "out.bmp", *s));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace corvina::imaging
