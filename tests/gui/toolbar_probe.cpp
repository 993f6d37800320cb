// Where a toolbar button of the main frame lies, for tests that press it from outside:
// prints the centre of the button of a command id, in pixels from the top-left corner of
// the frame's client area, as the same Qt and fonts lay it out in the interface language
// the environment chooses. With "tab N" it prints the centre of the main view's tab N,
// across from the frame's right edge (the tabs keep to the right whatever the frame's
// width) and down from its top.
//   toolbar_probe COMMAND_ID
//   toolbar_probe tab N
#include <QTabBar>
#include <QToolBar>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gui/gui_application.h"
#include "gui/main_frame.h"
#include "gui/main_view.h"
#include "services/communicator.h"

int main(int argc, char** argv) {
    corvina::gui::GuiApplication app(argc, argv);
    const bool tab = argc == 3 && std::strcmp(argv[1], "tab") == 0;
    if (argc != 2 && !tab) return 2;
    corvina::services::CCommunicator comm;
    corvina::gui::CMainFrame frame(comm);
    frame.show();
    QApplication::processEvents();
    if (tab) {
        frame.MainView()->OnInitialUpdate();
        QApplication::processEvents();
        QTabBar* tabs = frame.MainView()->Tabs();
        const int index = std::atoi(argv[2]);
        if (index < 0 || index >= tabs->count()) return 1;
        const QPoint centre = tabs->mapTo(&frame, tabs->tabRect(index).center());
        std::printf("%d %d\n", centre.x() - frame.width(), centre.y());
        return 0;
    }
    QAction* action = frame.Action(std::atoi(argv[1]));
    QWidget* button = action ? frame.ToolBar()->widgetForAction(action) : nullptr;
    if (!button) return 1;
    const QPoint centre = button->mapTo(&frame, button->rect().center());
    std::printf("%d %d\n", centre.x(), centre.y());
    return 0;
}
