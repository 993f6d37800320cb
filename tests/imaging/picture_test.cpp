/*
 * Checks the picture loaders against real files in a per-process temporary folder: which reader a
 * name selects, why ReadPicture refuses a file, and how the bitmap, palette and texture paths keep
 * size and colour. Before each test, SetUp builds two sources in memory: a 40 x 30 bitmap encoded
 * as 24-bit BMP, and a 24 x 16 JPEG from the test builder. Write puts either one on disk under
 * whatever name a case needs. TearDown removes the whole folder, so files a failing case leaves
 * behind do not reach the next test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "imaging/bmp.h"
#include "imaging/jpeg.h"
#include "imaging/picture.h"
#include "jpeg_builder.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/texture.h"

namespace corvina::imaging {
namespace {

class PictureFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps two test processes running at once from sharing
        // one folder.
        m_dir = std::filesystem::temp_directory_path() / ("corvina-pictures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        auto bitmap = dd::Surface::Create(40, 30, dd::kFormatXrgb32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) bitmap->SetRaw(x, y, x < 20 ? 0xFF0000u : 0x0000FFu);
        m_bmp = EncodeBmp24(*bitmap);
        test::JpegBuilder builder(test::PictureSpec{24, 16, {{1, 1}}});
        std::vector<test::Block> blocks(static_cast<size_t>(builder.BlockCount()));
        // Each block's first zig-zag coefficient (its DC term) differs, so the blocks decode to
        // different shades: block 0 gets -300, block 3 gets 0 and block 5 gets 200.
        for (size_t i = 0; i < blocks.size(); ++i) blocks[i].zz[0] = static_cast<int>(i) * 100 - 300;
        m_jpeg = builder.Build(blocks);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        auto p = m_dir / name;
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned to a loader.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return p;
    }
    std::filesystem::path m_dir;
    std::vector<uint8_t> m_bmp, m_jpeg;
};

TEST_F(PictureFiles, ChoosesTheReaderByExtension) {
    // isBmp picks which bytes are written; loads is what LoadPicture must report. The extension
    // match ignores case, and a name without an extension goes to the JPEG reader.
    struct Case { const char* name; bool isBmp; bool loads; };
    const Case cases[] = {
        {"pic.bmp", true, true}, {"PIC.BMP", true, true}, {"pic.Bmp", true, true},
        {"pic.jpg", true, false},   // a BMP under a JPEG name goes to the JPEG reader
        {"photo.jpg", false, true}, {"photo.JPEG", false, true}, {"photo", false, true},
        {"photo.bmp", false, false},  // and a JPEG under a BMP name to the bitmap loader
    };
    for (const auto& c : cases) {
        auto s = LoadPicture(Write(c.name, c.isBmp ? m_bmp : m_jpeg));
        EXPECT_EQ(static_cast<bool>(s), c.loads) << c.name;
        std::filesystem::remove(m_dir / c.name);
    }
    // A missing file yields an empty result for both extensions rather than an exception.
    EXPECT_FALSE(LoadPicture(m_dir / "missing.jpg"));
    EXPECT_FALSE(LoadPicture(m_dir / "missing.bmp"));
}

// A picture refused says why, so the user can be told; nothing that is not a regular file
// is ever opened in a way that could wait on it.
TEST_F(PictureFiles, ARefusedPictureSaysWhy) {
    std::vector<uint8_t> huge = m_bmp;
    // A BMP keeps its width at offset 18 as four little-endian bytes, so these bytes give
    // 0x00010000.
    huge[18] = 0x00, huge[19] = 0x00, huge[20] = 0x01, huge[21] = 0x00;  // 65536 pixels wide
    std::vector<uint8_t> hugeJpeg = m_jpeg;
    // The search starts past the FF D8 start marker, and i + 8 < size keeps both width bytes
    // inside the data. In an FF C0 frame header the width is the big-endian pair that follows the
    // length, precision and height fields.
    for (size_t i = 2; i + 8 < hugeJpeg.size(); ++i)
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
            hugeJpeg[i + 7] = 0xFF, hugeJpeg[i + 8] = 0xF0;  // 65520 pixels wide
            break;
        }
    const std::string text = "<html>no picture</html>";
    // ASSERT ends the test if the named pipe cannot be made, since two cases depend on it.
    ASSERT_EQ(::mkfifo((m_dir / "fifo.jpg").c_str(), 0600), 0);
    std::filesystem::create_directory(m_dir / "folder.bmp");
    struct Case {
        std::filesystem::path path;
        PictureError error;
    };
    // jpeg.bmp shows that a file's contents do not override its name. cut-header.bmp stops inside
    // the width field. An empty file counts as NotAPicture, not Truncated.
    const Case cases[] = {
        {Write("good.bmp", m_bmp), PictureError::None},
        {Write("good.jpg", m_jpeg), PictureError::None},
        {Write("text.jpg", {text.begin(), text.end()}), PictureError::NotAPicture},
        {Write("text.bmp", {text.begin(), text.end()}), PictureError::NotAPicture},
        {Write("jpeg.bmp", m_jpeg), PictureError::NotAPicture},
        {Write("cut.bmp", {m_bmp.begin(), m_bmp.begin() + m_bmp.size() / 2}), PictureError::Truncated},
        {Write("cut-header.bmp", {m_bmp.begin(), m_bmp.begin() + 20}), PictureError::Truncated},
        {Write("cut.jpg", {m_jpeg.begin(), m_jpeg.begin() + 30}), PictureError::Truncated},
        {Write("huge.bmp", huge), PictureError::TooLarge},
        {Write("huge.jpg", hugeJpeg), PictureError::TooLarge},
        {Write("empty.jpg", {}), PictureError::NotAPicture},
        {m_dir / "fifo.jpg", PictureError::NotRegularFile},
        {m_dir / "folder.bmp", PictureError::NotRegularFile},
        {"/dev/zero", PictureError::NotRegularFile},
        {m_dir / "missing.jpg", PictureError::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const PictureRead read = ReadPicture(c.path, 40, 30);
        EXPECT_EQ(read.error, c.error);
        // A surface comes back exactly when the error is None.
        EXPECT_EQ(static_cast<bool>(read.surface), c.error == PictureError::None);
    }
}

TEST_F(PictureFiles, OwnSizeOrTheSizeAskedFor) {
    auto bmp = Write("pic.bmp", m_bmp), jpg = Write("pic.jpg", m_jpeg);
    struct Case { std::filesystem::path path; int w, h, expectW, expectH; };
    const Case cases[] = {
        {jpg, 0, 0, 24, 16}, {jpg, 200, 0, 24, 16}, {jpg, 0, 7, 24, 16}, {jpg, 160, 120, 160, 120},
        {bmp, 0, 0, 40, 30}, {bmp, 200, 0, 40, 30}, {bmp, 100, 50, 100, 50}, {bmp, 10, 60, 10, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path.filename() << " " << c.w << "x" << c.h);
        auto s = LoadPicture(c.path, c.w, c.h, dd::kFormatRgb565);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Width(), c.expectW);
        EXPECT_EQ(s->Height(), c.expectH);
        EXPECT_EQ(s->Format(), dd::kFormatRgb565);
    }
    // A stretched BMP keeps its halves: red on the left, blue on the right.
    auto s = LoadPicture(bmp, 100, 50, dd::kFormatXrgb32);
    // Stretching 40 columns to 100 keeps column 0 red and column 99 blue.
    EXPECT_EQ(s->GetRgb(0, 0), 0xFF0000u);
    EXPECT_EQ(s->GetRgb(99, 49), 0x0000FFu);
    // The bitmap loader stretches each side given and keeps a side given as 0.
    auto wide = LoadBitmapFile(bmp, 80, 0);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->Width(), 80);
    EXPECT_EQ(wide->Height(), 30);
}

TEST_F(PictureFiles, CopyBitmapToSurfaceStretchesTheSourceRectangle) {
    auto bitmap = DecodeBmp(m_bmp);
    auto surface = dd::Surface::Create(8, 8, dd::kFormatRgb24);
    EXPECT_FALSE(CopyBitmapToSurface(nullptr, bitmap.Get(), 0, 0, 0, 0));
    EXPECT_FALSE(CopyBitmapToSurface(surface.Get(), nullptr, 0, 0, 0, 0));
    // Columns 20 to 39 are all blue, so every pixel of the 8 x 8 target is blue after the stretch.
    ASSERT_TRUE(CopyBitmapToSurface(surface.Get(), bitmap.Get(), 20, 0, 20, 30));  // the blue half only
    EXPECT_EQ(surface->GetRgb(0, 0), 0x0000FFu);
    EXPECT_EQ(surface->GetRgb(7, 7), 0x0000FFu);
    // Columns 30 to 49 run past the 40-column bitmap, so the copy is refused.
    EXPECT_FALSE(CopyBitmapToSurface(surface.Get(), bitmap.Get(), 30, 0, 20, 30));  // leaves the bitmap
}

TEST_F(PictureFiles, EightBitDisplaysGetTheColourCube) {
    auto s = LoadPicture(Write("pic.bmp", m_bmp), 0, 0, dd::kFormatPal8);
    ASSERT_TRUE(s);
    // The cube's entry 215, its 216th and last, must be white.
    EXPECT_EQ(s->Palette()[kCubeFirstEntry + 215], 0xFFFFFFu);
    // Pure red and pure blue read back unchanged from the palette picture.
    EXPECT_EQ(s->GetRgb(0, 0), 0xFF0000u);
    EXPECT_EQ(s->GetRgb(39, 0), 0x0000FFu);
}

TEST_F(PictureFiles, RetainedModeLoadsTexturesThroughTheLoader) {
    rm::SetTextureFileLoader(LoadTexturePicture);
    auto rm = rm::RetainedMode::Create();
    auto texture = rm->LoadTexture((m_dir / "eye.bmp").string());
    // The first load fails because the file does not exist yet; after Write, the same path must
    // load, so the earlier failure is not reused.
    EXPECT_FALSE(texture);
    Write("eye.bmp", m_bmp);
    texture = rm->LoadTexture((m_dir / "eye.bmp").string());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 40);
    EXPECT_EQ(texture->GetHeight(), 30);
}

}  // namespace
}  // namespace corvina::imaging
