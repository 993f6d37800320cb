#pragma once
// One step of a mouse drag in the 3D view: how far the dragged frame moves or turns for a
// mouse movement, under the edit operation and axis lock chosen on the toolbar.
#include <optional>

#include "platform/rm/frame.h"
#include "platform/rm/math.h"
#include "platform/rm/viewport.h"
#include "services/command_ids.h"

namespace corvina::view3d {

// The values of the shared edit state (m_nEditOp, m_nAxisLock).
enum EditOp : int { kEditMove = 0, kEditRotate = 1 };
enum AxisLock : int { kAxisX = 0, kAxisY = 1, kAxisZ = 2, kAxisFree = 3 };

// The context menu's three operations (services/command_ids.h), each with its axis lock. (The
// main frame's axis buttons keep the operation: window_rules/frame_commands.h.)
using services::kCmdPlaneMove;
using services::kCmdRotate;
using services::kCmdZMove;

struct EditState {
    int op = kEditMove;
    int axis = kAxisFree;
    friend bool operator==(const EditState&, const EditState&) = default;
};

// The edit state after one of the commands above; nothing for any other command.
std::optional<EditState> EditStateOfCommand(int command);

// How far a Z move may bring a selected part towards or away from the camera ("view"/
// "f_limit" and "view"/"b_limit").
struct DepthLimits {
    float nearLimit = 15.0f;
    float farLimit = 100.0f;
};

// A Z-only move goes 1/8 unit per pixel of the horizontal and vertical mouse movement.
inline constexpr float kDepthPerPixel = 0.125f;

// Raised to the near limit, then lowered to the far one (so crossed limits give the far one).
float LimitDepth(float z, const DepthLimits& limits);

// The new world position of a frame at world position `p` moved by (dx, dy) pixels.
// X and Y moves follow the mouse on the screen at the frame's depth; a Z move changes world
// z, held within `limits` when they are given. Nothing when the viewport cannot transform.
std::optional<rm::Vector> MovedPosition(const rm::Viewport& viewport, rm::Vector p, int dx, int dy, int axis,
                                        const DepthLimits* limits);

// A turn for a mouse movement of (dx, dy) pixels, as the camera sees it: about `axis` by
// `radians`. Nothing when the movement turns nothing (a vertical move with X only, say).
struct Turn {
    rm::Vector axis;
    float radians = 0;
};
std::optional<Turn> TurnForDrag(int dx, int dy, int axisLock);

// The drag's time step: a frame given a turning rate turns by rate x this.
inline constexpr float kTurnStep = 0.5f;

// Turns `frame` about its own origin as `turn` says, the axis as `camera` sees it.
void ApplyTurn(rm::Frame& frame, const rm::Frame* camera, const Turn& turn);

}  // namespace corvina::view3d
