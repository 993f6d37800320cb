/*
 * Works out where the 3D view's viewports sit: IsBuildableSize decides whether a client area is
 * large enough to rebuild in, PictureArea centres the largest 4:3 rectangle in it, and
 * LayoutViewports combines the two with the view settings to choose the main viewport, the
 * optional mask and whether the background picture is loaded.
 */
#include "view3d/view_layout.h"

namespace corvina::view3d {

bool IsBuildableSize(int width, int height) { return width >= kMinViewSide && height >= kMinViewSide; }

dd::Rect PictureArea(int width, int height) {
    // Compared as reals: 4:3 exactly is wide enough, so the area is the whole client area.
    int w, h;
    // For 800 x 500 the ratio 1.6 is at least 4:3, so w = 666 (truncated from 666.7), h = 500,
    // left = 67 and top = 0.
    if (static_cast<double>(width) / static_cast<double>(height) >= 4.0 / 3.0) {
        w = static_cast<int>(static_cast<double>(height) * 4.0 / 3.0);
        h = height;
    } else {
        w = width;
        h = static_cast<int>(static_cast<double>(width) * 0.75);
    }
    const int left = (width - w) / 2;
    const int top = (height - h) / 2;
    return {left, top, left + w, top + h};
}

std::optional<ViewportLayout> LayoutViewports(int width, int height, const ViewSettings& settings) {
    if (!IsBuildableSize(width, height)) return std::nullopt;
    ViewportLayout layout;
    layout.pictureArea = PictureArea(width, height);
    const dd::Rect client{0, 0, width, height};
    // With the mask off the scene fills the whole client area, there is no mask and no background
    // is loaded.
    if (settings.mask == 0) {
        layout.main = client;
    } else {
        layout.main = layout.pictureArea;
        layout.mask = client;
        layout.loadsBackground = settings.hasBackgroundPath && settings.backgroundWhileEditing == 1;
    }
    return layout;
}

}  // namespace corvina::view3d
