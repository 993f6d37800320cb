// Pictures that nobody here wrote, from Debian packages (deps/imaging.txt), decoded by our
// readers and by other programs: libjpeg-turbo's djpeg for JPEG (integer transform, sample
// replication like ours), netpbm's bmptopnm for BMP, and ImageMagick for the run-length
// BMPs bmptopnm refuses (it reads no deltas, no early ends of line, no runs that leave the
// row).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "imaging/bmp.h"
#include "imaging/jpeg.h"
#include "platform/os/files.h"
#include "support/pnm_pipe.h"
#include "support/temp_folder_test.h"

namespace corvina::imaging {
namespace {

namespace fs = std::filesystem;

using corvina::testing::HaveCommand;
using corvina::testing::Pnm;
using corvina::testing::ReadPnmFrom;

std::vector<fs::path> FilesBelow(std::initializer_list<const char*> folders, std::initializer_list<const char*> extensions) {
    std::vector<fs::path> files;
    for (const char* folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
            std::string ext = e.path().extension().string();
            for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (const char* want : extensions)
                if (ext == want && e.is_regular_file()) files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What the decoder must accept: FF D8 FF E0, a baseline frame of 1 or 3 components, one
// scan with all of them.
bool IsBaselineJfif(const std::vector<uint8_t>& d) {
    if (d.size() < 4 || d[0] != 0xFF || d[1] != 0xD8 || d[2] != 0xFF || d[3] != 0xE0) return false;
    for (size_t i = 2; i + 9 < d.size();) {
        if (d[i] != 0xFF) return false;
        uint8_t m = d[i + 1];
        size_t len = static_cast<size_t>(d[i + 2] << 8 | d[i + 3]);
        if (m >= 0xC1 && m <= 0xCF && m != 0xC4 && m != 0xCC) return false;
        if (m == 0xC0 && d[i + 9] != 1 && d[i + 9] != 3) return false;
        if (m == 0xDA) return d[i + 4] == 1 || d[i + 4] == 3;
        i += 2 + len;
    }
    return false;
}

struct Comparison {
    double psnr;
    int maxDiff;
};

Comparison Compare(const dd::Surface& ours, const Pnm& peer) {
    double squared = 0;
    int maxDiff = 0;
    for (int y = 0; y < peer.height; ++y)
        for (int x = 0; x < peer.width; ++x) {
            uint32_t a = ours.GetRgb(x, y), b = peer.rgb[static_cast<size_t>(y) * peer.width + x];
            for (int shift : {0, 8, 16}) {
                int d = std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255));
                squared += d * d;
                maxDiff = std::max(maxDiff, d);
            }
        }
    double mse = squared / (3.0 * peer.width * peer.height);
    return {mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse), maxDiff};
}

std::string Quote(const fs::path& p) { return corvina::testing::Quote(p.string()); }

TEST(RealFiles, JpegPhotosMatchLibjpegTurbo) {
    auto files = FilesBelow({"/usr/share/backgrounds/mate", "/usr/share/blackbox/backgrounds",
                             "/usr/share/fvwm-crystal/fvwm/wallpapers"},
                            {".jpg", ".jpeg"});
    if (files.empty() || !HaveCommand("djpeg")) GTEST_SKIP() << "install the packages of deps/imaging.txt";
    std::printf("%-50s %11s %9s %8s\n", "file", "size", "PSNR dB", "max diff");
    int compared = 0;
    for (const auto& file : files) {
        if (fs::file_size(file) > 10'000'000) continue;  // keeps the suite quick
        SCOPED_TRACE(file.string());
        auto bytes = os::ReadWholeFile(file);
        ASSERT_TRUE(bytes);
        auto ours = DecodeJpeg(*bytes, dd::kFormatXrgb32);
        if (!IsBaselineJfif(*bytes)) {
            EXPECT_FALSE(ours) << "not baseline JFIF, must be refused";
            std::printf("%-50s %11s refused\n", file.filename().c_str(), "");
            continue;
        }
        ASSERT_TRUE(ours);
        auto peer = ReadPnmFrom("djpeg -dct int -nosmooth " + Quote(file));
        ASSERT_TRUE(peer);
        ASSERT_EQ(ours->Width(), peer->width);
        ASSERT_EQ(ours->Height(), peer->height);
        auto c = Compare(*ours, *peer);
        std::printf("%-50s %5dx%-5d %9.2f %8d\n", file.filename().c_str(), peer->width, peer->height, c.psnr, c.maxDiff);
        EXPECT_GT(c.psnr, 40.0);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST(RealFiles, BmpFilesMatchNetpbm) {
    auto files = FilesBelow({"/usr/share/atlc", "/usr/share/doc/atlc-examples", "/usr/share/nsis",
                             "/usr/share/lmarbles"},
                            {".bmp"});
    if (files.empty() || !HaveCommand("bmptopnm")) GTEST_SKIP() << "install the packages of deps/imaging.txt";
    int compared = 0;
    for (size_t i = 0; i < files.size(); i += 3) {  // a third of them keeps the suite quick
        const auto& file = files[i];
        SCOPED_TRACE(file.string());
        auto bytes = os::ReadWholeFile(file);
        ASSERT_TRUE(bytes);
        auto ours = DecodeBmp(*bytes);
        auto peer = ReadPnmFrom("bmptopnm " + Quote(file));
        if (!ours) {
            // JPEG or PNG inside a BMP is refused on purpose; anything else netpbm reads should load.
            uint32_t compression = bytes->size() >= 34 ? (*bytes)[30] : 0;
            EXPECT_TRUE(!peer || compression > 3) << "refused a file netpbm reads";
            continue;
        }
        ASSERT_TRUE(peer);
        ASSERT_EQ(ours->Width(), peer->width);
        ASSERT_EQ(ours->Height(), peer->height);
        auto c = Compare(*ours, *peer);
        EXPECT_EQ(c.maxDiff, 0);
        ++compared;
    }
    std::printf("%d BMP files identical to netpbm's reading\n", compared);
    EXPECT_GT(compared, 0);
}

bool SamePixels(const dd::Surface& ours, const Pnm& peer) {
    return ours.Width() == peer.width && ours.Height() == peer.height && Compare(ours, peer).maxDiff == 0;
}

bool SamePixels(const dd::Surface& a, const dd::Surface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetRgb(x, y) != b.GetRgb(x, y)) return false;
    return true;
}

// The fixtures of data/rle (made by make_fixtures.py there) and the peers that read each
// one as we do. In rle8_clipped runs and deltas leave the picture: we cut them at its edge,
// ImageMagick carries them on into the next rows and netpbm refuses the file, so its
// pixels are checked by DecodeBmp.ExpandsRunLengthStreamsClippedToThePicture instead.
struct RleFixture {
    const char* file;
    bool netpbm, imageMagick;
};
constexpr RleFixture kRleFixtures[] = {
    {"im_rle8.bmp", true, true},        {"im_rle8_odd.bmp", true, true},   {"rle8_absolute.bmp", true, true},
    {"rle4_absolute.bmp", true, true},  {"rle8_delta.bmp", false, true},   {"rle4_delta.bmp", false, true},
    {"rle4_cut.bmp", false, true},      {"rle8_clipped.bmp", false, false},
};

TEST(RealFiles, RunLengthFixturesMatchNetpbmAndImageMagick) {
    if (!HaveCommand("bmptopnm") || !HaveCommand("convert")) GTEST_SKIP() << "install the packages of deps/imaging.txt";
    for (const auto& f : kRleFixtures) {
        SCOPED_TRACE(f.file);
        const fs::path file = fs::path(CORVINA_TEST_DATA) / "data" / "rle" / f.file;
        auto bytes = os::ReadWholeFile(file);
        ASSERT_TRUE(bytes);
        auto ours = DecodeBmp(*bytes);
        ASSERT_TRUE(ours);
        if (f.netpbm) {
            auto peer = ReadPnmFrom("bmptopnm " + Quote(file));
            ASSERT_TRUE(peer);
            EXPECT_TRUE(SamePixels(*ours, *peer)) << "netpbm";
        }
        if (f.imageMagick) {
            auto peer = ReadPnmFrom("convert " + Quote(file) + " -depth 8 ppm:-");
            ASSERT_TRUE(peer);
            EXPECT_TRUE(SamePixels(*ours, *peer)) << "ImageMagick";
        }
    }
}

// The packages' palette pictures, run-length encoded by ImageMagick, decode to the pixels of
// the originals (and of netpbm's reading, where it reads them).
class RealRunLengthFiles : public testing::TempFolderTest {};

TEST_F(RealRunLengthFiles, PalettePicturesEncodedByImageMagickKeepTheirPixels) {
    auto files = FilesBelow({"/usr/share/atlc", "/usr/share/doc/atlc-examples", "/usr/share/nsis",
                             "/usr/share/lmarbles"},
                            {".bmp"});
    if (files.empty() || !HaveCommand("bmptopnm") || !HaveCommand("convert"))
        GTEST_SKIP() << "install the packages of deps/imaging.txt";
    int compared = 0, byNetpbm = 0;
    for (size_t i = 0; i < files.size(); i += 5) {  // a fifth of them keeps the suite quick
        const auto& file = files[i];
        auto original = os::ReadWholeFile(file);
        if (!original || original->size() < 54 || (*original)[28] > 8 || (*original)[30] != 0) continue;
        SCOPED_TRACE(file.string());
        auto expected = DecodeBmp(*original);
        ASSERT_TRUE(expected);
        const fs::path encoded = m_dir / "rle.bmp";
        ASSERT_EQ(std::system(("convert " + Quote(file) + " -compress RLE BMP3:" + Quote(encoded)).c_str()), 0);
        auto bytes = os::ReadWholeFile(encoded);
        ASSERT_TRUE(bytes);
        ASSERT_EQ((*bytes)[30], 1) << "ImageMagick wrote no run-length picture";
        auto ours = DecodeBmp(*bytes);
        ASSERT_TRUE(ours);
        EXPECT_TRUE(SamePixels(*ours, *expected));
        if (auto peer = ReadPnmFrom("bmptopnm " + Quote(encoded))) {
            EXPECT_TRUE(SamePixels(*ours, *peer)) << "netpbm";
            ++byNetpbm;
        }
        ++compared;
    }
    std::printf("%d palette pictures run-length encoded by ImageMagick read back unchanged (%d also by netpbm)\n",
                compared, byNetpbm);
    EXPECT_GT(compared, 5);
}

}  // namespace
}  // namespace corvina::imaging
