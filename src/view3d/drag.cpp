#include "view3d/drag.h"

#include <cmath>

namespace corvina::view3d {

std::optional<EditState> EditStateOfCommand(int command) {
    switch (command) {
        case kCmdPlaneMove: return EditState{kEditMove, kAxisFree};
        case kCmdZMove: return EditState{kEditMove, kAxisZ};
        case kCmdRotate: return EditState{kEditRotate, kAxisFree};
        default: return std::nullopt;
    }
}

float LimitDepth(float z, const DepthLimits& limits) {
    if (z < limits.nearLimit) z = limits.nearLimit;
    if (z > limits.farLimit) z = limits.farLimit;
    return z;
}

std::optional<rm::Vector> MovedPosition(const rm::Viewport& viewport, rm::Vector p, int dx, int dy, int axis,
                                        const DepthLimits* limits) {
    if (axis == kAxisZ) {
        rm::Vector moved = p;
        moved.z = p.z + static_cast<float>(dx + dy) * kDepthPerPixel;
        if (limits) moved.z = LimitDepth(moved.z, *limits);
        return moved;
    }
    rm::Vector4 s;
    if (!viewport.Transform(&s, p)) return std::nullopt;
    // Screen x and y come multiplied by w, so a pixel is w of them.
    if (axis == kAxisX || axis == kAxisFree) s.x += static_cast<float>(dx) * s.w;
    if (axis == kAxisY || axis == kAxisFree) s.y += static_cast<float>(dy) * s.w;
    rm::Vector moved;
    if (!viewport.InverseTransform(&moved, s)) return std::nullopt;
    return moved;
}

std::optional<Turn> TurnForDrag(int dx, int dy, int axisLock) {
    float vx = 0, vy = 0;
    if (axisLock == kAxisX || axisLock == kAxisFree) vx = static_cast<float>(dx);
    if (axisLock == kAxisY || axisLock == kAxisFree) vy = static_cast<float>(-dy);
    if (axisLock == kAxisZ) vx = static_cast<float>(dx - dy);
    const float len = std::sqrt(vx * vx + vy * vy);
    // 50 pixels of movement turn about half a radian a step; the turn flattens out beyond.
    const float d = std::sqrt(len * len + 2500.0f);
    if (len == 0 || d == 0) return std::nullopt;
    Turn turn;
    if (axisLock == kAxisZ)
        turn.axis = {0, 0, vx >= 0 ? 1.0f : -1.0f};
    else
        turn.axis = {vy / len, -vx / len, 0};
    turn.radians = kTurnStep * len / d;
    return turn;
}

void ApplyTurn(rm::Frame& frame, const rm::Frame* camera, const Turn& turn) {
    // A turning rate for one time step, then none: the frame keeps only the turn.
    frame.SetRotation(camera, turn.axis, turn.radians / kTurnStep);
    frame.Move(kTurnStep);
    frame.SetRotation(camera, turn.axis, 0);
}

}  // namespace corvina::view3d
