#pragma once
// How far a body joint may turn. The content ships each limb's range in a text file beside
// its models (kJointRangeFileName in the limb's folder): which way the bone points, how far
// it may swing towards each side of the frame it hangs on, how far it may twist about its
// own length, and how far each of the folder's models is bent already. A limit bounds the
// angle between the bones, so the model's own bend counts: a forearm model bent 135° has only
// what is left of the elbow's range. A part whose folder has no usable range turns freely.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rm/frame.h"
#include "platform/rm/math.h"
#include "scene/part_object.h"

namespace corvina::view3d {

inline constexpr const char* kJointRangeFileName = "joint.txt";

// Angles in radians. The bone lies along the hanging frame's y axis, down (-y, the limbs)
// or up (+y, the neck); it swings within a quarter ellipse on each side, measured as the
// angle between the bone at rest and the bone now, and twists within [twistMin, twistMax].
// A swing limit of 0 towards a side keeps the bone from leaning that way at all: the elbow
// and the knee are hinges that way.
struct JointRange {
    float boneY = -1;  // -1 or +1
    float plusX = 0, minusX = 0, plusZ = 0, minusZ = 0;
    float twistMin = 0, twistMax = 0;
    // Each model's own bend, by file name in lower case: the turn its meshes and link frame
    // were given about its origin.
    std::map<std::string, rm::Matrix> bends;
};

// The range a file of that format describes, or nothing when it lacks the bone, a swing
// limit or the twist, or gives a number that is no angle (the part then turns freely).
std::optional<JointRange> ParseJointRange(std::string_view text);

// One part's limit: its folder's range and the bend of the model it wears.
struct JointLimit {
    JointRange range;
    rm::Matrix bend;
};

// The limit of `part`'s joint as the content says, or nothing: no range file, a damaged one,
// or a model it does not list.
std::optional<JointLimit> LimitOfPart(const scene::CPartObject& part);

// The turn of a model frame on its hanging frame (its transform) brought within `limit`:
// the bone's lean is pulled back onto the edge of its range, its twist into its span; the
// position stays. The turn itself when it is within.
rm::Matrix LimitedTurn(const JointLimit& limit, const rm::Matrix& turn);

// Whether a turn is within `limit` (to a small tolerance).
bool IsWithin(const JointLimit& limit, const rm::Matrix& turn);

// The angles of the bone between the bones, bend and turn together: its lean towards +x and
// +z (radians, signed, the lean's length being the angle from rest) and its twist.
struct JointAngles {
    float leanX = 0, leanZ = 0, twist = 0;
};
JointAngles AnglesOf(const JointLimit& limit, const rm::Matrix& turn);

// Brings the model frame of `part` within its limit; false when it was within already or has
// no limit.
bool KeepWithinLimit(const scene::CPartObject& part);
bool KeepWithinLimit(const JointLimit& limit, rm::Frame& model);

// The "制限" toggle (services::kJointLimits): joint drags and mirrors stop at the limits.
bool AreJointLimitsOn();

}  // namespace corvina::view3d
