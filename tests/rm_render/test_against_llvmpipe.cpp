// Our pictures against the ones Mesa's llvmpipe draws of the same scenes (the peer program
// of bench/peer): same meshes, camera, lights and materials. They may differ only along
// silhouettes, where two rasterizers round coverage differently, and by a unit of rounding.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "peer/rm_scene.h"

namespace corvina {
namespace {

namespace fs = std::filesystem;

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

bool ReadPpm(const fs::path& path, Picture& p) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int maxv = 0;
    bool ok = std::fscanf(f, "P6 %d %d %d", &p.w, &p.h, &maxv) == 3 && maxv == 255 && p.w > 0 && p.h > 0 &&
              p.w < 10000 && p.h < 10000 && std::fgetc(f) != EOF;
    if (ok) {
        p.rgb.resize(static_cast<size_t>(p.w) * p.h * 3);
        ok = std::fread(p.rgb.data(), 1, p.rgb.size(), f) == p.rgb.size();
    }
    std::fclose(f);
    return ok;
}

class AgainstLlvmpipe : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(m_dir); }
    void TearDown() override { fs::remove_all(m_dir); }

    // The peer's picture of a scene; false (and the test skipped) when it cannot render here.
    bool Theirs(const char* scene, const char* mode, int w, int h, Picture& out) {
        const fs::path ppm = m_dir / (std::string(scene) + "." + mode + ".ppm");
        const std::string cmd = "GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=0 ASAN_OPTIONS=detect_leaks=0 '" +
                                std::string(CORVINA_LLVMPIPE_PEER) + "' -scene " + scene + " -w " +
                                std::to_string(w) + " -h " + std::to_string(h) + " -t 0.05 -mode " + mode +
                                " -ppm '" + ppm.string() + "' > /dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return false;
        EXPECT_TRUE(ReadPpm(ppm, out));
        EXPECT_EQ(out.w, w);
        EXPECT_EQ(out.h, h);
        return out.w == w && out.h == h;
    }

    // Ours: 0x00RRGGBB per pixel, rows top first.
    static std::vector<uint32_t> Ours(const scenes::Scene& scene, uint32_t quality, int w, int h, int threads) {
        scenes::RmScene s = scenes::BuildRmScene(scene, w, h, quality, threads);
        EXPECT_TRUE(s.Frame());
        std::vector<uint32_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px.push_back(s.surface->GetRgb(x, y));
        return px;
    }

    // The largest channel difference at a pixel.
    static int Difference(uint32_t ours, const uint8_t* theirs) {
        int d = 0;
        for (int k = 0; k < 3; ++k)
            d = std::max(d, std::abs(static_cast<int>(ours >> (16 - 8 * k) & 0xFF) - theirs[k]));
        return d;
    }

    struct Comparison {
        double mean = 0;      // the largest channel difference, averaged over the pixels
        double offShare = 0;  // share of pixels differing by more than 8
        double covered = 0;   // share of pixels that are not the background
    };
    static Comparison Compare(const std::vector<uint32_t>& ours, const Picture& theirs) {
        long total = 0, off = 0, covered = 0;
        for (int y = 0; y < theirs.h; ++y)
            for (int x = 0; x < theirs.w; ++x) {
                const uint32_t o = ours[static_cast<size_t>(y) * theirs.w + x];
                const int d = Difference(o, theirs.At(x, y));
                total += d;
                off += d > 8;
                covered += o != 0x606060;
            }
        const double n = static_cast<double>(theirs.w) * theirs.h;
        return {total / n, off / n, covered / n};
    }

    const fs::path m_dir = fs::temp_directory_path() / ("rm_vs_llvmpipe." + std::to_string(getpid()));
};

TEST_F(AgainstLlvmpipe, TheFigureLooksTheSame) {
    struct Case {
        const char* mode;
        uint32_t quality;
        double mean, offShare;  // limits
    };
    // Flat faces are lit here as a whole, at their centre with their own normal; the peer
    // takes one corner's lit colour, so flat pictures agree less closely.
    const Case cases[] = {{"smooth", rm::kRenderGouraud, 0.5, 0.005}, {"flat", rm::kRenderFlat, 1.5, 0.05}};
    const scenes::Scene figure = scenes::Figure();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const int w = 320, h = 240;
        Picture theirs;
        if (!Theirs("figure", c.mode, w, h, theirs)) GTEST_SKIP() << "the peer cannot render here";
        const Comparison cmp = Compare(Ours(figure, c.quality, w, h, 0), theirs);
        EXPECT_GT(cmp.covered, 1.0 / 30);  // the figure is there at all
        EXPECT_LT(cmp.mean, c.mean);
        EXPECT_LT(cmp.offShare, c.offShare);
    }
}

// Half-transparent panes over an opaque one and through each other (scenes::Panes): the
// peer draws its translucent faces farthest first with depth writes off and blends them by
// their alpha; so must we, whatever order they were submitted in.
TEST_F(AgainstLlvmpipe, TranslucentPanesBlendAsMesaBlendsThem) {
    const scenes::Scene panes = scenes::Panes();
    const int w = 320, h = 240;
    // Points inside each region where panes overlap, as (x, y) on a pane at depth z.
    struct Sample {
        const char* what;
        float x, y, z;
    };
    const Sample samples[] = {
        {"blue over red", -8, 0, 50},
        {"blue over the background", -2, -8, 50},
        {"the opaque tab in front of blue", -6, -9, 45},
        {"red alone", -14, 6, 60},
        {"green alone", 3, -6, 48.83f},
        {"green over magenta, which is behind it", 7, 2, 52.17f},
        {"green over magenta, which is in front of it (drawn first, no depth written)", 13, 2, 57.17f},
        {"magenta alone", 16, 8, 51.58f},
    };
    const float scale = (w / 2.0f) / panes.tanHalf;
    for (const auto& [mode, quality] : {std::pair{"smooth", rm::kRenderGouraud}, std::pair{"flat", rm::kRenderFlat}}) {
        SCOPED_TRACE(mode);
        Picture theirs;
        if (!Theirs("panes", mode, w, h, theirs)) GTEST_SKIP() << "the peer cannot render here";
        const std::vector<uint32_t> ours = Ours(panes, quality, w, h, 0);
        for (const Sample& s : samples) {
            const int x = static_cast<int>(w / 2.0f + s.x / s.z * scale), y = static_cast<int>(h / 2.0f - s.y / s.z * scale);
            const uint32_t o = ours[static_cast<size_t>(y) * w + x];
            const uint8_t* t = theirs.At(x, y);
            EXPECT_LE(Difference(o, t), 2) << s.what << std::hex << ": ours " << o << ", theirs " << (t[0] << 16 | t[1] << 8 | t[2]);
        }
        const Comparison cmp = Compare(ours, theirs);
        EXPECT_GT(cmp.covered, 0.3);
        EXPECT_LT(cmp.mean, 0.3);
        EXPECT_LT(cmp.offShare, 0.005);  // silhouettes only
    }
}

}  // namespace
}  // namespace corvina
