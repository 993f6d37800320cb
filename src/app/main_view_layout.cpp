#include "app/main_view_layout.h"

#include <algorithm>

namespace corvina::app {

MainViewLayout ComputeMainViewLayout(int width, int height, int screenHeight) {
    const int w = std::max(width, kMainViewMinWidth);
    int h = std::max(height, kMainViewMinHeight);
    MainViewLayout layout;
    layout.tree = {6, 6, 180, h - 12};
    layout.tabs = {w - 206, 6, 200, h - 12};
    // Only the 3D view is kept off the screen's last row; the tree and the tabs keep h.
    if (h >= screenHeight) h = screenHeight - 1;
    layout.view3d = {192, 6, w - 404, h - 12};
    layout.host = {6, 28, layout.tabs.width - 12, layout.tabs.height - 36};
    return layout;
}

}  // namespace corvina::app
