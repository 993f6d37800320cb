#pragma once
// The splash picture shown over the frame at start: 1.5 seconds, or until the first key
// press or mouse click anywhere in the program, which it swallows.
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace corvina::gui {

class CSplashWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMilliseconds = 1500;

    // Shows the splash centred on owner's window rectangle, unless one is already up.
    static void ShowSplashScreen(QWidget* owner);
    // The splash on screen, or null.
    static CSplashWindow* Current();

    // Closes the splash when event is a key or button press while it is up; true when it
    // did, and the event must then go no further.
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    explicit CSplashWindow(QWidget* owner);
    void HideSplashScreen();

    QPixmap m_picture;
    QPointer<QWidget> m_owner;
    static QPointer<CSplashWindow> s_current;
};

}  // namespace corvina::gui
