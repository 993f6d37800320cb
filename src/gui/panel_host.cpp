#include "gui/panel_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "window_rules/panel_scroll.h"

namespace corvina::gui {

namespace {

window_rules::PanelScrollAction ToAction(int action) {
    using A = window_rules::PanelScrollAction;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return A::LineUp;
    case QAbstractSlider::SliderSingleStepAdd: return A::LineDown;
    case QAbstractSlider::SliderPageStepSub: return A::PageUp;
    case QAbstractSlider::SliderPageStepAdd: return A::PageDown;
    case QAbstractSlider::SliderMove: return A::ThumbTrack;
    case QAbstractSlider::SliderToMinimum: return A::Top;
    case QAbstractSlider::SliderToMaximum: return A::Bottom;
    default: return A::EndScroll;
    }
}

}  // namespace

CPanelHost::CPanelHost(QWidget* parent) : QWidget(parent), m_bar(new QScrollBar(Qt::Vertical, this)) {
    m_bar->setObjectName(QStringLiteral("panelScrollBar"));
    m_bar->setSingleStep(window_rules::kPanelLineStep);
    // Replaced as soon as a page is shown.
    m_bar->setRange(0, 100);
    m_bar->setValue(10);
    connect(m_bar, &QAbstractSlider::actionTriggered, this, &CPanelHost::OnAction);
}

void CPanelHost::AddPage(QWidget* page) {
    page->setParent(this);
    page->hide();
    page->installEventFilter(this);
}

void CPanelHost::ShowPage(QWidget* page) {
    if (m_current && m_current != page) m_current->hide();
    m_current = page;
    if (!page) return;
    const int hostHeight = height();
    page->setGeometry(0, 0, std::max(0, width() - window_rules::kPanelPageMargin), page->height());
    page->show();
    const window_rules::PanelScrollBar bar = window_rules::ScrollBarForPage(page->height(), hostHeight);
    m_bar->setEnabled(bar.enabled);
    if (bar.enabled) {
        // Qt's range is the thumb's positions, the system's is the page's pixels.
        m_bar->setRange(bar.minimum, bar.LargestPosition());
        m_bar->setPageStep(bar.page);
        m_bar->setValue(bar.position);
    } else {
        // A disabled system scroll bar shows no thumb; Qt's would show the old range's.
        m_bar->setRange(0, 0);
    }
}

void CPanelHost::OnAction(int action) {
    if (!m_current || !m_bar->isEnabled()) return;
    // The slider has applied the action to its position already; the page's own rule
    // decides the final position, which the slider then takes as its value.
    const int top = window_rules::ScrolledTop(ToAction(action), m_current->y(), m_current->height(), height(),
                                     m_bar->sliderPosition());
    m_current->move(0, top);
    m_bar->setSliderPosition(-top);
}

void CPanelHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_bar->setGeometry(width() - window_rules::kPanelScrollBarWidth, 0, window_rules::kPanelScrollBarWidth, height());
    m_bar->show();
    m_bar->raise();
    if (m_current) ShowPage(m_current);
}

void CPanelHost::wheelEvent(QWheelEvent* event) {
    // A wheel turned over a page scrolls the host, as it would over the scroll bar.
    if (m_bar->isEnabled()) QApplication::sendEvent(m_bar, event);
    else event->ignore();
}

bool CPanelHost::eventFilter(QObject* watched, QEvent* event) {
    // Seen by the page before its own handling and after any child that left the key alone.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace corvina::gui
