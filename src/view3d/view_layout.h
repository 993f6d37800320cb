#pragma once
// Where the 3D view's viewports go in its client area, and what the rebuild shows: pure
// rules on sizes and settings, so the window code and the tests share one answer.
#include <optional>

#include "platform/dd/surface.h"

namespace corvina::view3d {

// Below this many pixels in either direction nothing is rebuilt: the device and viewports
// made for the last usable size stay.
inline constexpr int kMinViewSide = 64;

bool IsBuildableSize(int width, int height);

// The largest 4:3 rectangle centred in a client area of width x height.
dd::Rect PictureArea(int width, int height);

// The view settings the rebuild reads.
struct ViewSettings {
    int mask = 0;                  // "view"/"mask": show the picture area
    int backgroundWhileEditing = 0;  // "bg"/"edit"
    bool hasBackgroundPath = false;  // "render"/"bg" is not empty
};

struct ViewportLayout {
    dd::Rect main;                 // the viewport the scene is rendered through
    std::optional<dd::Rect> mask;  // the whole client area, blacked out around the picture area
    dd::Rect pictureArea;
    bool loadsBackground = false;  // the background picture is scaled into the picture area
};

// Nothing when the client area is too small to build in.
std::optional<ViewportLayout> LayoutViewports(int width, int height, const ViewSettings& settings);

}  // namespace corvina::view3d
