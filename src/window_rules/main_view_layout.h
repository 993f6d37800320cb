#pragma once
// Where the main view puts its three areas: the parts tree on the left, the 3D view in the
// middle, the tab area on the right, and the panel host inside the tab area.
namespace corvina::window_rules {

struct LayoutRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// The smallest size the view lays out for; a smaller window scrolls.
inline constexpr int kMainViewMinWidth = 604;
inline constexpr int kMainViewMinHeight = 300;
// The panel host's place inside the tab area when it is first made.
inline constexpr int kHostFirstX = 4, kHostFirstY = 28;

struct MainViewLayout {
    LayoutRect tree;  // in the view
    LayoutRect tabs;  // in the view
    LayoutRect view3d;  // in the view
    LayoutRect host;  // in the tab area
};

// The areas for a view of width × height pixels on a screen screenHeight pixels high.
MainViewLayout ComputeMainViewLayout(int width, int height, int screenHeight);

// The view's height whose panel host shows a page pageHeight pixels high whole, without
// a scroll bar.
int MainViewHeightForPage(int pageHeight);

}  // namespace corvina::window_rules
