#pragma once
// Core's window ports carried out with Qt: message boxes, the Shift key, the wait cursor,
// progress dialogs, the notices to the windows and the render dialog. Installed for the life of the object.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "gui/progress_dialog.h"
#include "gui/render_dialog.h"
#include "gui/window_notices.h"
#include "platform/ui/ports.h"
#include "platform/ui/system_ports.h"

class QMessageBox;

namespace corvina::gui {

class QtMessageBox final : public ui::IMessageBoxPort {
public:
    explicit QtMessageBox(QWidget* owner) : m_owner(owner) {}
    ui::MsgAnswer Show(const text::CoreText& text, const text::CoreText& caption, ui::MsgButtons buttons,
                       ui::MsgIcon icon) override;
    // Called with each box just before it runs; a test answers it from here.
    std::function<void(QMessageBox&)> onShow;

private:
    QPointer<QWidget> m_owner;
};

class QtKeyboard final : public ui::IKeyboardPort {
public:
    bool IsShiftDown() override;
};

class QtWaitCursor final : public ui::IWaitCursorPort {
public:
    void Begin() override;
    void End() override;
};

class QtPorts {
public:
    // owner: the main frame, parent of message boxes and owner of progress dialogs.
    explicit QtPorts(QWidget* owner);
    ~QtPorts();

    QtMessageBox messageBox;
    QtKeyboard keyboard;
    QtWaitCursor waitCursor;
    QtProgressPort progress;
    QtWindowNotices notices;
    QtRenderDialog renderDialog;
    ui::SystemProcesses processes;

private:
    std::unique_ptr<ui::ScopedPorts> m_scope;
};

}  // namespace corvina::gui
