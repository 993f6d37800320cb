// corvina: the desktop program.
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/gui_application.h"
#include "gui/qt_ports.h"
#include "gui/window_set.h"
#include "platform/os/system.h"
#include "platform/ui/ports.h"
#include "services/core_startup.h"
#include "services/data_folder.h"
#include "services/startup.h"

using namespace corvina;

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
    services::CoreStartup startup(comm, options);
    // Another copy runs (silently) or the lock could not be made (the user was told).
    if (!startup.IsRunning()) return startup.ExitStatus();

    int result = 0;
    {
        gui::WindowSet windows(comm, commandLine.showSplash ? gui::CMainFrame::Splash::Show : gui::CMainFrame::Splash::Skip);
        windows.Show();
        result = qtApp.exec();
    }
    return result;
}
