#pragma once
// The single top-level window: menu, toolbar, status bar, and the main view inside.
#include <QMainWindow>

namespace corvina::gui {

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
};

}  // namespace corvina::gui
