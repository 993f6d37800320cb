/*
 * Draws a pin over the view at each pinned wrist or ankle. Pins whose end has no limb are skipped;
 * each limb's end point is projected through the viewport, and the needle and the head are drawn
 * from that pixel up and to the right.
 */
#include "view3d/pin_marks.h"

#include <cmath>

#include "platform/dd/draw.h"

namespace corvina::view3d {

void DrawPinMarks(dd::Surface& target, const rm::Viewport& viewport, const PinSet& pins) {
    for (const Pin& pin : pins.Pins()) {
        const std::optional<Limb> limb = LimbOfEnd(pin.end);
        if (!limb) continue;
        rm::Vector4 s;
        // Points the viewport cannot transform, or that lie at or behind the eye, get no mark.
        if (!viewport.Transform(&s, EndPoint(*limb)) || s.w <= 0) continue;
        const float fx = s.x / s.w, fy = s.y / s.w;
        if (!std::isfinite(fx) || !std::isfinite(fy)) continue;
        // The cast truncates toward zero.
        const int x = static_cast<int>(fx), y = static_cast<int>(fy);
        // A needle down to the joint and a round head above it.
        dd::DrawLine(target, x, y, x + 5, y - 11, {kPinNeedleColor, 2});
        dd::DrawLine(target, x + 4, y - 13, x + 8, y - 13, {kPinHeadColor, 7});
    }
}

}  // namespace corvina::view3d
