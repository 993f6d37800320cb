// Where a toolbar button of the main frame lies, for tests that press it from outside:
// prints the centre of the button of a command id, in pixels from the top-left corner of
// the frame's client area, as the same Qt and fonts lay it out.
//   toolbar_probe COMMAND_ID
#include <QToolBar>
#include <cstdio>
#include <cstdlib>

#include "app/communicator.h"
#include "gui/gui_application.h"
#include "gui/main_frame.h"

int main(int argc, char** argv) {
    corvina::gui::GuiApplication app(argc, argv);
    if (argc != 2) return 2;
    corvina::app::CCommunicator comm;
    corvina::gui::CMainFrame frame(comm);
    frame.show();
    QApplication::processEvents();
    QAction* action = frame.Action(std::atoi(argv[1]));
    QWidget* button = action ? frame.ToolBar()->widgetForAction(action) : nullptr;
    if (!button) return 1;
    const QPoint centre = button->mapTo(&frame, button->rect().center());
    std::printf("%d %d\n", centre.x(), centre.y());
    return 0;
}
