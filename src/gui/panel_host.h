#pragma once
// The scrolling host of the tab pages: one page at a time, placed at the top left at the
// host's width less the scroll-bar strip, scrolled by moving it up with the host's own
// scroll bar. The host knows nothing of a page's contents; a page keeps the height it gave
// itself (the host only sets its width), and whoever changes a page's height shows it again.
#include <QPointer>
#include <QWidget>

class QScrollBar;

namespace corvina::gui {

class CPanelHost final : public QWidget {
    Q_OBJECT
public:
    explicit CPanelHost(QWidget* parent = nullptr);

    // Makes the page a hidden child of the host. Enter and Escape pressed anywhere in it do
    // nothing: a page is not a dialog that closes.
    void AddPage(QWidget* page);
    // Hides the current page (unless it is this one), shows this one at the top and sets
    // the scroll bar for it; null shows nothing.
    void ShowPage(QWidget* page);
    QWidget* CurrentPage() const { return m_current; }
    QScrollBar* ScrollBar() const { return m_bar; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnAction(int action);

    QScrollBar* m_bar;
    QPointer<QWidget> m_current;
};

}  // namespace corvina::gui
