#pragma once
// The base of every editing panel: a page of the tab area in the dialog font, sized and
// laid out in dialog units. Enter and Escape do nothing on a panel (they would otherwise
// reach the frame or close a dialog).
#include <QWidget>
#include <cstdint>

namespace corvina::gui {

class CPanelPage : public QWidget {
    Q_OBJECT
public:
    // A page of width × height dialog units.
    CPanelPage(int widthUnits, int heightUnits, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace corvina::gui
