/*
 * Lays out the main window's body by hand: CMainView owns the parts tree, the 3D view and a
 * TabArea holding the panel host, and on each resize places them at the four rectangles
 * window_rules::ComputeMainViewLayout returns. Until OnInitialUpdate has run, Install and SetPanel
 * only store widgets and tab changes are ignored. The first initial update adds the four tabs,
 * fits their padding, parks the host and hides every panel; every later call returns to the
 * collection tab. TabArea narrows the tab padding until the bar fits and paints the tab-widget
 * frame under it.
 */
#include "gui/main_view.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <algorithm>

#include "gui/panel_host.h"
#include "window_rules/main_view_layout.h"

namespace corvina::gui {

namespace {

void Place(QWidget* w, const window_rules::LayoutRect& r) {
    if (!w) return;  // not installed yet
    w->setGeometry(r.x, r.y, r.width, r.height);
    w->show();
}

}  // namespace

TabArea::TabArea(QWidget* parent) : QWidget(parent), m_tabs(new QTabBar(this)) {
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // Four tabs share 200 pixels: the style's roomy padding would push the last one behind
    // scroll buttons.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setStyleSheet(TabStyle(kRoomyPadding));
}

QString TabArea::TabStyle(int padding) { return QStringLiteral("QTabBar::tab { padding: 4px %1px; }").arg(padding); }

void TabArea::FitTabs() {
    // The Japanese names fit with the roomy padding; longer ones (a translation) get less
    // rather than losing the last tab past the edge.
    const int room = width() - 4;
    // Tries 6, 4 and 2 pixels of side padding in turn and keeps the first that makes the bar's
    // size hint fit; if even 2 is too wide, 2 stays. Example: room 196, a hint of 210 at 6 and 190
    // at 4 stops at 4.
    for (int padding = kRoomyPadding; padding >= 2; padding -= 2) {
        const QString style = TabStyle(padding);
        if (m_tabs->styleSheet() != style) m_tabs->setStyleSheet(style);
        if (m_tabs->sizeHint().width() <= room) break;
    }
}

void TabArea::resizeEvent(QResizeEvent*) {
    // Fitting waits for the tabs OnInitialUpdate adds; the bar spans the width less 2 pixels each
    // side, the same room FitTabs measures against.
    if (m_tabs->count() > 0) FitTabs();
    m_tabs->setGeometry(2, 0, width() - 4, m_tabs->sizeHint().height());
}

void TabArea::paintEvent(QPaintEvent*) {
    // The pane under the tabs, framed as the style frames a tab widget's page.
    QPainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    const int barHeight = m_tabs->sizeHint().height();
    // The frame starts one pixel above the bar's bottom, so its top edge runs under the bar and
    // meets the selected tab.
    opt.rect = QRect(0, barHeight - 1, width(), height() - barHeight + 1);
    opt.tabBarSize = m_tabs->sizeHint();
    opt.shape = QTabBar::RoundedNorth;
    opt.tabBarRect = m_tabs->geometry();
    // tabRect is in the bar's coordinates; shifting it by the bar's position puts it in this
    // widget's, where the frame is drawn.
    opt.selectedTabRect = m_tabs->tabRect(m_tabs->currentIndex()).translated(m_tabs->pos());
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
}

CMainView::CMainView(QWidget* parent)
    : QWidget(parent), m_tabArea(new TabArea(this)), m_host(new CPanelHost(m_tabArea)) {
    m_tabArea->setObjectName(QStringLiteral("tabControl"));
    m_host->setObjectName(QStringLiteral("panelHost"));
    setMinimumSize(window_rules::kMainViewMinWidth, window_rules::kMainViewMinHeight);
    connect(m_tabArea->Tabs(), &QTabBar::currentChanged, this, [this](int tab) {
        // Adding the first tab in OnInitialUpdate changes the current index; until the first
        // initial update is done such changes show nothing and emit nothing.
        if (!m_firstDone) return;
        ShowPanel(tab);
        emit TabChanged(tab);
    });
}

QTabBar* CMainView::Tabs() const { return m_tabArea->Tabs(); }

int CMainView::TallestPanelHeight() const {
    int tallest = 0;
    for (const QWidget* panel : m_panels)
        if (panel) tallest = std::max(tallest, panel->height());
    return tallest;
}

void CMainView::Install(QWidget*& slot, QWidget* widget, const char* name) {
    // The widget already in the slot, if any, is destroyed; the view owns whatever it holds, and
    // an existing object name is kept.
    delete slot;
    slot = widget;
    widget->setParent(this);
    if (widget->objectName().isEmpty()) widget->setObjectName(QString::fromLatin1(name));
    Relayout();
}

void CMainView::SetPartsTree(QWidget* tree) { Install(m_tree, tree, "partsTree"); }
void CMainView::SetView3D(QWidget* view3d) { Install(m_view3d, view3d, "view3d"); }

void CMainView::SetPanel(int tab, QWidget* panel) {
    QWidget*& slot = m_panels[size_t(tab)];
    // Notes whether the panel being replaced is the host's current page, so that the new one takes
    // its place on screen.
    const bool current = slot && m_host->CurrentPage() == slot;
    delete slot;
    slot = panel;
    m_host->AddPage(panel);
    // A panel installed after the first initial update waits hidden for its tab.
    if (m_firstDone) panel->hide();
    if (current || (m_firstDone && Tabs()->currentIndex() == tab)) m_host->ShowPage(panel);
}

void CMainView::RefreshPanel(int tab) {
    if (m_firstDone && Tabs()->currentIndex() == tab) m_host->ShowPage(m_panels[size_t(tab)]);
}

void CMainView::OnInitialUpdate() {
    if (!m_firstDone) {
        QTabBar* tabs = m_tabArea->Tabs();
        for (const char* label : {QT_TR_NOOP("ｺﾚｸｼｮﾝ"), QT_TR_NOOP("ｶﾗｰ"), QT_TR_NOOP("ﾗｲﾄ"), QT_TR_NOOP("ｵﾌﾟｼｮﾝ")})
            tabs->addTab(tr(label));
        m_tabArea->FitTabs();
        m_host->move(window_rules::kHostFirstX, window_rules::kHostFirstY);
        m_host->show();
        for (QWidget* panel : m_panels)
            if (panel) panel->hide();
        m_firstDone = true;
    }
    // When the collection tab is already current this emits no change, so the panel is shown
    // directly on the next line.
    m_tabArea->Tabs()->setCurrentIndex(kTabCollection);
    ShowPanel(kTabCollection);
    m_initialised = true;
    Relayout();
}

void CMainView::ShowPanel(int tab) {
    // A tab outside 0 to 3, such as -1 from an empty bar, asks the host to show no page.
    m_host->ShowPage(tab >= 0 && tab < int(m_panels.size()) ? m_panels[size_t(tab)] : nullptr);
}

void CMainView::Relayout() {
    if (!m_initialised) return;
    // A view not yet on any screen lays out as if the screen were 1080 pixels high.
    const int screenHeight = screen() ? screen()->geometry().height() : 1080;
    const window_rules::MainViewLayout layout = window_rules::ComputeMainViewLayout(width(), height(), screenHeight);
    Place(m_tree, layout.tree);
    Place(m_tabArea, layout.tabs);
    Place(m_view3d, layout.view3d);
    Place(m_host, layout.host);
}

void CMainView::resizeEvent(QResizeEvent* event) {
    Relayout();
    QWidget::resizeEvent(event);
}

}  // namespace corvina::gui
