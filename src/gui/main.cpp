// corvina: the desktop program.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/startup.h"
#include "gui/corvina_windows.h"
#include "gui/gui_application.h"
#include "gui/main_frame.h"
#include "gui/main_view.h"
#include "gui/qt_ports.h"
#include "platform/os/system.h"
#include "platform/ui/ports.h"

using namespace corvina;

int main(int argc, char** argv) {
    gui::GuiApplication qtApp(argc, argv);
    // Qt has taken its own options out of argv by now.
    const std::vector<std::string> args(argv, argv + argc);
    const app::CommandLine commandLine = app::ParseCommandLine(args, std::getenv("CORVINA_HOME"), app::DataFolderFor(os::ProgramDirectory()));

    os::SingleInstanceLock instance(app::kInstanceName);
    if (instance.GetState() == os::SingleInstanceLock::State::HeldElsewhere) return 0;
    if (instance.GetState() == os::SingleInstanceLock::State::Failed) {
        gui::QtMessageBox box(nullptr);
        box.Show("Error:[CreateMutex]", "Error", ui::MsgButtons::Ok, ui::MsgIcon::None);
        return 1;
    }

    app::CCommunicator& comm = app::GetCommunicator();
    app::StartCore(comm, commandLine, app::ReadSetupPath());
    int result = 0;
    {
        gui::CMainFrame frame(comm, commandLine.showSplash ? gui::CMainFrame::Splash::Show : gui::CMainFrame::Splash::Skip);
        gui::QtPorts ports(&frame);
        ports.windows.Register(ui::WindowId::MainView, frame.MainView());
        gui::CorvinaWindows windows(frame, ports, comm);
        frame.show();
        windows.InitialUpdate();
        result = qtApp.exec();
    }
    app::ExitCore(comm);
    return result;
}
