/*
 * Shows a single frameless, always-on-top splash picture, centred on its owner or on the screen.
 * It disappears after kShowMilliseconds or at the first key or mouse press anywhere in the
 * application. ShowSplashScreen creates the window, records it in s_current and installs it as an
 * application-wide event filter. HideSplashScreen removes the filter, clears s_current, repaints
 * the owner and schedules the window's deletion.
 */
#include "gui/splash_window.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "gui/artwork.h"

namespace corvina::gui {

// The QPointer becomes null by itself once the window is deleted.
QPointer<CSplashWindow> CSplashWindow::s_current;

CSplashWindow::CSplashWindow(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_owner(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::ArrowCursor);
    // The picture is made for the owner's pixel ratio, or for the application's when there is no
    // owner.
    const qreal dpr = owner ? owner->devicePixelRatioF() : qApp->devicePixelRatio();
    m_picture = SplashPicture(dpr);
    setFixedSize(kSplashWidth, kSplashHeight);
    // Because the window is the timer's context, the timer never fires on a window that has
    // already been deleted.
    QTimer::singleShot(kShowMilliseconds, this, &CSplashWindow::HideSplashScreen);
}

void CSplashWindow::ShowSplashScreen(QWidget* owner) {
    // While a splash exists, further calls do nothing.
    if (s_current) return;
    auto* splash = new CSplashWindow(owner);
    s_current = splash;
    QRect area = owner ? owner->frameGeometry() : QRect();
    // An owner with an empty frame, or no owner at all, leaves the splash centred on its screen's
    // available area.
    if (area.isEmpty() && splash->screen()) area = splash->screen()->availableGeometry();
    splash->move(area.center() - QPoint(kSplashWidth / 2, kSplashHeight / 2));
    qApp->installEventFilter(splash);
    splash->show();
    splash->raise();
}

CSplashWindow* CSplashWindow::Current() { return s_current.data(); }

bool CSplashWindow::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted, a key is no shortcut: it comes back as a key press, swallowed below.
        if (!isVisible()) return false;
        // Accepting the override stops the key from acting as a shortcut in the window below.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
        if (isVisible()) {
            // The press that dismisses the splash is consumed, so it does not also click the
            // window underneath.
            HideSplashScreen();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CSplashWindow::HideSplashScreen() {
    qApp->removeEventFilter(this);
    // s_current is cleared only if it still points at this window, so a newer splash stays
    // recorded.
    if (s_current == this) s_current = nullptr;
    hide();
    // The owner is repainted where the splash covered it.
    if (m_owner) m_owner->update();
    deleteLater();
}

void CSplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

}  // namespace corvina::gui
