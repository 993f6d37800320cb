#include "snapview_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "snapview_doc.h"

namespace snapview {

namespace {

// The scroll bar's page step sizes its handle after the visible part; a click in the
// trough moves by the view's own page, a tenth of the extent.
void UseOwnPage(QScrollBar* bar, const int* page) {
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [bar, page](int action) {
        if (action == QAbstractSlider::SliderPageStepAdd)
            bar->setSliderPosition(std::min(bar->maximum(), bar->value() + *page));
        else if (action == QAbstractSlider::SliderPageStepSub)
            bar->setSliderPosition(std::max(bar->minimum(), bar->value() - *page));
    });
}

}  // namespace

CSnapviewView::CSnapviewView(CSnapviewDoc* doc, QWidget* parent) : QAbstractScrollArea(parent), m_pDoc(doc) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    UseOwnPage(horizontalScrollBar(), &m_pageStep.rwidth());
    UseOwnPage(verticalScrollBar(), &m_pageStep.rheight());
}

QPoint CSnapviewView::CentredOrigin(QSize client, QSize picture) {
    // C++ division truncates toward zero, and a negative room means no centring at all.
    return {std::max(0, (client.width() - picture.width()) / 2), std::max(0, (client.height() - picture.height()) / 2)};
}

void CSnapviewView::OnInitialUpdate() {
    m_totalSize = m_pDoc && m_pDoc->HasPicture() ? m_pDoc->Picture().size() : QSize(100, 100);
    if (m_pDoc) window()->setWindowTitle(m_pDoc->GetPathName());
    m_pageStep = m_totalSize / 10;
    m_lineStep = m_pageStep / 10;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    UpdateBars();
    viewport()->update();
}

void CSnapviewView::UpdateBars() {
    const QSize client = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, m_totalSize.width() - client.width()));
    v->setRange(0, std::max(0, m_totalSize.height() - client.height()));
    h->setPageStep(std::max(1, client.width()));
    v->setPageStep(std::max(1, client.height()));
    h->setSingleStep(std::max(1, m_lineStep.width()));
    v->setSingleStep(std::max(1, m_lineStep.height()));
}

void CSnapviewView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateBars();
}

void CSnapviewView::scrollContentsBy(int, int) { viewport()->update(); }

void CSnapviewView::paintEvent(QPaintEvent* event) {
    if (!m_pDoc || !m_pDoc->HasPicture()) return;  // the background shows
    const QImage& picture = m_pDoc->Picture();
    const QPoint origin = CentredOrigin(viewport()->size(), picture.size()) -
                          QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Only the exposed part is copied: a large picture costs what the window shows.
    const QRect target = event->rect() & QRect(origin, picture.size());
    if (!target.isEmpty()) {
        QPainter painter(viewport());
        painter.drawImage(target, picture, target.translated(-origin));
    }
    if (m_paintObserver) m_paintObserver();
}

}  // namespace snapview
