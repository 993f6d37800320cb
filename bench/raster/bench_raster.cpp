// Frames per second of our rasterizer and of Mesa's llvmpipe (through the peer program
// llvmpipe_peer) on the same figure, camera and lights, side by side in one run.
//
//   bench_raster [-peer PATH] [-t SECONDS] [-threads N] [-sizes WxH,...] [-modes smooth,flat,wire,points]
//                [-ppm FILE]     (our 1024 x 768 Gouraud picture, to look at)
//                [-ours]         (ours alone: for profiling)
//
// Ours with N threads is compared with llvmpipe given the same number of rasterizer
// threads (LP_NUM_THREADS = N, or 0 — the calling thread alone — when N is 1). The two
// programs alternate, each measured as the median of five batches; quote the ratio.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peer/rm_scene.h"

namespace fs = std::filesystem;
using namespace corvina;

namespace {

struct Mode {
    const char* name;  // as the peer spells it
    uint32_t quality;
};
// The peer lights every mode, so ours does too.
constexpr Mode kModes[] = {
    {"smooth", rm::kRenderGouraud},
    {"flat", rm::kRenderFlat},
    {"wire", rm::kShadeGouraud | rm::kLightOn | rm::kFillWireframe},
    {"points", rm::kShadeGouraud | rm::kLightOn | rm::kFillPoints},
};

double CpuNow() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

struct Ours {
    scenes::RmScene scene;

    Ours(const scenes::Scene& figure, int w, int h, int threads, uint32_t quality)
        : scene(scenes::BuildRmScene(figure, w, h, quality, threads)) {}
    void Frame() { scene.Frame(); }
    const dd::Surface& Picture() const { return *scene.surface; }
};

struct Rate {
    double fps = 0;
    double cpuMs = 0;  // process CPU time per frame, all threads
};

// Median frames/s over five batches after three warm-up frames, as the peer measures.
Rate MeasureOurs(Ours& ours, double seconds) {
    for (int i = 0; i < 3; ++i) ours.Frame();
    double fps[5], cpu[5];
    for (int b = 0; b < 5; ++b) {
        int n = 0;
        double t0 = Now(), c0 = CpuNow(), t;
        do { ours.Frame(); ++n; t = Now() - t0; } while (t < seconds / 5);
        fps[b] = n / t;
        cpu[b] = (CpuNow() - c0) * 1e3 / n;
    }
    std::sort(fps, fps + 5);
    std::sort(cpu, cpu + 5);
    return {fps[2], cpu[2]};
}

Rate MeasurePeer(const std::string& peer, int w, int h, const char* mode, int threads, double seconds) {
    std::string cmd = "GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=" + std::to_string(threads > 1 ? threads : 0) + " '" +
                      peer + "' -w " + std::to_string(w) + " -h " + std::to_string(h) + " -mode " + mode + " -t " +
                      std::to_string(seconds) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {};
    char buf[4096];
    std::string out;
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    auto at = out.find("fps_median=");
    if (at == std::string::npos) {
        std::fprintf(stderr, "peer failed: %s\n", out.c_str());
        return {};
    }
    Rate r;
    r.fps = std::atof(out.c_str() + at + 11);
    auto cpu = out.find("cpu_ms_per_frame=");
    if (cpu != std::string::npos) r.cpuMs = std::atof(out.c_str() + cpu + 17);
    return r;
}

// The peer's picture of the same frame (P6, rows top first), for comparing ours with it.
bool ReadPpm(const std::string& path, int w, int h, std::vector<uint8_t>& rgb) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int pw = 0, ph = 0, maxv = 0;
    bool ok = std::fscanf(f, "P6 %d %d %d", &pw, &ph, &maxv) == 3 && pw == w && ph == h && maxv == 255 &&
              std::fgetc(f) != EOF;
    rgb.resize(static_cast<size_t>(w) * h * 3);
    ok = ok && std::fread(rgb.data(), 1, rgb.size(), f) == rgb.size();
    std::fclose(f);
    return ok;
}

bool WritePpm(const dd::Surface& s, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", s.Width(), s.Height());
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            uint32_t c = s.GetRgb(x, y);
            unsigned char px[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                   static_cast<unsigned char>(c)};
            std::fwrite(px, 1, 3, f);
        }
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string peer = (fs::path(argv[0]).parent_path() / "llvmpipe_peer").string();
    std::string ppm, sizes = "1024x768,3200x2400", modes = "smooth,flat,wire,points";
    double seconds = 2.0;
    int threads = 2;
    bool rssOnly = false, skipPeer = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "-peer") peer = next();
        else if (a == "-t") seconds = std::atof(next().c_str());
        else if (a == "-threads") threads = std::atoi(next().c_str());
        else if (a == "-sizes") sizes = next();
        else if (a == "-modes") modes = next();
        else if (a == "-ppm") ppm = next();
        else if (a == "-rss") rssOnly = true;
        else if (a == "-ours") skipPeer = true;  // ours alone (profiling)
        else { std::fprintf(stderr, "unknown option %s\n", a.c_str()); return 2; }
    }
    fs::path work = fs::temp_directory_path() / ("bench_raster." + std::to_string(getpid()));
    const scenes::Scene figure = scenes::Figure();

    if (rssOnly) {
        // The large picture alone in this process: colour + depth + the scene.
        Ours ours(figure, 3200, 2400, threads, rm::kRenderGouraud);
        for (int i = 0; i < 3; ++i) ours.Frame();
        std::printf("%ld %ld\n", StatusKb("VmRSS:"), StatusKb("VmHWM:"));
        return 0;
    }
    if (!ppm.empty()) {
        Ours ours(figure, 1024, 768, threads, rm::kRenderGouraud);
        ours.Frame();
        WritePpm(ours.Picture(), ppm);
    }

    if (!skipPeer) {
        // How far our picture is from llvmpipe's: same figure, camera, lights and size.
        const int w = 1024, h = 768;
        Ours ours(figure, w, h, threads, rm::kRenderGouraud);
        ours.Frame();
        std::string peerPpm = (work / "peer.ppm").string();
        fs::create_directories(work);
        std::string cmd = "GALLIUM_DRIVER=llvmpipe '" + peer + "' -w 1024 -h 768 -t 0.1 -ppm '" + peerPpm + "' > /dev/null";
        std::vector<uint8_t> theirs;
        if (std::system(cmd.c_str()) == 0 && ReadPpm(peerPpm, w, h, theirs)) {
            long total = 0, differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t c = ours.Picture().GetRgb(x, y);
                    const uint8_t* t = &theirs[(static_cast<size_t>(y) * w + x) * 3];
                    int d = std::max({std::abs(int(c >> 16 & 0xFF) - t[0]), std::abs(int(c >> 8 & 0xFF) - t[1]),
                                      std::abs(int(c & 0xFF) - t[2])});
                    total += d;
                    differ += d > 8;
                }
            std::printf("picture vs llvmpipe (1024x768 Gouraud): mean channel difference %.3f, pixels off by more than 8: %.3f%%\n",
                        static_cast<double>(total) / (w * h), 100.0 * differ / (w * h));
        }
    }
    std::printf("figure: %zu parts, %zu triangles; %d thread(s) each (llvmpipe LP_NUM_THREADS=%d); %.1f s per measure\n",
                figure.parts.size(), figure.TriangleCount(), threads, threads > 1 ? threads : 0, seconds);
    std::printf("%-10s %-7s %10s %13s %8s   %12s %12s\n", "size", "mode", "ours fps", "llvmpipe fps", "ratio",
                "ours cpu ms", "llvm cpu ms");
    size_t pos = 0;
    while (pos < sizes.size()) {
        size_t end = sizes.find(',', pos);
        std::string size = sizes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? sizes.size() : end + 1;
        int w = 0, h = 0;
        if (std::sscanf(size.c_str(), "%dx%d", &w, &h) != 2 || w < 1 || h < 1) continue;
        for (const Mode& mode : kModes) {
            if (modes.find(mode.name) == std::string::npos) continue;
            Rate ours, theirs;
            {
                Ours o(figure, w, h, threads, mode.quality);
                ours = MeasureOurs(o, seconds);
            }
            if (!skipPeer) theirs = MeasurePeer(peer, w, h, mode.name, threads, seconds);
            std::printf("%-10s %-7s %10.1f %13.1f %8.2f   %12.2f %12.2f\n", size.c_str(), mode.name, ours.fps,
                        theirs.fps, theirs.fps > 0 ? ours.fps / theirs.fps : 0.0, ours.cpuMs, theirs.cpuMs);
            std::fflush(stdout);
        }
    }
    // Resident memory of a process holding only the 3200 x 2400 render.
    std::string self = "'" + std::string(argv[0]) + "' -rss -threads " + std::to_string(threads);
    if (FILE* p = popen(self.c_str(), "r")) {
        long rss = 0, hwm = 0;
        if (std::fscanf(p, "%ld %ld", &rss, &hwm) == 2)
            std::printf("3200x2400 Gouraud render: resident %.1f MB, peak %.1f MB (limit 100 MB)\n", rss / 1024.0,
                        hwm / 1024.0);
        pclose(p);
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
