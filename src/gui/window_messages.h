#pragma once
// The UM_* messages between windows, as Qt events: a registered event type carrying the
// message number and its two parameters, delivered to the QObject that stands for a
// WindowId.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <array>

#include "platform/ui/ports.h"

namespace corvina::gui {

class UmEvent final : public QEvent {
public:
    UmEvent(unsigned message, uintptr_t wParam, intptr_t lParam)
        : QEvent(Type()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}
    static QEvent::Type Type();
    unsigned Message() const { return m_message; }
    uintptr_t WParam() const { return m_wParam; }
    intptr_t LParam() const { return m_lParam; }

private:
    unsigned m_message;
    uintptr_t m_wParam;
    intptr_t m_lParam;
};

class QtWindowMessages final : public ui::IWindowMessagePort {
public:
    // The window that receives the messages of id; a destroyed receiver drops them.
    void Register(ui::WindowId id, QObject* receiver);
    QObject* Receiver(ui::WindowId id) const;

    void Post(ui::WindowId target, unsigned message, uintptr_t wParam, intptr_t lParam) override;
    void Send(ui::WindowId target, unsigned message, uintptr_t wParam, intptr_t lParam) override;

private:
    std::array<QPointer<QObject>, 6> m_receivers;
};

}  // namespace corvina::gui
