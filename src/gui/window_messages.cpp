/*
 * Routes core's window messages to the QObject registered for each WindowId: Post queues a heap
 * UmEvent, and Send delivers one on the stack before returning.
 */
#include "gui/window_messages.h"

#include <QCoreApplication>

namespace corvina::gui {

QEvent::Type UmEvent::Type() {
    // Registered on the first call only, so every UmEvent shares one type number.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void QtWindowMessages::Register(ui::WindowId id, QObject* receiver) { m_receivers[size_t(id)] = receiver; }

QObject* QtWindowMessages::Receiver(ui::WindowId id) const { return m_receivers[size_t(id)].data(); }

void QtWindowMessages::Post(ui::WindowId target, unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (QObject* receiver = Receiver(target)) {
        // postEvent takes ownership of the new event and deletes it after delivery.
        QCoreApplication::postEvent(receiver, new UmEvent(message, wParam, lParam));
    }
}

void QtWindowMessages::Send(ui::WindowId target, unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (QObject* receiver = Receiver(target)) {
        UmEvent event(message, wParam, lParam);
        QCoreApplication::sendEvent(receiver, &event);
    }
}

}  // namespace corvina::gui
