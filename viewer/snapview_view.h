#pragma once
// The scrolling view that draws the document's picture one file pixel to one screen pixel:
// centred in each direction in which it fits the window, from its top-left corner and
// scrolled in each direction in which it does not.
#include <QAbstractScrollArea>
#include <functional>

namespace snapview {

class CSnapviewDoc;

class CSnapviewView : public QAbstractScrollArea {
public:
    explicit CSnapviewView(CSnapviewDoc* doc, QWidget* parent = nullptr);

    // After every open and every new document: the caption and the scroll sizes.
    void OnInitialUpdate();

    // The scrolled extent: the picture's size, 100 x 100 without one.
    QSize TotalSize() const { return m_totalSize; }
    // How far a click in the scroll bar's trough or a line step moves: a tenth of the
    // extent, and a tenth of that.
    QSize PageStep() const { return m_pageStep; }
    QSize LineStep() const { return m_lineStep; }

    // Where the picture's top-left pixel lies in a client area of `client` before
    // scrolling: half the room left over, truncated, and 0 where there is none.
    static QPoint CentredOrigin(QSize client, QSize picture);

    // Called after each paint that drew the picture.
    void SetPaintObserver(std::function<void()> observer) { m_paintObserver = std::move(observer); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateBars();

    CSnapviewDoc* m_pDoc;
    QSize m_totalSize{100, 100};
    QSize m_pageStep{10, 10};
    QSize m_lineStep{1, 1};
    std::function<void()> m_paintObserver;
};

}  // namespace snapview
