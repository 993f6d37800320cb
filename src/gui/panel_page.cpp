#include "gui/panel_page.h"

#include <QKeyEvent>

#include "gui/dialog_units.h"
#include "gui/window_messages.h"

namespace corvina::gui {

CPanelPage::CPanelPage(int widthUnits, int heightUnits, QWidget* parent) : QWidget(parent) {
    setFont(DialogFont());
    resize(DialogLayout().Size(widthUnits, heightUnits));
}

void CPanelPage::OnWindowMessage(unsigned, uintptr_t, intptr_t) {}

bool CPanelPage::event(QEvent* event) {
    if (event->type() == UmEvent::Type()) {
        const auto* um = static_cast<UmEvent*>(event);
        OnWindowMessage(um->Message(), um->WParam(), um->LParam());
        return true;
    }
    return QWidget::event(event);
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
