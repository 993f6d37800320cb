#pragma once
// The main view: the parts tree on the left, the 3D view in the middle, the tab area on
// the right whose host shows one editing panel at a time. Children are placed at the
// numbers of window_rules::ComputeMainViewLayout in resizeEvent, not by a layout manager.
#include <QPointer>
#include <QWidget>
#include <array>

#include "gui/panel_host.h"

class QTabBar;
class QTreeWidget;

namespace corvina::gui {

// The tab control: a tab bar over a framed pane, with the panel host inside it.
class TabArea final : public QWidget {
    Q_OBJECT
public:
    explicit TabArea(QWidget* parent = nullptr);
    QTabBar* Tabs() const { return m_tabs; }
    // The tabs' padding, as much as the names leave room for.
    void FitTabs();

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    static constexpr int kRoomyPadding = 6;
    static QString TabStyle(int padding);
    QTabBar* m_tabs;
};

class CMainView final : public QWidget {
    Q_OBJECT
public:
    enum Tab { kTabCollection = 0, kTabMaterial = 1, kTabLight = 2, kTabOptions = 3 };

    explicit CMainView(QWidget* parent = nullptr);

    QWidget* PartsTree() const { return m_tree; }
    QWidget* View3D() const { return m_view3d; }
    TabArea* TabControl() const { return m_tabArea; }
    QTabBar* Tabs() const;
    CPanelHost* PanelHost() const { return m_host; }
    QWidget* Panel(int tab) const { return m_panels[size_t(tab)]; }
    // The height of the tallest panel as it stands (the collection follows its list).
    int TallestPanelHeight() const;

    // The view starts with none of these; the window set installs them (the view takes
    // ownership, and lays out each as it comes). Until then the accessors give null.
    void SetPartsTree(QWidget* tree);
    void SetView3D(QWidget* view3d);
    void SetPanel(int tab, QWidget* panel);
    // Shows the panel of this tab in the host again (at its top), when that tab is current:
    // for a panel that has changed its height.
    void RefreshPanel(int tab);

    // The first initial update: tabs, host, panels; then what every initial update does.
    void OnInitialUpdate();
    bool IsInitialised() const { return m_initialised; }

    // Places the children for the current size.
    void Relayout();

signals:
    // The active tab changed (after its panel is shown): the frame updates its toolbar.
    void TabChanged(int tab);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPanel(int tab);
    void Install(QWidget*& slot, QWidget* widget, const char* name);

    QWidget* m_tree = nullptr;
    QWidget* m_view3d = nullptr;
    TabArea* m_tabArea;
    CPanelHost* m_host;
    std::array<QWidget*, 4> m_panels{};
    bool m_initialised = false;
    bool m_firstDone = false;
};

}  // namespace corvina::gui
