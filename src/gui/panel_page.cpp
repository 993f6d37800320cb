/*
 * Builds a panel page in the dialog font at a size converted from dialog units. Return, Enter and
 * Escape are accepted and stop at the page; every other key goes to QWidget's handler.
 */
#include "gui/panel_page.h"

#include <QKeyEvent>

#include "gui/dialog_units.h"

namespace corvina::gui {

CPanelPage::CPanelPage(int widthUnits, int heightUnits, QWidget* parent) : QWidget(parent) {
    setFont(DialogFont());
    resize(DialogLayout().Size(widthUnits, heightUnits));
}

void CPanelPage::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: event->accept(); return;
    default: QWidget::keyPressEvent(event);
    }
}

}  // namespace corvina::gui
