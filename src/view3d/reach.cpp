#include "view3d/reach.h"

#include <algorithm>
#include <cctype>
#include <numbers>
#include <cmath>
#include <string>

#include "view3d/drag.h"
#include "view3d/joint_limits.h"

namespace corvina::view3d {

namespace {

rm::Vector Pos(const scene::CPartObject* p) { return p->GetModel()->GetWorldMatrix().Position(); }

bool EndsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    if (s.size() < t.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[s.size() - t.size() + i])) != t[i]) return false;
    return true;
}

// Turns a model frame about its own origin by `turn`, given in the world.
void TurnInWorld(rm::Frame& model, const rm::Matrix& turn) {
    const rm::Matrix world = model.GetWorldMatrix();
    rm::Matrix turned = world;
    turned.SetPosition({});
    turned = turned * turn;
    turned.SetPosition(world.Position());
    const std::optional<rm::Matrix> toParent = rm::Inverse(model.GetParentWorldMatrix());
    if (!toParent) return;
    model.AddTransform(rm::CombineType::Replace, turned * *toParent);
}

// The turn that takes unit `from` onto unit `to` by the shortest way.
rm::Matrix Between(rm::Vector from, rm::Vector to) {
    const rm::Vector axis = rm::Cross(from, to);
    const float s = rm::Modulus(axis), c = rm::Dot(from, to);
    if (s < 1e-7f) {
        if (c > 0) return {};
        // Half a turn about any axis across `from`.
        rm::Vector across = rm::Cross(from, {1, 0, 0});
        if (rm::Modulus(across) < 1e-3f) across = rm::Cross(from, {0, 1, 0});
        return rm::Matrix::RotationAxis(across, std::numbers::pi_v<float>);
    }
    return rm::Matrix::RotationAxis(axis, std::atan2(s, c));
}

// The turn that takes the pair (bone, axis) onto (bone2, axis2), each pair at right angles.
rm::Matrix Mapping(rm::Vector bone, rm::Vector axis, rm::Vector bone2, rm::Vector axis2) {
    rm::Matrix a, b;
    a.SetRow(0, bone);
    a.SetRow(1, axis);
    a.SetRow(2, rm::Cross(bone, axis));
    b.SetRow(0, bone2);
    b.SetRow(1, axis2);
    b.SetRow(2, rm::Cross(bone2, axis2));
    return rm::Transposed3x3(a) * b;
}

rm::Vector Across(rm::Vector v, rm::Vector unit) { return v - unit * rm::Dot(v, unit); }

struct LimbLimits {
    const std::optional<JointLimit>& upper;
    const std::optional<JointLimit>& lower;
};

// Which way the lower bone leans as the middle joint bends, in the frame it hangs on: the
// side its range lets it lean furthest (forwards for an elbow, backwards for a knee).
float BendSide(const std::optional<JointLimit>& lower) {
    if (!lower) return -1;
    return lower->range.minusZ >= lower->range.plusZ ? -1.0f : 1.0f;
}

bool Solve(const Limb& limb, rm::Vector target, const LimbLimits* limits, const rm::Orientation* endTurn,
           const std::optional<JointLimit>& lowerRange) {
    rm::Frame& upper = *limb.upper->GetModel();
    rm::Frame& lower = *limb.lower->GetModel();
    rm::Frame& end = *limb.end->GetModel();
    const rm::Matrix before[3] = {upper.GetTransform(), lower.GetTransform(), end.GetTransform()};
    const rm::Orientation keep = endTurn ? *endTurn : end.GetOrientation(nullptr);

    const rm::Vector s = Pos(limb.upper), e = Pos(limb.lower), w = Pos(limb.end);
    const float a = rm::Modulus(e - s), b = rm::Modulus(w - e);
    const rm::Vector toTarget = target - s;
    const float dist = rm::Modulus(toTarget);
    if (a < 1e-5f || b < 1e-5f || dist < 1e-6f) return false;
    const rm::Vector d = toTarget * (1 / dist);
    // Out of reach, the limb stretches straight towards the target; too near, it folds as far
    // as its bones let it.
    const float reach = std::clamp(dist, std::abs(a - b) + 1e-4f, a + b);

    // The elbow stays on the side of the line to the target it is on now; a straight limb
    // bends the way its middle joint does, so the elbow goes the other way.
    const rm::Matrix hanging = lower.GetParentWorldMatrix();
    const float side = BendSide(lowerRange);
    // The side is the elbow's offset from the line to the end as it is now (for a straight limb,
    // the side away from the way its middle joint bends), turned with that line onto the line
    // to the target.
    const rm::Vector line = rm::Normalize(w - s);
    rm::Vector pole = Across(e - s, line);
    if (rm::Modulus(pole) < 1e-3f * a) pole = Across(rm::TransformDirection({0, 0, -side}, hanging), line);
    pole = Across(rm::TransformDirection(pole, Between(line, d)), d);
    if (rm::Modulus(pole) < 1e-6f) pole = Across(rm::TransformDirection({0, 1, 0}, hanging), d);
    pole = rm::Normalize(pole);
    const float cosA = std::clamp((a * a + reach * reach - b * b) / (2 * a * reach), -1.0f, 1.0f);
    const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    const rm::Vector elbow = s + (d * cosA + pole * sinA) * a;
    const rm::Vector wrist = s + d * reach;

    // The upper bone onto the new elbow, turned about itself so that the middle joint's hinge
    // (the x axis of the frame the lower part hangs on) stands across the plane of the bend.
    const rm::Vector u1 = rm::Normalize(e - s), u2 = rm::Normalize(elbow - s);
    const rm::Vector hinge = rm::Normalize(Across(rm::TransformDirection({1, 0, 0}, hanging), u1));
    const rm::Vector l2 = rm::Normalize(wrist - elbow);
    rm::Vector hinge2 = rm::Cross(u2, l2) * -side;
    if (rm::Modulus(hinge2) < 1e-4f) {
        // Straight: the hinge keeps its place, carried with the bone.
        hinge2 = rm::TransformDirection(hinge, Between(u1, u2));
    }
    hinge2 = rm::Normalize(Across(hinge2, u2));
    TurnInWorld(upper, Mapping(u1, hinge, u2, hinge2));
    if (limits && limits->upper) KeepWithinLimit(*limits->upper, upper);

    // The lower bone onto the wrist from wherever the elbow has come to.
    const rm::Vector e2 = Pos(limb.lower), w2 = Pos(limb.end);
    const rm::Vector wanted = rm::Normalize(wrist - e2);
    TurnInWorld(lower, Between(rm::Normalize(w2 - e2), wanted));
    if (limits && limits->lower) KeepWithinLimit(*limits->lower, lower);

    end.SetOrientation(nullptr, keep.dir, keep.up);
    // Solving again for where the end already is gives the same turns but for rounding.
    const rm::Matrix* after[3] = {&upper.GetTransform(), &lower.GetTransform(), &end.GetTransform()};
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (std::abs(after[i]->m[r][c] - before[i].m[r][c]) > 1e-5f) return true;
    return false;
}

}  // namespace

std::optional<Limb> LimbOfEnd(scene::CPartObject* end) {
    if (!end || !end->GetModel()) return std::nullopt;
    if (!EndsWith(end->m_strLinkName, "HAND") && !EndsWith(end->m_strLinkName, "FOOT")) return std::nullopt;
    scene::CPartObject* lower = end->m_pParent;
    scene::CPartObject* upper = lower ? lower->m_pParent : nullptr;
    if (!upper || !upper->m_pParent || !lower->GetModel() || !upper->GetModel()) return std::nullopt;
    if (!upper->GetModel()->GetParent() || !lower->GetModel()->GetParent() || !end->GetModel()->GetParent())
        return std::nullopt;
    return Limb{upper, lower, end};
}

rm::Vector EndPoint(const Limb& limb) { return Pos(limb.end); }

bool Reach(const Limb& limb, rm::Vector target, bool limits) {
    const std::optional<JointLimit> upper = LimitOfPart(*limb.upper), lower = LimitOfPart(*limb.lower);
    const LimbLimits ranges{upper, lower};
    return Solve(limb, target, limits ? &ranges : nullptr, nullptr, lower);
}

std::vector<scene::CPartObject*> PartsOf(const Limb& limb) { return {limb.upper, limb.lower, limb.end}; }

bool PinSet::Add(scene::CPartObject* end) {
    const std::optional<Limb> limb = LimbOfEnd(end);
    if (!limb) return false;
    Remove(end);
    const rm::Orientation o = end->GetModel()->GetOrientation(nullptr);
    m_pins.push_back({end, EndPoint(*limb), o.dir, o.up, LimitOfPart(*limb->upper), LimitOfPart(*limb->lower)});
    return true;
}

void PinSet::Remove(const scene::CPartObject* end) {
    std::erase_if(m_pins, [end](const Pin& p) { return p.end == end; });
}

bool PinSet::IsPinned(const scene::CPartObject* end) const {
    return std::any_of(m_pins.begin(), m_pins.end(), [end](const Pin& p) { return p.end == end; });
}

void PinSet::Prune(const scene::CMainDoc& doc) {
    std::erase_if(m_pins, [&doc](const Pin& p) {
        return std::find(doc.m_allParts.begin(), doc.m_allParts.end(), p.end) == doc.m_allParts.end() || !p.end->GetModel();
    });
    for (Pin& pin : m_pins)
        if (const std::optional<Limb> limb = LimbOfEnd(pin.end)) {
            pin.upperRange = LimitOfPart(*limb->upper);
            pin.lowerRange = LimitOfPart(*limb->lower);
        }
}

bool PinSet::Hold(bool limits) const {
    bool moved = false;
    for (const Pin& pin : m_pins) {
        const std::optional<Limb> limb = LimbOfEnd(pin.end);
        if (!limb) continue;
        const LimbLimits ranges{pin.upperRange, pin.lowerRange};
        const rm::Orientation turn{pin.dir, pin.up};
        moved |= Solve(*limb, pin.position, limits ? &ranges : nullptr, &turn, pin.lowerRange);
    }
    return moved;
}

UndoSnapshot StepOfParts(const std::vector<scene::CPartObject*>& parts) {
    UndoSnapshot step;
    for (scene::CPartObject* part : parts) {
        if (!part || !part->GetModel()) continue;
        if (step.name.empty())
            step = SnapshotOf(*part->GetModel());
        else
            step.more.push_back(SnapshotOf(*part->GetModel()));
    }
    return step;
}

bool ReachDrag::Begin(scene::CPartObject* part, bool limits) {
    m_limb = LimbOfEnd(part);
    if (!m_limb) return false;
    m_target = EndPoint(*m_limb);
    m_limits = limits;
    m_upperRange = LimitOfPart(*m_limb->upper);
    m_lowerRange = LimitOfPart(*m_limb->lower);
    return true;
}

UndoSnapshot ReachDrag::UndoStep() const { return m_limb ? StepOfParts(PartsOf(*m_limb)) : UndoSnapshot{}; }

bool ReachDrag::Step(const rm::Viewport& viewport, int dx, int dy, int axisLock) {
    if (!m_limb) return false;
    // The target follows the cursor even where the limb cannot: it comes back as the cursor does.
    const std::optional<rm::Vector> moved = MovedPosition(viewport, m_target, dx, dy, axisLock, nullptr);
    if (!moved) return false;
    m_target = *moved;
    const LimbLimits ranges{m_upperRange, m_lowerRange};
    return Solve(*m_limb, m_target, m_limits ? &ranges : nullptr, nullptr, m_lowerRange);
}

}  // namespace corvina::view3d
