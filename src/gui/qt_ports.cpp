/*
 * Implements core's UI ports with Qt and installs them. QtPorts copies the current port table,
 * points some of its entries at its own members and holds a ScopedPorts over the result for its
 * lifetime. The message box maps core's button and icon enums onto QMessageBox values and the
 * pressed button back to core's answers. The keyboard and wait-cursor ports call QGuiApplication
 * directly.
 */
#include "gui/qt_ports.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include "gui/text_seam.h"

namespace corvina::gui {

namespace {

// A value outside the listed enumerators falls through the switch and gets a plain Ok button.
QMessageBox::StandardButtons ButtonsOf(ui::MsgButtons buttons) {
    switch (buttons) {
    case ui::MsgButtons::Ok: return QMessageBox::Ok;
    case ui::MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case ui::MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case ui::MsgButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case ui::MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case ui::MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(ui::MsgIcon icon) {
    switch (icon) {
    case ui::MsgIcon::None: return QMessageBox::NoIcon;
    case ui::MsgIcon::Information: return QMessageBox::Information;
    case ui::MsgIcon::Warning: return QMessageBox::Warning;
    case ui::MsgIcon::Error: return QMessageBox::Critical;
    case ui::MsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

ui::MsgAnswer QtMessageBox::Show(const text::CoreText& text, const text::CoreText& caption, ui::MsgButtons buttons,
                                 ui::MsgIcon icon) {
    // The owner is the parent only while it is visible. Otherwise the active window is used, and
    // when there is none the box is a top-level window of its own.
    QWidget* parent = m_owner && m_owner->isVisible() ? m_owner.data() : QApplication::activeWindow();
    QMessageBox box(IconOf(icon), FromCoreText(caption), FromCoreText(text), ButtonsOf(buttons), parent);
    // The hook runs after the box is built and before exec, so a test can press a button on it.
    if (onShow) onShow(box);
    const int result = box.exec();
    switch (result) {
    case QMessageBox::Ok: return ui::MsgAnswer::Ok;
    case QMessageBox::Cancel: return ui::MsgAnswer::Cancel;
    case QMessageBox::Retry: return ui::MsgAnswer::Retry;
    case QMessageBox::Abort: return ui::MsgAnswer::Abort;
    case QMessageBox::Ignore: return ui::MsgAnswer::Ignore;
    case QMessageBox::Yes: return ui::MsgAnswer::Yes;
    case QMessageBox::No: return ui::MsgAnswer::No;
    // Closed without a button: the answer Escape gives, as every port answers a box no one saw.
    default: return ui::DefaultAnswer(buttons);
    }
}

bool QtKeyboard::IsShiftDown() {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// Qt keeps override cursors on a stack, so every Begin needs its own End. Two nested Begins need
// two Ends before the normal cursor returns.
void QtWaitCursor::Begin() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
void QtWaitCursor::End() { QGuiApplication::restoreOverrideCursor(); }

// The members are constructed before this body runs, so every address stored in the table points
// at a live object.
QtPorts::QtPorts(QWidget* owner) : messageBox(owner), progress(owner), renderDialog(owner) {
    // Only the ports this layer carries out are replaced; the rest stay as they were.
    ui::Ports ports = ui::GetPorts();
    ports.messageBox = &messageBox;
    ports.keyboard = &keyboard;
    ports.waitCursor = &waitCursor;
    ports.progress = &progress;
    ports.notices = &notices;
    ports.renderDialog = &renderDialog;
    ports.processes = &processes;
    // The ports stay installed as long as m_scope lives.
    m_scope = std::make_unique<ui::ScopedPorts>(ports);
}

// m_scope is declared last, so it is destroyed first and the ports are uninstalled before the port
// objects they point to are destroyed.
QtPorts::~QtPorts() = default;

}  // namespace corvina::gui
