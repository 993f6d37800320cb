// corvina: the desktop program.
#include "gui/gui_application.h"
#include "gui/main_frame.h"

int main(int argc, char** argv) {
    corvina::gui::GuiApplication app(argc, argv);
    corvina::gui::CMainFrame frame;
    frame.show();
    return app.exec();
}
