#include "gui/main_frame.h"

namespace corvina::gui {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Corvin - Moldravol.1"));
}

}  // namespace corvina::gui
