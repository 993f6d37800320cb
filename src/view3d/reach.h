#pragma once
// Reaching: the end of a limb (a hand or a foot) brought to a point in the world by turning
// the two parts above it (upper arm and forearm, thigh and shin), solved in closed form as
// a chain of two bones; the end keeps its turn in the world. And pins: hands and feet held
// where they are in the world while the body above them moves.
#include <optional>
#include <vector>

#include "platform/rm/frame.h"
#include "platform/rm/math.h"
#include "platform/rm/viewport.h"
#include "scene/main_doc.h"
#include "scene/part_object.h"
#include "view3d/joint_limits.h"
#include "view3d/undo.h"

namespace corvina::view3d {

// A limb as a chain: the upper part turns at the shoulder (hip), the lower at the elbow
// (knee), and the end hangs at the wrist (ankle).
struct Limb {
    scene::CPartObject* upper = nullptr;
    scene::CPartObject* lower = nullptr;
    scene::CPartObject* end = nullptr;
};

// The limb that ends in `end` when it is a hand or a foot (its link frame names one: LHAND,
// RFOOT...) hanging two body parts below the trunk; nothing for any other part.
std::optional<Limb> LimbOfEnd(scene::CPartObject* end);

// Where the end hangs, in the world: the wrist or the ankle.
rm::Vector EndPoint(const Limb& limb);

// Turns the upper and lower parts so that the end's joint comes to `target`, as near as the
// limb reaches: the elbow stays on the side it bends to now (a straight limb bends the way its
// joint's range lets it), a target out of reach stretches the limb straight towards it, and
// with `limits` each of the two joints stays within its range. The end keeps its turn in the
// world. False when nothing moved.
bool Reach(const Limb& limb, rm::Vector target, bool limits);

// The frames a reach of this limb changes, for an undo step: upper, lower, end.
std::vector<scene::CPartObject*> PartsOf(const Limb& limb);

// Hands and feet held in the world, kept while the scene is open (never saved with it).
struct Pin {
    scene::CPartObject* end = nullptr;
    rm::Vector position;  // the wrist or ankle, in the world
    rm::Vector dir, up;   // the end's turn in the world
    // The ranges of the limb's two joints for the models it wears, read when the pin is set
    // and again at each press (a model may have changed), not at every step of a drag.
    std::optional<JointLimit> upperRange, lowerRange;
};

class PinSet {
public:
    // Pins the end of a limb where it is now; false for a part that is no hand or foot.
    bool Add(scene::CPartObject* end);
    void Remove(const scene::CPartObject* end);
    bool IsPinned(const scene::CPartObject* end) const;
    void Clear() { m_pins.clear(); }
    // Drops pins whose part is no longer one of the document's, and reads the ranges of the
    // rest afresh.
    void Prune(const scene::CMainDoc& doc);
    const std::vector<Pin>& Pins() const { return m_pins; }
    // Brings every pinned end back to its pin, as far as its limb reaches; true when
    // anything moved.
    bool Hold(bool limits) const;

private:
    std::vector<Pin> m_pins;
};

// One undo step holding every part given, in order.
UndoSnapshot StepOfParts(const std::vector<scene::CPartObject*>& parts);

// A drag that reaches with a hand or a foot: the end's joint follows the cursor in the plane
// through it that faces the camera (or along the axis lock), and the limb follows it.
class ReachDrag {
public:
    // A hand or a foot under a joint drag reaches; false for any other part.
    bool Begin(scene::CPartObject* part, bool limits);
    void End() { m_limb.reset(); }
    bool Active() const { return m_limb.has_value(); }
    // The step a reach changes: upper, lower and end.
    UndoSnapshot UndoStep() const;
    // One mouse step of (dx, dy) pixels; true when anything moved.
    bool Step(const rm::Viewport& viewport, int dx, int dy, int axisLock);

private:
    std::optional<Limb> m_limb;
    std::optional<JointLimit> m_upperRange, m_lowerRange;
    rm::Vector m_target;
    bool m_limits = true;
};

}  // namespace corvina::view3d
