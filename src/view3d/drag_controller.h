#pragma once
// The left-button drag of the 3D view, from press to release: what it takes hold of (the
// selected part, the body part at its joint, or the whole scene through a pivot at the
// centre of its box), how each mouse step moves or turns it, the proxy frame that stands for
// it in the outline display, and letting go. It records the press in the edit history.
#include <cstdint>
#include <optional>

#include "platform/base/ref.h"
#include "platform/rm/frame.h"
#include "platform/rm/math.h"
#include "platform/rm/viewport.h"
#include "view3d/drag.h"
#include "view3d/edit_history.h"
#include "view3d/joint_rings.h"
#include "view3d/mouse_point.h"
#include "view3d/joint_limits.h"
#include "view3d/reach.h"

namespace corvina::view3d {

// How far (pixels, either way) the cursor may go with the button down and still make a click.
inline constexpr int kDragSlop = 3;


// Joint mode (services::kJointMode): drags of a selected body part turn it at its joint.
bool IsJointModeOn();

// Format of the names of the frames that stand for the dragged frame in the outline display;
// numbered over the whole run.
inline constexpr const char* kProxyNameFormat = "m_lpfBoundingBox(%d)_By3DView";
// The number the next proxy takes.
int NextProxyNumber();

// What a drag step needs of the view: the camera turns are seen from, and the viewport
// that maps mouse movement to the dragged frame's depth.
struct DragView {
    rm::Frame* camera = nullptr;
    rm::Viewport* viewport = nullptr;
};

// Every turn a drag gives a body part at its joint ends here, as the part's new local
// transform: a free joint drag and a ring drag alike, so whatever bounds a joint acts in one
// place.
void ApplyJointTurn(rm::Frame& frame, const rm::Matrix& turned);

class DragController {
public:
    explicit DragController(EditHistory& history) : m_history(history) {}
    // A scene still under the pivot goes back where it was.
    ~DragController() { ReleasePivot(); }
    DragController(const DragController&) = delete;
    DragController& operator=(const DragController&) = delete;

    void SetDepthLimits(const DepthLimits& limits) { m_limits = limits; }

    // With `joint`, or with joint mode on, a selected body part is turned at its joint;
    // `passLimits` lets that drag turn it beyond its joint's range.
    void Press(MousePoint p, bool joint, bool passLimits = false);
    // After a joint press on one of the rings: the drag turns about that ring's axis only.
    void GrabRing(const JointRings& rings, const RingGrab& grab);
    // Nothing moves until the cursor has gone more than kDragSlop pixels from the press: a
    // press let go within them is a click. `snap`: ring turns go in kSnapDegrees steps.
    void Move(MousePoint p, const DragView& view, bool snap = false);
    // Tells the main view when the drag moved anything.
    void Release(MousePoint p);
    // Ends a drag under way as a release where the mouse last was would.
    void End();
    // Esc: what the drag moved goes back where it was at the press, and the drag leaves no
    // undo step and no edit; the button's release later does nothing more.
    void Cancel();
    // One mouse step of the drag to `p`.
    void Step(MousePoint p, const DragView& view);
    // Ends a scene drag: the scene goes back under its parent as it was, the pivot goes.
    void ReleasePivot();

    bool IsDragging() const { return m_bDragging; }
    bool IsJointDrag() const { return m_bJointDrag; }
    bool IsButtonDown() const { return m_bButtonDown; }
    // The button went down and the cursor has not (yet) left the click's few pixels.
    bool IsClickSoFar() const { return m_bButtonDown && !m_bMoved && !m_bCancelled; }
    // The ring the drag turns about, -1 for none.
    int GrabbedRing() const { return m_bButtonDown && m_rings ? m_grab.ring : -1; }
    MousePoint LastPoint() const { return m_last; }
    rm::Frame* Dragged() const { return m_lpfDragged.Get(); }
    const rm::Box& DraggedBox() const { return m_dragBox; }
    rm::Frame* Pivot() const { return m_lpfPivot.Get(); }
    rm::Frame* Proxy() const { return m_lpfBoundingBox.Get(); }
    const DepthLimits& Limits() const { return m_limits; }
    bool IsReaching() const { return m_reach.Active(); }
    // The hands and feet pinned in the world: joint-mode drags of the body keep them there.
    PinSet& Pins() { return m_pins; }
    const PinSet& Pins() const { return m_pins; }

private:
    EditHistory& m_history;
    Ref<rm::Frame> m_lpfDragged;
    rm::Box m_dragBox;
    bool m_bDragging = false;
    MousePoint m_last;
    DepthLimits m_limits;
    bool m_bButtonDown = false;
    bool m_bMoved = false;
    MousePoint m_press;
    Ref<rm::Frame> m_lpfBoundingBox;  // exists only during a simple-display drag
    // A drag with nothing selected turns the whole scene about the centre of its box: the
    // scene hangs under the pivot meanwhile and goes back under its parent, as it was, after.
    Ref<rm::Frame> m_lpfPivot;
    Ref<rm::Frame> m_lpfPivotChild;
    Ref<rm::Frame> m_lpfPivotChildParent;
    rm::Matrix m_pivotChildTransform;
    bool m_bDragEdited = false;  // the current drag has moved its target
    bool m_bJointDrag = false;   // the current drag turns a body part at its joint
    bool m_bCancelled = false;   // Esc ended the drag; the release has nothing left to do
    rm::Matrix m_pressTransform;  // the dragged frame's local transform at the press
    std::optional<JointRings> m_rings;  // the rings of the part, when the press took one
    RingGrab m_grab;
    std::optional<JointLimit> m_jointLimit;  // the range the joint drag stops at, when it has one
    ReachDrag m_reach;        // a joint drag of a hand or foot moves it, and its limb follows
    PinSet m_pins;
    bool m_holdPins = false;  // the current drag moves the body: pinned ends stay in the world
    bool m_pinLimits = true;
};

}  // namespace corvina::view3d
