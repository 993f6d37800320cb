// Rendering from the window beside corvina-render, in one run: the demo scene opened in
// corvina's own windows (frame, 3D view, Qt ports, the progress dialog and its event pump),
// the render command started as the toolbar starts it with the dialog answered at once,
// against corvina-render drawing the same scene file at the same size; corvina-render's
// own figure is its render alone (it prints it), so neither side counts loading the scene.
// Wall time, median of the runs.
//   bench_render_window [RUNS] [WIDTH HEIGHT]   (offscreen unless DISPLAY is set)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/gui_application.h"
#include "gui/window_set.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "platform/ui/ports.h"
#include "services/command_ids.h"
#include "services/communicator.h"
#include "services/core_startup.h"
#include "services/startup.h"

using namespace corvina;
using Clock = std::chrono::steady_clock;

namespace {

// The dialog's user: the render button pressed with the choices already right.
class AcceptAtOnce final : public ui::IRenderDialogPort {
public:
    std::optional<ui::RenderChoices> Ask(const ui::RenderChoices& current) override { return current; }
};

// The viewer is not part of the render's time.
class StartNothing final : public ui::IProcessPort {
public:
    bool Start(const std::filesystem::path&, const std::vector<std::string>&) override { return true; }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// corvina-render's own figure for its render, in ms; -1 when it failed.
double CommandLineRender(const std::filesystem::path& bin, const std::string& scene, const std::string& out, int width,
                         int height) {
    const std::string command = "'" + (bin / "corvina-render").string() + "' '" + scene + "' --width " +
                                std::to_string(width) + " --height " + std::to_string(height) +
                                " --antialias 1 --out '" + out + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
    const size_t at = text.find(" ms)");
    if (at == std::string::npos) {
        std::fprintf(stderr, "%s", text.c_str());
        return -1;
    }
    size_t from = at;
    while (from > 0 && text[from - 1] >= '0' && text[from - 1] <= '9') --from;
    return std::atof(text.substr(from, at - from).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    gui::GuiApplication qtApp(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int width = argc > 3 ? std::atoi(argv[2]) : 1600;
    const int height = argc > 3 ? std::atoi(argv[3]) : 1200;
    const std::filesystem::path bin = os::ProgramDirectory();
    const std::string scene = (bin / "demo.cvn").string();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("render-window-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string windowOut = (folder / "window.bmp").string(), cliOut = (folder / "cli.bmp").string();

    services::CCommunicator& comm = services::GetCommunicator();
    // Headless start-up: no lock, and the settings are read, as corvina-render reads them,
    // but never saved.
    services::StartOptions options;
    const std::vector<std::string> args{"corvina", scene};
    options.commandLine = services::ParseCommandLine(args, nullptr, bin);
    services::CoreStartup startup(comm, options);
    comm.SetStartupFile(scene);  // the window opens it, as the command line makes corvina do

    std::vector<double> window, cli;
    {
        gui::WindowSet set(comm);
        set.Show();
        gui::CMainFrame& frame = set.Frame();
        gui::DocumentController& windows = set.Controller();
        QApplication::processEvents();
        AcceptAtOnce dialog;
        StartNothing processes;
        ui::Ports benchPorts = ui::GetPorts();
        benchPorts.renderDialog = &dialog;
        benchPorts.processes = &processes;
        ui::ScopedPorts scope(benchPorts);
        comm.Write(services::kRenderWidth, width);
        comm.Write(services::kRenderHeight, height);
        comm.Write(services::kRenderAntialias, 1);
        comm.Write(services::kRenderSmooth, 0);
        comm.Write(services::kRenderFile, windowOut);

        for (int i = 0; i < runs; ++i) {
            const Clock::time_point start = Clock::now();
            frame.OnCommand(services::kIdRenderMenu);
            window.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            QApplication::processEvents();
            cli.push_back(CommandLineRender(bin, scene, cliOut, width, height));
            if (cli.back() < 0 || !std::filesystem::exists(windowOut) || windows.Document().m_allParts.empty()) {
                std::fprintf(stderr, "a render failed\n");
                return 1;
            }
        }
    }
    const std::optional<std::vector<uint8_t>> windowFile = os::ReadWholeFile(windowOut), cliFile = os::ReadWholeFile(cliOut);
    std::filesystem::remove_all(folder);
    if (!windowFile || !cliFile) return 1;
    size_t differing = 0;
    for (size_t i = 0; i < std::min(windowFile->size(), cliFile->size()); ++i) differing += (*windowFile)[i] != (*cliFile)[i];

    std::printf("render %d x %d with antialiasing, demo.cvn (median of %d, platform %s)\n", width, height, runs,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %-34s %9.1f ms\n", "from the window (render command)", Median(window));
    std::printf("  %-34s %9.1f ms\n", "corvina-render (its render alone)", Median(cli));
    std::printf("  ratio window / corvina-render   %9.2f   (goal: at most 1)\n", Median(window) / Median(cli));
    std::printf("  files: %zu and %zu bytes, %zu bytes differing\n", windowFile->size(), cliFile->size(), differing);
    return 0;
}
