// The drawing styles, the ground shadow and the turnaround sheet beside the plain shaded
// render, in one run: the demo figure (STD\walk.OBJ) rendered through RenderToFile as the
// window and corvina-render do, at one size with antialiasing, the cases taken in turn each
// round so that they share the machine's load; wall time of the render alone (loading
// excluded), median of the rounds, and each case's ratio to the shaded render.
//   bench_styles [ROUNDS] [WIDTH HEIGHT] [--base-dir DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/system.h"
#include "platform/ui/system_ports.h"
#include "render/headless_core.h"
#include "render/render_to_file.h"
#include "render/styles.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "services/data_folder.h"
#include "services/setting_keys.h"

using namespace corvina;
using Clock = std::chrono::steady_clock;

namespace {

// One benchmark case. ortho is written to the kLensOrtho setting rather than into the render
// choices. By default there is no shadow, no turnaround, a perspective lens and a BMP file.
struct Case {
    const char* name;
    render::Style style;
    int shadow = 0, turnaround = 0, ortho = 0;
    const char* file = "bench.bmp";
};

// Takes a copy and sorts it. An even count gives the upper of the two middle values, so {1,2,3,4}
// gives 3. An empty list gives -1.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5, width = 1600, height = 1200;
    std::string baseDir;
    std::vector<std::string> numbers;
    // --base-dir consumes the next argument only if there is one. Every other argument, including
    // a trailing --base-dir, is collected as a number.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--base-dir") == 0 && i + 1 < argc) baseDir = argv[++i];
        else numbers.push_back(argv[i]);
    }
    // The first number is the round count. A non-numeric or negative value gives at most 0, which
    // is raised to 1.
    if (!numbers.empty()) rounds = std::max(1, std::atoi(numbers[0].c_str()));
    // The size changes only when three numbers are given, so two numbers leave the 1600 x 1200
    // default.
    if (numbers.size() >= 3) {
        width = std::atoi(numbers[1].c_str());
        height = std::atoi(numbers[2].c_str());
    }
    if (baseDir.empty()) baseDir = services::DataFolderFor(os::ProgramDirectory()).string();
    // The base directory is made absolute and normalised and given a trailing slash before the
    // core reads data from it.
    baseDir = services::WithTrailingSlash(std::filesystem::absolute(baseDir).lexically_normal().string());
    // Output goes to a folder named after the process id, so runs at the same time do not
    // overwrite each other's files.
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("bench-styles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(out);

    ui::ConsolePorts ports("bench_styles");
    render::HeadlessCore core(baseDir, "?");
    services::CCommunicator& comm = core.Comm();
    scene::CMainDoc doc;
    doc.OnNewDocument();
    doc.InitCharacterItem();
    doc.LoadBasePose("STD\\walk.OBJ");
    // An empty part list means the walk pose's figure did not load from the data folder.
    if (doc.m_allParts.empty()) {
        std::fprintf(stderr, "bench_styles: no demo figure in %s\n", baseDir.c_str());
        return 1;
    }
    using render::Style;
    // The order matters: the rows below use index 0 as the baseline, index 6 for the shadow and
    // index 8 for the turnaround.
    const std::vector<Case> cases = {
        {"shaded", Style::Shaded},
        {"line", Style::Line},
        {"toon", Style::Toon},
        {"values", Style::Values},
        {"ids", Style::Ids},
        {"depth (16-bit PNG)", Style::Depth, 0, 0, 0, "bench.png"},
        {"shaded + ground shadow", Style::Shaded, 1},
        {"shaded, parallel lens", Style::Shaded, 0, 0, 1},
        {"turnaround 4 views", Style::Shaded, 0, 4},
    };
    ui::RenderChoices choices;
    choices.width = width;
    choices.height = height;
    choices.antialias = true;
    choices.smooth = false;
    choices.transparent = false;
    std::vector<std::vector<double>> times(cases.size());
    // One round first to warm the caches, not counted.
    for (int round = 0; round <= rounds; ++round)
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            // Every case sets each option afresh, so nothing from the previous case carries over.
            choices.style = static_cast<int>(c.style);
            choices.groundShadow = c.shadow != 0;
            choices.turnaround = c.turnaround;
            comm.Write(services::kLensOrtho, c.ortho);
            choices.name = (out / c.file).string();
            // The clock starts after the options are set, so only RenderToFile is timed.
            const auto start = Clock::now();
            // Any result other than Written ends the whole run with status 1.
            if (render::RenderToFile(doc, choices) != render::RenderResult::Written) {
                std::fprintf(stderr, "bench_styles: %s failed\n", c.name);
                return 1;
            }
            // Round 0 renders but records nothing, so each case gets exactly rounds timings.
            if (round > 0) times[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    double load[3] = {0, 0, 0};
    // Without /proc/loadavg the loads stay 0. A parse failure sets only the first one to -1.
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = -1;
        std::fclose(f);
    }
    std::printf("bench_styles: STD\\walk.OBJ at %d x %d, antialiased, BMP out (depth PNG), median of %d rounds\n",
                width, height, rounds);
    std::printf("load average %.2f %.2f %.2f (a shared machine: compare the ratios, not the times)\n", load[0], load[1],
                load[2]);
    const double shaded = Median(times[0]);
    std::printf("%-26s %10s %10s\n", "case", "ms", "x shaded");
    for (size_t i = 0; i < cases.size(); ++i) {
        const double t = Median(times[i]);
        std::printf("%-26s %10.1f %10.2f\n", cases[i].name, t, t / shaded);
    }
    // The shadow's cost is the difference of the two medians, not the median of per-round
    // differences.
    const double shadow = Median(times[6]) - shaded;
    std::printf("ground shadow adds %.1f ms = %.2f x shaded\n", shadow, shadow / shaded);
    std::printf("turnaround of 4 views against one view of the same total size: %.2f x\n", Median(times[8]) / shaded);
    doc.ClearParts();
    scene::PublishDocument(nullptr);
    // The error_code form keeps a failed clean-up from throwing at exit.
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
    return 0;
}
