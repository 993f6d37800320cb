/*
 * Builds the four rotation rings at a body part's joint, finds the ring under the cursor, and
 * turns a drag along it into a rotation. RingsFor takes the centre and unit axes from the model's
 * world matrix, and the view axis from the camera. RingPoint places points on each circle, and
 * RingUnder projects those points through WorldToScreen as kRingSegments straight pieces per ring.
 * The RingGrab that RingUnder returns is what RingTurnForDrag needs. TurnedAbout applies a world
 * turn to a local transform, and TurnDegrees reads a local turn back as angles.
 */
#include "view3d/joint_rings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "view3d/picking.h"

namespace corvina::view3d {

namespace {

// A projected point in device pixels; when ok is false, x and y carry no meaning.
struct Screen {
    float x = 0, y = 0;
    bool ok = false;
};

Screen ToScreen(rm::Vector p, const rm::Matrix& m) {
    const rm::Vector4 s = rm::TransformPoint4(p, m);
    // Written as !(w > 0) so that a point at or behind the eye, and a NaN w, both come back not
    // ok.
    if (!(s.w > 0)) return {};
    return {s.x / s.w, s.y / s.w, true};
}

// Two unit vectors across `axis`, for drawing the circle about it.
void Across(rm::Vector axis, rm::Vector* u, rm::Vector* v) {
    // The helper axis is x unless the axis leans mostly along x (|x| ≥ 0.9), then y, so the cross
    // product never nears zero; with a unit axis, v is already unit because it is perpendicular to
    // both axis and u.
    const rm::Vector other = std::abs(axis.x) < 0.9f ? rm::Vector{1, 0, 0} : rm::Vector{0, 1, 0};
    *u = rm::Normalize(rm::Cross(axis, other));
    *v = rm::Cross(axis, *u);
}

}  // namespace

JointRings RingsFor(const rm::Frame& model, const rm::Box& box, const rm::Frame& camera) {
    JointRings rings;
    const rm::Matrix world = model.GetWorldMatrix();
    rings.centre = world.Position();
    // Rows 0 to 2 of the world matrix serve as the part's x, y and z axes; normalising drops any
    // scale they carry.
    for (int i = 0; i < 3; ++i) rings.axes[static_cast<size_t>(i)] = rm::Normalize(world.Row(i));
    // The camera's third row is its z axis, the direction it looks along.
    rings.axes[kRingView] = rm::Normalize(camera.GetWorldMatrix().Row(2));
    // Most of the part's length, in the world's scale, and never a dot.
    const float scale = rm::Modulus(world.Row(0));
    // Only the x row's length is taken as the scale; a box diagonal of 2 at scale 1 gives r = 1.2,
    // and a non-positive scale counts as 1.
    float r = 0.6f * rm::Modulus(box.max - box.min) * (scale > 0 ? scale : 1.0f);
    // Also catches NaN; a diagonal of 0.5 gives 0.3, raised to 0.5.
    if (!(r > 0.5f)) r = 0.5f;
    for (int i = 0; i < 3; ++i) rings.radius[static_cast<size_t>(i)] = r;
    // The view ring sits outside the others: r = 1.2 gives 1.5.
    rings.radius[kRingView] = r * 1.25f;
    return rings;
}

rm::Vector RingPoint(const JointRings& rings, int ring, float t) {
    rm::Vector u, v;
    Across(rings.axes[static_cast<size_t>(ring)], &u, &v);
    // t = 0.25 is a quarter turn, putting the point at centre + v * radius.
    const float a = 2.0f * std::numbers::pi_v<float> * t;
    // Across depends only on the axis, so the same t always gives the same point on a ring.
    return rings.centre + (u * std::cos(a) + v * std::sin(a)) * rings.radius[static_cast<size_t>(ring)];
}

std::optional<RingGrab> RingUnder(const JointRings& rings, const rm::Viewport& viewport, MousePoint p) {
    const std::optional<rm::Matrix> toScreen = WorldToScreen(viewport);
    if (!toScreen) return std::nullopt;
    // The cursor is taken at the centre of its pixel.
    const float px = static_cast<float>(p.x) + 0.5f, py = static_cast<float>(p.y) + 0.5f;
    std::optional<RingGrab> best;
    // Only segments within kRingSlop pixels can win; because the test is <=, a tie goes to the
    // later segment or ring.
    float bestDistance = kRingSlop;
    for (int ring = 0; ring < kRingCount; ++ring) {
        rm::Vector prev = RingPoint(rings, ring, 0);
        Screen a = ToScreen(prev, *toScreen);
        // i runs up to kRingSegments so t reaches 1, closing the circle back onto its first point.
        for (int i = 1; i <= kRingSegments; ++i) {
            const rm::Vector next = RingPoint(rings, ring, static_cast<float>(i) / kRingSegments);
            const Screen b = ToScreen(next, *toScreen);
            // A segment with either end at or behind the eye is skipped.
            if (a.ok && b.ok) {
                const float dx = b.x - a.x, dy = b.y - a.y;
                const float len2 = dx * dx + dy * dy;
                // The cursor's foot on the segment, clamped to the segment's ends; a zero-length
                // segment uses its first end.
                const float t = len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
                const float d = std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
                if (d <= bestDistance) {
                    bestDistance = d;
                    // The world point is taken at the same fraction t along the world segment as
                    // along its screen image.
                    best = RingGrab{ring, prev + (next - prev) * t};
                }
            }
            // Each projected end is reused as the next segment's start, so each point is projected
            // once.
            prev = next;
            a = b;
        }
    }
    return best;
}

float RingTurnForDrag(const JointRings& rings, const RingGrab& grab, const rm::Viewport& viewport, int dx, int dy) {
    const std::optional<rm::Matrix> toScreen = WorldToScreen(viewport);
    // The default RingGrab (ring -1) yields no turn.
    if (!toScreen || grab.ring < 0) return 0;
    // A positive turn moves the grabbed point along axis x (point - centre); a small step
    // of it on screen, scaled up, is how far one radian carries the point there.
    const rm::Vector axis = rings.axes[static_cast<size_t>(grab.ring)];
    // axis × (point − centre) lies in the ring's plane, square to the radius, with the radius's
    // length: the point's motion per radian.
    const rm::Vector tangent = rm::Cross(axis, grab.point - rings.centre);
    constexpr float kStep = 0.01f;
    const Screen a = ToScreen(grab.point, *toScreen);
    const Screen b = ToScreen(grab.point + tangent * kStep, *toScreen);
    if (!a.ok || !b.ok) return 0;
    // Pixels moved on screen per radian of turn.
    const float tx = (b.x - a.x) / kStep, ty = (b.y - a.y) / kStep;
    const float len2 = tx * tx + ty * ty;
    // A ring seen edge-on at that point: the tangent is no guide, the mouse's run along the
    // view ring's sense is.
    if (len2 < 1e-6f) return 0;
    // The mouse motion projected onto that screen direction, divided by its squared length: at 100
    // px per radian along x, a move of dx = 50, dy = 0 gives 0.5 rad.
    return (static_cast<float>(dx) * tx + static_cast<float>(dy) * ty) / len2;
}

float SnapTurn(float radians) {
    const float step = kSnapDegrees * std::numbers::pi_v<float> / 180.0f;
    // 20° (0.349 rad) divided by a 0.2618 step is 1.33, which rounds to 1, giving 15°; −8° gives
    // −0.53, which rounds to −1, giving −15°.
    return std::round(radians / step) * step;
}

rm::Matrix TurnedAbout(const rm::Matrix& local, const rm::Matrix& parentWorld, rm::Vector axis, rm::Vector centre,
                       float radians) {
    // In row-vector order: move the centre to the origin, rotate about the axis, then move back.
    const rm::Matrix turn =
        rm::Matrix::Translation(-centre) * rm::Matrix::RotationAxis(axis, radians) * rm::Matrix::Translation(centre);
    const std::optional<rm::Matrix> fromWorld = rm::Inverse(parentWorld);
    // With a parent that cannot be inverted, the transform comes back unchanged.
    if (!fromWorld) return local;
    // local × parentWorld is the frame's world matrix; the world turn is applied to it, and the
    // inverse brings the result back into the parent's space.
    rm::Matrix out = local * parentWorld * turn * *fromWorld;
    // The joint stays where it hangs: only the turn changes.
    out.SetPosition(local.Position());
    return out;
}

rm::Vector TurnDegrees(const rm::Matrix& local) {
    rm::Vector r[3];
    // Normalised rows keep scale out of the angles.
    for (int i = 0; i < 3; ++i) r[i] = rm::Normalize(local.Row(i));
    constexpr float kDeg = 180.0f / std::numbers::pi_v<float>;
    // The clamp keeps asin defined when rounding pushes −r[0].z just past ±1; the identity gives
    // (0, 0, 0).
    const float y = std::asin(std::clamp(-r[0].z, -1.0f, 1.0f));
    // At y = ±90° both atan2 pairs here and below are (0, 0) and give 0, so x and z cannot be told
    // apart there.
    const float x = std::atan2(r[1].z, r[2].z);
    const float z = std::atan2(r[0].y, r[0].x);
    return {x * kDeg, y * kDeg, z * kDeg};
}

}  // namespace corvina::view3d
