#include "view3d/drag_controller.h"

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/rm/retained_mode.h"
#include "platform/text/format.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "view3d/selection.h"

namespace corvina::view3d {

namespace {

std::atomic<int> g_nProxyCounter{0};

// A frame's own box when one was set, else the box of everything below it.
rm::Box FrameBox(const rm::Frame& frame) {
    if (std::optional<rm::Box> own = frame.GetBox()) return *own;
    return frame.GetHierarchyBox().value_or(rm::Box{});
}

void CopyPlacement(rm::Frame& to, const rm::Frame& from) {
    const rm::Orientation o = from.GetOrientation(nullptr);
    to.SetOrientation(nullptr, o.dir, o.up);
    to.SetPosition(nullptr, from.GetPosition(nullptr));
}

}  // namespace

void ApplyJointTurn(rm::Frame& frame, const rm::Matrix& turned) { frame.AddTransform(rm::CombineType::Replace, turned); }

int NextProxyNumber() { return g_nProxyCounter.load(); }

bool IsJointModeOn() { return scene::ReadSetting(services::kJointMode) != 0; }

void DragController::Press(MousePoint p, bool joint, bool passLimits) {
    // A press that finds a scene drag still open (its release went elsewhere) ends it first,
    // or the scene would stay under a pivot nobody releases.
    ReleasePivot();
    m_bButtonDown = true;
    m_bMoved = false;
    m_bDragEdited = false;
    m_bCancelled = false;
    m_rings.reset();
    m_grab = {};
    m_press = p;

    scene::CMainDoc* doc = Doc();
    scene::CPartObject* part = (joint || IsJointModeOn()) ? SelectedJointPart() : nullptr;
    m_bJointDrag = part != nullptr;
    const bool limits = !passLimits && AreJointLimitsOn();
    m_jointLimit = part && limits ? LimitOfPart(*part) : std::nullopt;
    m_reach.End();
    m_holdPins = false;
    rm::Frame* target = part ? part->GetModel() : doc ? doc->GetEditTarget() : nullptr;
    m_lpfDragged = Ref<rm::Frame>(target);
    if (part) {
        // What the edit target does for a part item: the part it acts on is shown.
        CheckSelectedItem();
        part->Show();
        if (m_reach.Begin(part, limits))
            m_history.TakeStep(m_reach.UndoStep());
        else
            m_history.TakeSnapshot(target);
    } else if (target && IsItemSelected()) {
        m_history.TakeSnapshot(target);
    } else if (target) {
        if (rm::RetainedMode* rmObject = scene::SceneRm()) {
            // About the centre of the scene's box, wherever the scene stands in the world.
            const std::optional<rm::Box> box = target->GetHierarchyBox();
            const rm::Vector centre = box ? (box->min + box->max) * 0.5f : rm::Vector{};
            m_lpfPivot = rmObject->CreateFrame(nullptr);
            m_lpfPivot->SetPosition(nullptr, target->Transform(centre));
            m_lpfPivotChild = m_lpfDragged;
            m_lpfPivotChildParent = Ref<rm::Frame>(target->GetParent());
            m_pivotChildTransform = target->GetTransform();
            const rm::Matrix world = target->GetWorldMatrix();
            m_lpfPivot->AddChild(m_lpfDragged);
            // The scene keeps its place in the world under the pivot.
            if (std::optional<rm::Matrix> toPivot = rm::Inverse(m_lpfPivot->GetWorldMatrix()))
                target->AddTransform(rm::CombineType::Replace, world * *toPivot);
            m_lpfDragged = m_lpfPivot;
        }
    }

    // In joint mode the body moves under pinned hands and feet, which stay where they are; the
    // drag's step holds their limbs too.
    if (doc && target && !m_reach.Active() && (joint || IsJointModeOn()) && IsItemSelected()) {
        m_pins.Prune(*doc);
        if (!m_pins.Pins().empty()) {
            m_holdPins = true;
            m_pinLimits = limits;
            std::vector<scene::CPartObject*> held;
            for (const Pin& pin : m_pins.Pins())
                if (std::optional<Limb> limb = LimbOfEnd(pin.end))
                    for (scene::CPartObject* p2 : PartsOf(*limb)) held.push_back(p2);
            UndoSnapshot step = SnapshotOf(*target);
            UndoSnapshot limbs = StepOfParts(held);
            std::vector<UndoSnapshot> rest = std::move(limbs.more);
            limbs.more.clear();
            if (!limbs.name.empty()) step.more.push_back(std::move(limbs));
            for (UndoSnapshot& s : rest) step.more.push_back(std::move(s));
            m_history.TakeStep(std::move(step));
        }
    }

    m_last = p;
    m_bDragging = true;
    m_lpfBoundingBox.Reset();
    if (m_lpfDragged) m_pressTransform = m_lpfDragged->GetTransform();
}

void DragController::GrabRing(const JointRings& rings, const RingGrab& grab) {
    if (!m_bJointDrag || grab.ring < 0) return;
    m_rings = rings;
    m_grab = grab;
    // The rings turn a hand or foot at its wrist or ankle; only a drag off them reaches.
    m_reach.End();
}

void DragController::Move(MousePoint p, const DragView& view, bool snap) {
    if (!m_bDragging) return;
    if (!m_bMoved) {
        // Within the click's few pixels nothing moves yet.
        if (std::abs(p.x - m_press.x) <= kDragSlop && std::abs(p.y - m_press.y) <= kDragSlop) return;
        m_bMoved = true;
        // Simple display stands boxes in for what a whole-item drag moves; the figure stays
        // drawn while a joint turns, or the pose could not be seen as it is made.
        if (m_lpfDragged && !m_bJointDrag && scene::ReadSetting(services::kSimpleDisplay) == 1) {
            if (rm::RetainedMode* rmObject = scene::SceneRm()) {
                m_lpfBoundingBox = rmObject->CreateFrame(nullptr);
                std::string name = kProxyNameFormat;
                name.replace(name.find("%d"), 2, text::FormatInt(g_nProxyCounter.fetch_add(1)));
                m_lpfBoundingBox->SetName(std::move(name));
                CopyPlacement(*m_lpfBoundingBox, *m_lpfDragged);
                m_dragBox = FrameBox(*m_lpfDragged);
            }
        }
    }
    if (m_rings && m_lpfDragged && view.viewport) {
        // Along a ring the turn is measured from the press, so snapping holds steady.
        float turn = RingTurnForDrag(*m_rings, m_grab, *view.viewport, p.x - m_press.x, p.y - m_press.y);
        if (snap) turn = SnapTurn(turn);
        m_last = p;
        const rm::Matrix before = m_lpfDragged->GetTransform();
        ApplyJointTurn(*m_lpfDragged,
                       TurnedAbout(m_pressTransform, m_lpfDragged->GetParentWorldMatrix(),
                                   m_rings->axes[static_cast<size_t>(m_grab.ring)], m_rings->centre, turn));
        if (m_jointLimit) KeepWithinLimit(*m_jointLimit, *m_lpfDragged);
        if (!m_bDragEdited && !(m_lpfDragged->GetTransform() == before)) {
            m_bDragEdited = true;
            m_history.CountEdit();
        }
        PostSceneChanged();
        return;
    }
    Step(p, view);
}

void DragController::Cancel() {
    if (!m_bButtonDown || m_bCancelled) return;
    // A scene drag's pivot already puts the scene back as it was when it goes.
    const bool sceneDrag = m_lpfPivot.Get() != nullptr;
    ReleasePivot();
    if (m_lpfDragged && !sceneDrag) m_lpfDragged->AddTransform(rm::CombineType::Replace, m_pressTransform);
    if (m_bDragEdited) m_history.WithdrawEdit();
    // A reach moved the limb above the hand, pins held other limbs: the press's step knows
    // where every one of them stood.
    if (m_reach.Active() || m_holdPins) m_history.RestorePending();
    else m_history.DropPending();
    m_lpfBoundingBox.Reset();
    m_bDragging = false;
    m_bMoved = false;
    m_bDragEdited = false;
    m_bCancelled = true;
    m_rings.reset();
    m_jointLimit.reset();
    m_reach.End();
    m_holdPins = false;
    m_lpfDragged.Reset();
    m_bJointDrag = false;
    PostSceneChanged();
}

void DragController::Release(MousePoint p) {
    // Whatever the selection is now: a scene left under the pivot would be lost to the document.
    ReleasePivot();
    m_lpfBoundingBox.Reset();
    m_bDragging = false;
    // The press's step goes on the list only now, so that Esc can still take the drag back.
    if (m_bMoved) m_history.CommitSnapshot();
    if (m_bMoved && p != m_press) PostSceneChanged();
    m_bButtonDown = false;
    m_bMoved = false;
    m_last = p;
    m_press = p;
    m_lpfDragged.Reset();
    m_bJointDrag = false;
    m_bCancelled = false;
    m_rings.reset();
    m_jointLimit.reset();
    m_reach.End();
    m_holdPins = false;
}

void DragController::End() {
    if (m_bButtonDown || m_bDragging) Release(m_last);
}

void DragController::Step(MousePoint p, const DragView& view) {
    const int dx = p.x - m_last.x;
    const int dy = p.y - m_last.y;
    m_last = p;
    if (!m_lpfDragged) return;
    const rm::Matrix before = m_lpfDragged->GetTransform();
    services::CCommunicator& comm = services::GetCommunicator();
    if (m_bJointDrag) {
        if (m_reach.Active()) {
            if (view.viewport) m_reach.Step(*view.viewport, dx, dy, comm.m_nAxisLock);
        } else if (std::optional<Turn> turn = TurnForDrag(dx, dy, comm.m_nAxisLock)) {
            // A joint only turns, whatever the operation: the part stays hung where it is.
            ApplyTurn(*m_lpfDragged, view.camera, *turn);
            const rm::Matrix turned = m_lpfDragged->GetTransform();
            m_lpfDragged->AddTransform(rm::CombineType::Replace, before);
            ApplyJointTurn(*m_lpfDragged, turned);
            if (m_jointLimit) KeepWithinLimit(*m_jointLimit, *m_lpfDragged);
        }
    } else if (comm.m_nEditOp == kEditMove) {
        if (view.viewport) {
            // Only a selected part keeps its depth limits; the whole scene may go anywhere.
            const DepthLimits* limits = IsItemSelected() ? &m_limits : nullptr;
            if (std::optional<rm::Vector> moved = MovedPosition(*view.viewport, m_lpfDragged->GetPosition(nullptr),
                                                                dx, dy, comm.m_nAxisLock, limits))
                m_lpfDragged->SetPosition(nullptr, *moved);
        }
    } else if (comm.m_nEditOp == kEditRotate) {
        if (std::optional<Turn> turn = TurnForDrag(dx, dy, comm.m_nAxisLock))
            ApplyTurn(*m_lpfDragged, view.camera, *turn);
    }
    if (m_holdPins) m_pins.Hold(m_pinLimits);
    if (m_lpfBoundingBox) CopyPlacement(*m_lpfBoundingBox, *m_lpfDragged);
    // A step that moved nothing (a turn about no axis, a move against a depth limit) is no edit.
    if (!m_lpfPivot && !m_bDragEdited && !(m_lpfDragged->GetTransform() == before)) {
        m_bDragEdited = true;
        m_history.CountEdit();
    }
    PostSceneChanged();
}

void DragController::ReleasePivot() {
    if (!m_lpfPivot) return;
    if (m_lpfPivotChild) {
        if (m_lpfPivotChildParent)
            m_lpfPivotChildParent->AddChild(m_lpfPivotChild);
        else
            m_lpfPivot->DeleteChild(m_lpfPivotChild.Get());
        m_lpfPivotChild->AddTransform(rm::CombineType::Replace, m_pivotChildTransform);
    }
    if (m_lpfDragged == m_lpfPivot) m_lpfDragged = m_lpfPivotChild;
    m_lpfPivotChild.Reset();
    m_lpfPivotChildParent.Reset();
    m_lpfPivot.Reset();
}

}  // namespace corvina::view3d
