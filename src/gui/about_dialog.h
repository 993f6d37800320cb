#pragma once
// The about box: the program's picture, the version line and OK. Clicking the version
// line in the rhythm of window_rules::FortuneClicks replaces it with a fortune.
#include <QDialog>
#include <QLabel>
#include <random>

#include "window_rules/about_fortune.h"

namespace corvina::gui {

// A label that reports presses, the second press of a double-click included.
class ClickLabel final : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void Clicked(Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class CAboutDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent = nullptr);

    ClickLabel* VersionLabel() const { return m_version; }

private:
    void OnVersionClicked(Qt::KeyboardModifiers modifiers);

    ClickLabel* m_version;
    window_rules::FortuneClicks m_clicks;
    std::mt19937 m_random;
};

}  // namespace corvina::gui
