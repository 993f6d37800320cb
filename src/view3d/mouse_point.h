#pragma once

namespace corvina::view3d {

// Positions are device pixels in the view's client area.
struct MousePoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const MousePoint&, const MousePoint&) = default;
};

}  // namespace corvina::view3d
