// Our picture of the peer's figure against the one Mesa's llvmpipe draws of it: same mesh,
// camera, lights and materials. They may differ only along silhouettes, where two
// rasterizers round coverage differently.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "figure.h"
#include "platform/rm/device.h"
#include "platform/rm/viewport.h"

namespace corvina {
namespace {

namespace fs = std::filesystem;

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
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

struct PeerCase {
    const char* mode;
    uint32_t quality;
    double meanDifference;  // per pixel, the largest channel difference averaged
    double offShare;        // pixels differing by more than 8
};

TEST(AgainstLlvmpipe, TheFigureLooksTheSame) {
    const fs::path dir = fs::temp_directory_path() / ("rm_vs_llvmpipe." + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string peer = CORVINA_OSMESA_PEER;
    ASSERT_EQ(std::system(("'" + peer + "' -dump '" + (dir / "figure.txt").string() + "' > /dev/null").c_str()), 0);
    std::string error;
    auto figure = bench::ReadFigure((dir / "figure.txt").string(), &error);
    ASSERT_TRUE(figure) << error;

    // Flat faces are lit here as a whole, at their centre with their own normal; the peer
    // takes one corner's lit colour, so flat pictures agree less closely.
    const PeerCase cases[] = {{"smooth", rm::kRenderGouraud, 0.5, 0.005}, {"flat", rm::kRenderFlat, 1.5, 0.05}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        const int w = 320, h = 240;
        const fs::path ppm = dir / (std::string(c.mode) + ".ppm");
        std::string cmd = "GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=0 '" + peer + "' -w 320 -h 240 -t 0.05 -mode " +
                          c.mode + " -ppm '" + ppm.string() + "' > /dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "the peer cannot render here";
        Picture theirs;
        ASSERT_TRUE(ReadPpm(ppm, theirs));
        ASSERT_EQ(theirs.w, w);

        auto rm = rm::RetainedMode::Create();
        auto scene = bench::BuildScene(*rm, *figure);
        auto surface = dd::Surface::Create(w, h, dd::kFormatXrgb32);
        auto device = rm->CreateDeviceFromSurface(surface);
        device->SetQuality(c.quality);
        auto viewport = rm->CreateViewport(device, scene.camera, 0, 0, w, h);
        viewport->SetFront(figure->front);
        viewport->SetBack(figure->back);
        viewport->SetField(figure->tanHalf * figure->front);
        viewport->SetBackground(0xFF606060);
        viewport->Clear();
        ASSERT_TRUE(viewport->Render(*scene.root));

        long total = 0, off = 0, covered = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t ours = surface->GetRgb(x, y);
                const uint8_t* t = &theirs.rgb[(static_cast<size_t>(y) * w + x) * 3];
                int d = 0;
                for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(static_cast<int>(ours >> (16 - 8 * k) & 0xFF) - t[k]));
                total += d;
                off += d > 8;
                covered += ours != 0x606060;
            }
        EXPECT_GT(covered, w * h / 30);  // the figure is there at all
        EXPECT_LT(static_cast<double>(total) / (w * h), c.meanDifference);
        EXPECT_LT(static_cast<double>(off) / (w * h), c.offShare);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace corvina
