#pragma once
// The rotation rings joint mode shows at the selected body part's joint: a circle about each
// of the part's own axes (X red, Y green, Z blue) and an outer one about the view direction.
// Their geometry, which one the cursor is on, and the turn a drag along one gives; the view
// draws them over its picture (never into a rendered one).
#include <array>
#include <optional>
#include <vector>

#include "platform/rm/frame.h"
#include "platform/rm/math.h"
#include "platform/rm/viewport.h"
#include "view3d/mouse_point.h"

namespace corvina::view3d {

enum RingAxis : int { kRingX = 0, kRingY = 1, kRingZ = 2, kRingView = 3, kRingCount = 4 };

// Pens of the rings (0x00BBGGRR): X red, Y green, Z blue, the view ring white; the ring under
// the cursor yellow.
inline constexpr std::array<uint32_t, kRingCount> kRingColors = {0x002020E0, 0x0020C020, 0x00E04020, 0x00E0E0E0};
inline constexpr uint32_t kRingHoverColor = 0x0000FFFF;

// How near (pixels) the cursor must come to a ring to take it.
inline constexpr float kRingSlop = 5.0f;
// Points along each drawn ring.
inline constexpr int kRingSegments = 64;
// Shift while turning along a ring: the turn goes in steps of this many degrees.
inline constexpr float kSnapDegrees = 15.0f;

struct JointRings {
    rm::Vector centre;                       // the joint, in the world
    std::array<rm::Vector, kRingCount> axes;  // unit axes in the world
    std::array<float, kRingCount> radius{};   // world units
};

// The rings of a body part's model frame: at its origin, about its own axes, sized to `box`
// (the part's box in its own coordinates), the view ring about the camera's axis.
JointRings RingsFor(const rm::Frame& model, const rm::Box& box, const rm::Frame& camera);

// A point of ring `ring` in the world, `t` in [0, 1) round it.
rm::Vector RingPoint(const JointRings& rings, int ring, float t);

// The ring drawn within kRingSlop pixels of `p` (the nearest one), with the world point on
// it nearest the cursor; nothing off the rings.
struct RingGrab {
    int ring = -1;
    rm::Vector point;
};
std::optional<RingGrab> RingUnder(const JointRings& rings, const rm::Viewport& viewport, MousePoint p);

// The turn (radians) about the grabbed ring's axis for the mouse having moved by (dx, dy)
// since the press: the grabbed point follows the mouse along the ring's tangent on screen.
float RingTurnForDrag(const JointRings& rings, const RingGrab& grab, const rm::Viewport& viewport, int dx, int dy);

// Rounded to the nearest multiple of kSnapDegrees.
float SnapTurn(float radians);

// The local transform that turns a frame standing at `local` under a parent at `parentWorld`
// by `radians` about the world axis `axis` through the world point `centre`.
rm::Matrix TurnedAbout(const rm::Matrix& local, const rm::Matrix& parentWorld, rm::Vector axis, rm::Vector centre,
                       float radians);

// A joint's turn read off its local transform as angles about X, Y and Z in degrees (each
// alone comes back as it was given).
rm::Vector TurnDegrees(const rm::Matrix& local);

}  // namespace corvina::view3d
