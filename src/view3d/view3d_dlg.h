#pragma once
// The 3D view without its window: the device and viewports, the picture area, drawing the
// scene or the drag outlines into the device's picture, and the edits made with the mouse
// and the context menu. The drag itself is drag_controller.h's, the joint mode commands
// pose_commands.h's and the undo list edit_history.h's; this object owns them and routes
// the window's events to them. The window translates its events into the plain structs
// below, shows the context menu this object describes, and paints Picture() after each Redraw.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/ref.h"
#include "platform/dd/surface.h"
#include "platform/rm/device.h"
#include "platform/rm/frame.h"
#include "platform/rm/math.h"
#include "platform/rm/viewport.h"
#include "scene/part_object.h"
#include "scene/pose_library.h"
#include "view3d/context_menu.h"
#include "view3d/drag.h"
#include "view3d/drag_controller.h"
#include "view3d/edit_history.h"
#include "view3d/joint_rings.h"
#include "view3d/picking.h"
#include "view3d/undo.h"
#include "view3d/view_layout.h"

namespace corvina::view3d {

enum class MouseAction {
    LeftDown,
    Move,
    LeftUp,
    LeftDoubleClick,  // a button-up while the button is down, else a button-down
    RightUp,          // the context menu
};

struct MouseEvent {
    MouseAction action;
    MousePoint point;
    bool control = false;  // Ctrl held: a left press turns the selected body part at its joint
    bool shift = false;    // Shift held during a move: ring turns snap to kSnapDegrees
    bool alt = false;      // Alt held: that joint drag passes the joint's range
};

// The client area in device pixels.
struct ViewSize {
    int width = 0;
    int height = 0;
};

// Pens of the outline display (colours as the window system writes them, 0x00BBGGRR).
inline constexpr uint32_t kPartOutlineColor = 0x0080FF00;     // RGB(0, 255, 128)
inline constexpr uint32_t kDraggedOutlineColor = 0x0000FFFF;  // RGB(255, 255, 0)
inline constexpr uint32_t kGrayColor = 0x00606060;            // RGB(96, 96, 96)
inline constexpr uint32_t kHoverColor = 0x00C0F0FF;           // a light cream, for the part under the cursor

class C3DViewDlg {
public:
    C3DViewDlg();
    // Puts a scene that is being dragged back where it was, releases everything.
    ~C3DViewDlg();
    C3DViewDlg(const C3DViewDlg&) = delete;
    C3DViewDlg& operator=(const C3DViewDlg&) = delete;

    // --- window events ---
    // Once, when the window exists: frames, device and viewports for the client area.
    void OnInitDialog(ViewSize size);
    // Rebuilds device and viewports; below 64 x 64 everything stays as it was.
    void OnSize(ViewSize size);
    // A view setting changed: rebuild, then tell the main view the scene changed.
    void OnSettingsChanged();

    // With `control`, or with joint mode on, a press on a body part selects it and the drag
    // turns it at its joint (along a ring when the press takes one; a hand or foot reaches
    // when the press is off its rings); off the figure the selected body part turns. With
    // `alt`, the joint drag passes the joint's range.
    void OnLButtonDown(MousePoint p, bool control = false, bool alt = false);
    // With the button down, a drag step (`shift`: ring turns snap); without, the hover:
    // true when what the cursor is over changed and the picture should be drawn again.
    bool OnMouseMove(MousePoint p, bool shift = false);
    // A release within a few pixels of the press is a click: it selects the part drawn
    // under the cursor (the next one behind it when clicked again at the same spot), or
    // nothing on the background.
    void OnLButtonUp(MousePoint p);
    // Esc: a drag under way is taken back to where the press found it, no undo step.
    void CancelDrag();
    // The cursor left the view: nothing is hovered (true when something was).
    bool OnMouseLeave();
    void OnLButtonDblClk(MousePoint p, bool control = false);
    // Ends a drag under way as a release where the mouse last was would (nothing else
    // happens): a command that comes while the button is held first calls it, so that it
    // never sees the scene at the temporary placement of a look-only drag.
    void EndDrag();
    // The context menu to show at the cursor, or nothing during a drag.
    std::optional<ContextMenu> OnRButtonUp(MousePoint p);
    // Any of the above by its struct; the context menu when a right click opens one.
    std::optional<ContextMenu> HandleMouse(const MouseEvent& event);
    // A command chosen from the context menu; false for one the view does not handle.
    bool OnCommand(int command);

    // --- drawing ---
    // Draws the scene, or the outline boxes while a simple-display drag is under way, and
    // presents the device's picture.
    void Redraw();
    // The picture the window paints: 32-bit, the size of the client area of the last build.
    const dd::Surface* Picture() const;

    // --- building ---
    void CreateViewDevice();
    void CreateViewports();

    // --- editing ---
    void ApplyDrag(MousePoint p);
    void Centre();
    void TakeUndoSnapshot(rm::Frame* frame);
    void CommitUndoSnapshot();
    void UndoLast();
    // Drops the undo steps of a frame about to be deleted.
    void ForgetUndoSnapshots(const rm::Frame* frame);
    // Drops every undo step: the scene they were recorded in has been replaced.
    void ClearUndoList() {
        m_history.Clear();
        m_drag.Pins().Clear();  // the pins held parts of the scene that went
    }
    // Joint mode's commands, each one undo step: the selected body part, or every one, back
    // at its starting placement; the selected limb copied mirrored onto the other side.
    void ResetPose();
    void ResetAllPoses();
    void MirrorPose();
    // A kept pose put on the character as one undo step.
    scene::PoseApplied ApplyPose(const scene::PoseFile& pose, const std::string& poseName, bool mirrored);
    // A pose command's undo step, kept and counted as an edit only when it changed something.
    void CommitPoseStep(UndoSnapshot step, bool changed);

    // --- picking ---
    // The parts drawn under `p`, front first, as the view shows them now.
    std::vector<PickHit> PartsAt(MousePoint p) const;
    // What a click at `p` selects, and selects it in the outline as a click in the tree would.
    scene::CPartObject* PickAt(MousePoint p);
    // The part under the cursor with no button down, outlined in the picture.
    scene::CPartObject* Hovered() const { return m_hovered; }
    // The rings of the selected body part when joint mode shows them.
    std::optional<JointRings> Rings() const;
    // The ring under the cursor (hovered, or dragged), -1 for none.
    int ActiveRing() const { return m_drag.GrabbedRing() >= 0 ? m_drag.GrabbedRing() : m_hoverRing; }
    // While a joint drag has turned its part: its turn about X, Y and Z in degrees.
    std::optional<rm::Vector> JointTurnDegrees() const;

    // --- state, for the window and the tests ---
    bool IsInitialised() const { return m_bInitialised; }
    bool IsDragging() const { return m_drag.IsDragging(); }
    bool IsJointDrag() const { return m_drag.IsJointDrag(); }
    bool IsReaching() const { return m_drag.IsReaching(); }
    bool IsButtonDown() const { return m_drag.IsButtonDown(); }
    ViewSize GetClientSize() const { return m_size; }
    const dd::Rect& GetPictureArea() const { return m_pictureArea; }
    rm::Frame* GetCameraFrame() const { return m_lpfCamera.Get(); }
    rm::Frame* GetRootFrame() const { return m_lpfRoot.Get(); }
    rm::Viewport* GetMainViewport() const { return m_lpViewport.Get(); }
    rm::Viewport* GetMaskViewport() const { return m_lpMaskViewport.Get(); }
    rm::Device* GetDevice() const { return m_lpDevice.Get(); }
    const dd::Surface* GetBackgroundPicture() const { return m_lpBackground.Get(); }
    uint32_t GetGrayPixel() const { return m_grayPixel; }
    rm::Frame* GetDraggedFrame() const { return m_drag.Dragged(); }
    const rm::Box& GetDraggedBox() const { return m_drag.DraggedBox(); }
    rm::Frame* GetPivotFrame() const { return m_drag.Pivot(); }
    rm::Frame* GetProxyFrame() const { return m_drag.Proxy(); }
    const DepthLimits& GetDepthLimits() const { return m_drag.Limits(); }
    const UndoList& GetUndoList() const { return m_history.List(); }
    // The hands and feet pinned in the world while the scene is open.
    PinSet& Pins() { return m_drag.Pins(); }
    // Counts the changes made to the document through the view: each drag that moved a
    // selected target, each centring, undo step and deleted part. A drag of the whole scene
    // is only a look and changes nothing. The window marks the document modified when it grows.
    uint64_t GetEditCount() const { return m_history.EditCount(); }

private:
    ContextMenuState MenuState() const;
    DragView View() const { return {m_lpfCamera.Get(), m_lpViewport.Get()}; }
    // Lets go of the render target, and takes it out of the communicator.
    void ReleaseRenderTarget();
    void DrawOutlines();
    void DrawFrameBox(dd::Surface& target, const rm::Frame& frame, const rm::Box& box, uint32_t colorref,
                      int penWidth) const;
    void RenderScene();
    void DrawRings(dd::Surface& target, const JointRings& rings) const;
    void SelectPicked(scene::CPartObject* part);
    // Follows the cursor with no button down; true when what is shown under it changed.
    bool Hover(MousePoint p);

    bool m_bInitialised = false;
    bool m_parallelLens = false;  // the options' parallel projection in place of the field
    ViewSize m_size;
    dd::Rect m_pictureArea;
    uint32_t m_grayPixel = 0;

    Ref<rm::Frame> m_lpfRoot;    // the view's own root; the document's root hangs here to render
    Ref<rm::Frame> m_lpfCamera;  // child of m_lpfRoot
    Ref<rm::Device> m_lpDevice;
    Ref<rm::Viewport> m_lpViewport;
    Ref<rm::Viewport> m_lpMaskViewport;
    Ref<dd::Surface> m_lpRenderTarget;
    Ref<dd::Surface> m_lpBackground;

    // Declared before the drag, which records its presses in it.
    EditHistory m_history;
    DragController m_drag{m_history};
    PickCycle m_cycle;
    scene::CPartObject* m_hovered = nullptr;
    int m_hoverRing = -1;
};

}  // namespace corvina::view3d
