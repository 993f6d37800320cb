// corvina: the desktop program.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "gui/gui_application.h"
#include "gui/instance_channel.h"
#include "gui/qt_ports.h"
#include "gui/window_set.h"
#include "platform/os/system.h"
#include "platform/ui/ports.h"
#include "scene/content_names.h"
#include "services/core_startup.h"
#include "services/data_folder.h"
#include "services/startup.h"

using namespace corvina;

namespace {
// How long a second start tries to reach the running copy before it says it could not.
constexpr int kHandOverPatienceMs = 10000;
}  // namespace

int main(int argc, char** argv) {
    gui::GuiApplication qtApp(argc, argv);
    // Qt has taken its own options out of argv by now.
    const std::vector<std::string> args(argv, argv + argc);
    const services::CommandLine commandLine = services::ParseCommandLine(args, std::getenv("CORVINA_HOME"), services::DataFolderFor(os::ProgramDirectory()));

    // Start-up speaks before the frame exists (the lock, missing volumes): its boxes have
    // no owner.
    gui::QtMessageBox startupBox(nullptr);
    ui::Ports startupPorts = ui::GetPorts();
    startupPorts.messageBox = &startupBox;
    ui::ScopedPorts startupScope(startupPorts);

    services::CCommunicator& comm = services::GetCommunicator();
    services::StartOptions options;
    options.mode = services::StartMode::Window;
    options.commandLine = commandLine;
    options.setupPath = services::ReadSetupPath();

    // Another copy of this user's runs: it is handed what this start was asked for (its
    // window to the front, the scene to open) and this start ends. A copy on its way out
    // has stopped taking requests and soon lets go of the lock, which is tried again.
    gui::InstanceRequest request;
    if (!commandLine.startupFile.empty())
        request.sceneFile = QFileInfo(QFile::decodeName(commandLine.startupFile.c_str())).absoluteFilePath();
    QElapsedTimer waiting;
    waiting.start();
    std::optional<services::CoreStartup> startup;
    for (;;) {
        startup.emplace(comm, options);
        if (startup->GetState() != services::CoreStartup::State::AlreadyRunning) break;
        startup.reset();
        const int left = kHandOverPatienceMs - static_cast<int>(waiting.elapsed());
        if (gui::HandToRunningCopy(options.instanceName, request, std::max(left, 500)) == gui::HandOver::Taken) {
            std::fprintf(stderr, "corvina: already running; %s\n",
                         request.sceneFile.isEmpty() ? "its window was brought to the front"
                                                     : "the scene was handed to its window");
            return 0;
        }
        if (waiting.elapsed() >= kHandOverPatienceMs) {
            gui::ReportRunningCopySilent();
            return 1;
        }
        QThread::msleep(100);
    }
    // The lock could not be made (the user was told).
    if (!startup->IsRunning()) return startup->ExitStatus();

    // The content's own English names, where it ships them, for the English interface.
    if (qtApp.Language() == ui::InterfaceLanguage::English) scene::LoadContentNames();

    // Later starts' requests: taken now, handed to the windows once they exist.
    gui::InstanceServer channel(options.instanceName);
    if (!channel.IsListening())
        std::fprintf(stderr, "corvina: later starts cannot reach this one (%s)\n", channel.ErrorString().toLocal8Bit().constData());

    int result = 0;
    {
        gui::WindowSet windows(comm, commandLine.showSplash ? gui::CMainFrame::Splash::Show : gui::CMainFrame::Splash::Skip);
        // Once the window's close is accepted the program ends, whatever other window is
        // still about: no path leaves a process without its window.
        windows.Controller().SetClosingHook([&channel] {
            channel.StopListening();
            QCoreApplication::exit(0);
        });
        windows.Show();
        channel.SetHandler([&windows](const gui::InstanceRequest& r) {
            windows.Controller().TakeRequestFromAnotherStart(
                r.sceneFile.isEmpty() ? std::filesystem::path() : std::filesystem::path(QFile::encodeName(r.sceneFile).toStdString()));
        });
        result = qtApp.exec();
        channel.SetHandler(nullptr);
    }
    return result;
}
