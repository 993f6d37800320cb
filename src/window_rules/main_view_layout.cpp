#include "window_rules/main_view_layout.h"

#include <algorithm>

namespace corvina::window_rules {

namespace {

// Around the three areas, and between the tab area's edges and the panel host.
constexpr int kMargin = 6;
constexpr int kHostBelowTabs = kHostFirstY;
constexpr int kHostAboveBottom = 8;

}  // namespace

MainViewLayout ComputeMainViewLayout(int width, int height, int screenHeight) {
    const int w = std::max(width, kMainViewMinWidth);
    int h = std::max(height, kMainViewMinHeight);
    MainViewLayout layout;
    layout.tree = {kMargin, kMargin, 180, h - 2 * kMargin};
    layout.tabs = {w - 206, kMargin, 200, h - 2 * kMargin};
    // Only the 3D view is kept off the screen's last row; the tree and the tabs keep h.
    if (h >= screenHeight) h = screenHeight - 1;
    layout.view3d = {192, kMargin, w - 404, h - 2 * kMargin};
    layout.host = {kMargin, kHostBelowTabs, layout.tabs.width - 2 * kMargin,
                   layout.tabs.height - kHostBelowTabs - kHostAboveBottom};
    return layout;
}

int MainViewHeightForPage(int pageHeight) {
    // The host scrolls a page as high as itself: one pixel more.
    const int host = pageHeight + 1;
    return std::max(host + 2 * kMargin + kHostBelowTabs + kHostAboveBottom, kMainViewMinHeight);
}

}  // namespace corvina::window_rules
