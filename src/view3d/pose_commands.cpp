#include "view3d/pose_commands.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/ports.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "scene/pose.h"
#include "view3d/joint_limits.h"
#include "view3d/selection.h"

namespace corvina::view3d {

namespace {

// One undo step holding every frame given, in order.
UndoSnapshot StepOf(const std::vector<scene::CPartObject*>& parts) {
    UndoSnapshot step;
    for (scene::CPartObject* part : parts) {
        if (!part->GetModel()) continue;
        if (step.name.empty()) step = SnapshotOf(*part->GetModel());
        else step.more.push_back(SnapshotOf(*part->GetModel()));
    }
    return step;
}

// Which model each part wears and where its model frame stands: resetting a part already at
// rest, or mirroring a side that already is the other's mirror image, changes nothing, and
// then counts as no edit and leaves no undo step that would undo nothing.
struct PartState {
    std::string model;
    rm::Matrix placement;
};
std::vector<PartState> StatesOf(const std::vector<scene::CPartObject*>& parts) {
    std::vector<PartState> out;
    for (const scene::CPartObject* part : parts)
        if (part->GetModel()) out.push_back({part->GetModel()->GetName(), part->GetModel()->GetTransform()});
    return out;
}
// A mirror computes the same turn again through the character's frame: rounding is no move.
bool SameStates(const std::vector<PartState>& a, const std::vector<PartState>& b) {
    constexpr float kNoMove = 1e-5f;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].model != b[i].model) return false;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (!(std::abs(a[i].placement.m[r][c] - b[i].placement.m[r][c]) <= kNoMove)) return false;
    }
    return true;
}

}  // namespace

void ResetSelectedPose(EditHistory& history) {
    scene::CPartObject* part = SelectedJointPart();
    if (!part) return;
    const std::vector<PartState> before = StatesOf({part});
    UndoSnapshot step = SnapshotOf(*part->GetModel());
    scene::ResetPose(*part);
    history.CommitStep(std::move(step), !SameStates(StatesOf({part}), before));
}

void ResetAllPoses(EditHistory& history) {
    scene::CMainDoc* doc = Doc();
    if (!doc) return;
    const std::vector<scene::CPartObject*> body = scene::BodyParts(*doc);
    if (body.empty()) return;
    const std::vector<PartState> before = StatesOf(body);
    UndoSnapshot step = StepOf(body);
    for (scene::CPartObject* part : body) scene::ResetPose(*part);
    history.CommitStep(std::move(step), !SameStates(StatesOf(body), before));
}

void MirrorSelectedPose(EditHistory& history) {
    scene::CMainDoc* doc = Doc();
    scene::CPartObject* limb = SelectedJointPart();
    if (!doc || !limb) return;
    const std::vector<scene::MirrorPair> pairs = scene::MirrorPairs(*doc, *limb);
    if (pairs.empty()) return;
    // Everything hanging from the counterparts moves: a new model puts the parts on it back
    // at their starting placement.
    std::vector<scene::CPartObject*> touched;
    for (const scene::MirrorPair& pair : pairs) {
        std::vector<scene::CPartObject*> below;
        pair.target->CollectSubtree(below);
        for (scene::CPartObject* part : below)
            if (std::find(touched.begin(), touched.end(), part) == touched.end()) touched.push_back(part);
    }
    const std::vector<PartState> before = StatesOf(touched);
    UndoSnapshot step = StepOf(touched);
    auto snapshotOf = [&](const scene::CPartObject* part) -> UndoSnapshot* {
        const std::string& name = part->GetModel()->GetName();
        if (step.name == name) return &step;
        for (UndoSnapshot& s : step.more)
            if (s.name == name) return &s;
        return nullptr;
    };
    // The models first, parents first: a new model takes the parts below it along.
    for (const scene::MirrorPair& pair : pairs) {
        const std::string path = scene::MirroredModelPath(*doc, *pair.source, *pair.target);
        if (path.empty()) continue;
        UndoSnapshot* s = snapshotOf(pair.target);
        const std::string oldPath = pair.target->m_strPath;
        doc->LoadPart(path, pair.target, doc->m_lpfCharacter.Get());
        if (s && pair.target->GetModel()->GetName() != s->name) {
            s->replacedBy = pair.target->GetModel()->GetName();
            s->modelPath = oldPath;
        }
    }
    // A source posed past its range (limits off, or Alt) gives a mirror image within it.
    const bool limited = AreJointLimitsOn();
    for (const scene::MirrorPair& pair : pairs) {
        scene::MirrorTurn(*pair.source, *pair.target, doc->m_lpfCharacter.Get());
        if (limited) KeepWithinLimit(*pair.target);
    }
    history.CommitStep(std::move(step), !SameStates(StatesOf(touched), before));
}

scene::PoseApplied ApplyKeptPose(EditHistory& history, const scene::PoseFile& pose, const std::string& poseName,
                                 bool mirrored) {
    scene::CMainDoc* doc = Doc();
    if (!doc) return {};
    const std::vector<scene::CPartObject*> body = scene::BodyParts(*doc);
    const std::vector<PartState> before = StatesOf(body);
    // Every body part, as the mirror's step holds them: a model replaced is named by the
    // model frame that took its place and brought back from its path on undo.
    UndoSnapshot step = StepOf(body);
    scene::PoseApplied applied = scene::ApplyPose(*doc, pose, mirrored);
    for (const scene::PoseApplied::Replaced& r : applied.replaced) {
        UndoSnapshot* s = step.name == r.oldFrame ? &step : nullptr;
        for (UndoSnapshot& other : step.more)
            if (other.name == r.oldFrame) s = &other;
        if (!s) continue;
        s->replacedBy = r.part->GetModel()->GetName();
        s->modelPath = r.oldPath;
    }
    if (applied.character) history.CommitStep(std::move(step), !SameStates(StatesOf(body), before));
    if (!applied.character)
        ui::MessageBox(scene::msg::PoseNoCharacter(), scene::msg::PoseCaption(), ui::MsgButtons::Ok, ui::MsgIcon::Warning);
    else if (!applied.unmatched.empty())
        ui::MessageBox(scene::UnmatchedMessage(poseName, applied.unmatched), scene::msg::PoseCaption(),
                       ui::MsgButtons::Ok, ui::MsgIcon::Information);
    return applied;
}

}  // namespace corvina::view3d
