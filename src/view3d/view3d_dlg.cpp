/*
 * The 3D view window builds a device and viewports on the scene's retained-mode object and turns
 * mouse events into presses, drags, hover, picks and context menus. It also runs the menu's
 * commands, sending every undo step through m_history. OnInitDialog must run first: it makes the
 * root and camera frames and sets m_bInitialised, and until then CreateViewDevice and
 * CreateViewports return early. Each resize or settings change rebuilds the device before the
 * viewports, because viewports are made on the device. Selection goes through the document's
 * outline, and the view learns of changes by posted notices.
 */
#include "view3d/view3d_dlg.h"

#include <algorithm>

#include "imaging/picture.h"
#include "platform/dd/draw.h"
#include "platform/rm/retained_mode.h"
#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "scene/pose.h"
#include "services/communicator.h"
#include "view3d/devices.h"
#include "view3d/pose_commands.h"
#include "view3d/selection.h"

namespace corvina::view3d {

C3DViewDlg::C3DViewDlg() = default;

C3DViewDlg::~C3DViewDlg() {
    // The pivot goes first, then the viewports and background, then the render target and device
    // they were made on, then the frames, and last the undo history.
    m_drag.ReleasePivot();
    m_lpBackground.Reset();
    m_lpMaskViewport.Reset();
    m_lpViewport.Reset();
    ReleaseRenderTarget();
    m_lpDevice.Reset();
    m_lpfRoot.Reset();
    m_lpfCamera.Reset();
    m_history.Clear();
}

// --- window events ---

void C3DViewDlg::OnInitDialog(ViewSize size) {
    m_size = size;
    DepthLimits limits;
    // Depth limits are set even when there is no retained-mode object, so a drag has them whether
    // or not the view is ever built.
    limits.nearLimit = scene::ReadSetting(services::kDragNearLimit);
    limits.farLimit = scene::ReadSetting(services::kDragFarLimit);
    m_drag.SetDepthLimits(limits);
    rm::RetainedMode* rmObject = scene::SceneRm();
    if (!rmObject) return;
    m_lpfRoot = rmObject->CreateFrame(nullptr);
    // The camera hangs under the view's own root frame, not under the document's root.
    m_lpfCamera = rmObject->CreateFrame(m_lpfRoot);
    m_bInitialised = true;
    CreateViewDevice();
    CreateViewports();
}

void C3DViewDlg::OnSize(ViewSize size) {
    m_size = size;
    CreateViewDevice();
    CreateViewports();
}

void C3DViewDlg::OnSettingsChanged() {
    CreateViewDevice();
    CreateViewports();
    PostSceneChanged();
}

// --- building ---

void C3DViewDlg::CreateViewDevice() {
    // Returning here keeps the old device, so after a resize that cannot be built the device may
    // be smaller than the window.
    if (!m_bInitialised || !IsBuildableSize(m_size.width, m_size.height)) return;
    rm::RetainedMode* rmObject = scene::SceneRm();
    if (!rmObject) return;
    m_lpMaskViewport.Reset();
    m_lpViewport.Reset();
    m_lpBackground.Reset();
    ReleaseRenderTarget();
    m_lpDevice.Reset();

    // The table is enumerated once, on first need. The lambda does nothing once a device exists or
    // when the index is negative, so the first success wins: HAL unless the no-hardware setting is
    // nonzero, then "RGB E", then record 0. For example, when HAL is not found (index -1) or fails
    // to build, "RGB E" is tried next.
    DeviceTable& table = GetDeviceTable();
    if (table.count == 0) EnumerateDevices();
    auto create = [&](int index) {
        if (index >= 0 && !m_lpDevice)
            m_lpDevice = rmObject->CreateDeviceForWindow(m_size.width, m_size.height,
                                                         &table.records[static_cast<size_t>(index)].guid);
    };
    if (scene::ReadSetting(services::kNoHardware3D) == 0) create(FindDevice("HAL"));
    create(FindDevice("RGB E"));
    if (table.count > 0) create(0);
    // With no device, the render target stays released and the communicator's pointer stays
    // cleared.
    if (!m_lpDevice) return;

    m_lpDevice->SetQuality(ViewQualityForMode(scene::ReadSetting(services::kShadingMode)));
    m_lpDevice->SetTextureQuality(rm::TextureQuality::MipLinear);
    m_lpDevice->SetShades(256);
    m_lpDevice->SetRenderMode(rm::kRenderModeBlendedTransparency | rm::kRenderModeSortedTransparency);
    // Each finished frame goes to the window that shows it.
    m_lpDevice->SetPresentHook(
        [](const dd::Surface& picture, const dd::Rect& area) { ui::GetPorts().presenter->Present(picture, area); });
    m_lpRenderTarget = m_lpDevice->GetRenderTarget();
    // The communicator publishes this target; ReleaseRenderTarget clears it again before the
    // device goes.
    services::GetCommunicator().m_lpRenderTarget = m_lpRenderTarget.Get();
    // The gray is matched to the render target's own pixel format, so it must be matched again on
    // each rebuild.
    m_grayPixel = dd::MatchSurfaceColor(*m_lpRenderTarget, kGrayColor);
}

void C3DViewDlg::ReleaseRenderTarget() {
    // Nobody may reach the surface through the communicator once the device has let it go.
    services::CCommunicator& comm = services::GetCommunicator();
    // A published pointer that is not this target is left as it is.
    if (m_lpRenderTarget && comm.m_lpRenderTarget == m_lpRenderTarget.Get()) comm.m_lpRenderTarget = nullptr;
    m_lpRenderTarget.Reset();
}

void C3DViewDlg::CreateViewports() {
    ViewSettings settings;
    m_parallelLens = scene::ReadSetting(services::kLensOrtho) == 1;
    settings.mask = scene::ReadSetting(services::kRenderMask);
    settings.backgroundWhileEditing = scene::ReadSetting(services::kBackgroundWhileEditing);
    const std::string backgroundPath = scene::ReadSetting(services::kBackgroundPicture);
    settings.hasBackgroundPath = !backgroundPath.empty();
    const std::optional<ViewportLayout> layout = LayoutViewports(m_size.width, m_size.height, settings);
    // When not initialised or the size gives no layout, the existing viewports stay. Otherwise all
    // three are reset, and they stay null without a device.
    if (!m_bInitialised || !layout) return;
    m_pictureArea = layout->pictureArea;

    m_lpBackground.Reset();
    m_lpMaskViewport.Reset();
    m_lpViewport.Reset();
    rm::RetainedMode* rmObject = scene::SceneRm();
    if (!rmObject || !m_lpDevice) return;

    // The device may be older than the client size when the last resize could not build one.
    auto makeViewport = [&](const dd::Rect& r) {
        return rmObject->CreateViewport(m_lpDevice, m_lpfCamera, r.left, r.top, r.Width(), r.Height());
    };
    m_lpViewport = makeViewport(layout->main);
    if (layout->mask) m_lpMaskViewport = makeViewport(*layout->mask);
    if (layout->loadsBackground) {
        ui::WaitCursor wait;
        // The picture is scaled to the picture area of the layout just computed, under a wait
        // cursor.
        m_lpBackground = imaging::LoadPicture(backgroundPath, m_pictureArea.Width(), m_pictureArea.Height());
    }
    if (m_lpViewport) {
        m_lpViewport->SetFront(scene::ReadSetting(services::kFrontClip));
        m_lpViewport->SetBack(scene::ReadSetting(services::kBackClip));
        m_lpViewport->SetField(scene::ReadSetting(services::kLensField));
        // Clipping planes and field come from the settings; the background is a mid gray of 96/255
        // on each channel.
        m_lpViewport->SetBackground(rm::ArgbFromColor({96.0f / 255.0f, 96.0f / 255.0f, 96.0f / 255.0f}));
    }
    // Each rebuild, resizes included, puts the camera and root back at the origin, facing +z with
    // +y up.
    for (rm::Frame* frame : {m_lpfCamera.Get(), m_lpfRoot.Get()}) {
        frame->SetPosition(nullptr, {0, 0, 0});
        frame->SetOrientation(nullptr, {0, 0, 1}, {0, 1, 0});
    }
}

// --- mouse ---

void C3DViewDlg::OnLButtonDown(MousePoint p, bool control, bool alt) {
    m_hovered = nullptr;
    m_hoverRing = -1;
    // Control makes any press a joint press, even outside joint mode.
    const bool joint = control || IsJointModeOn();
    std::optional<RingGrab> grab;
    std::optional<JointRings> rings = joint ? Rings() : std::nullopt;
    // A ring under the cursor wins: the selection then stays as it is and the press grabs the
    // ring.
    if (rings && m_lpViewport) grab = RingUnder(*rings, *m_lpViewport, p);
    if (joint && !grab) {
        // The body part pressed on becomes the selection, unless the one selected is there
        // too (picked behind the front one by clicking again).
        scene::CMainDoc* doc = Doc();
        std::vector<scene::CPartObject*> body;
        // Only hits that are their own item's joint part count, which leaves out what hangs on
        // body parts.
        for (const PickHit& hit : PartsAt(p))
            if (doc && scene::JointPartForItem(*doc, ItemForPick(*doc, hit.part)) == hit.part) body.push_back(hit.part);
        scene::CPartObject* selected = SelectedJointPart();
        // When the selected part is among the hits, it stays selected even behind another, so the
        // drag acts on it. Otherwise the frontmost body part is selected.
        if (!body.empty() && std::find(body.begin(), body.end(), selected) == body.end()) SelectPicked(body.front());
    }
    m_drag.Press(p, control, alt);
    if (grab && rings) m_drag.GrabRing(*rings, *grab);
}

bool C3DViewDlg::OnMouseMove(MousePoint p, bool shift) {
    // With no button down, only the hover moves, and the result says whether it changed. During a
    // drag the result is always false.
    if (!m_drag.IsButtonDown()) return Hover(p);
    m_drag.Move(p, View(), shift);
    return false;
}

void C3DViewDlg::OnLButtonUp(MousePoint p) {
    // Whether this was a click must be read before Release ends the press; a press that never
    // became a drag picks.
    const bool click = m_drag.IsClickSoFar();
    m_drag.Release(p);
    if (click) PickAt(p);
}

void C3DViewDlg::CancelDrag() { m_drag.Cancel(); }

bool C3DViewDlg::OnMouseLeave() {
    // True when a part or ring was highlighted, so the caller knows a redraw is needed.
    const bool was = m_hovered || m_hoverRing >= 0;
    m_hovered = nullptr;
    m_hoverRing = -1;
    return was;
}

// --- picking ---

std::vector<PickHit> C3DViewDlg::PartsAt(MousePoint p) const {
    rm::Frame* docRoot = services::GetCommunicator().m_lpfRoot;
    scene::CMainDoc* doc = Doc();
    if (!m_lpViewport || !m_lpDevice || !docRoot || !doc) return {};
    return PartsUnder(*m_lpViewport, *docRoot, *doc, {p, m_lpDevice->GetQuality()});
}

scene::CPartObject* C3DViewDlg::PickAt(MousePoint p) {
    // A null part, from the empty background, selects nothing through SelectPicked.
    scene::CPartObject* part = m_cycle.Next(p, PartsAt(p));
    SelectPicked(part);
    return part;
}

void C3DViewDlg::SelectPicked(scene::CPartObject* part) {
    scene::CMainDoc* doc = Doc();
    if (!doc) return;
    const scene::OutlineId item = part ? ItemForPick(*doc, part) : scene::kNoItem;
    scene::Outline& outline = doc->GetOutline();
    // A click on what is selected already, or on the background with nothing selected, is
    // no news to anyone.
    if (item == outline.Selected()) return;
    outline.Select(item);
    if (item != scene::kNoItem) outline.EnsureVisible(item);
    // The panels follow as for a click in the tree.
    ui::GetPorts().notices->SendSelectPart(item);
    PostSceneChanged();
}

bool C3DViewDlg::Hover(MousePoint p) {
    scene::CPartObject* before = m_hovered;
    const int ringBefore = m_hoverRing;
    m_hoverRing = -1;
    // Rings are tested before parts; while a ring is under the cursor, no part counts as hovered.
    if (std::optional<JointRings> rings = Rings(); rings && m_lpViewport)
        if (std::optional<RingGrab> grab = RingUnder(*rings, *m_lpViewport, p)) m_hoverRing = grab->ring;
    if (m_hoverRing >= 0) {
        m_hovered = nullptr;
    } else {
        const std::vector<PickHit> hits = PartsAt(p);
        m_hovered = hits.empty() ? nullptr : hits.front().part;
    }
    return m_hovered != before || m_hoverRing != ringBefore;
}

std::optional<JointRings> C3DViewDlg::Rings() const {
    // Rings exist only in joint mode, with a camera, for a selected joint part that has a model
    // and is shown.
    if (!IsJointModeOn() || !m_lpfCamera) return std::nullopt;
    scene::CPartObject* part = SelectedJointPart();
    if (!part || !part->GetModel() || !part->IsShown()) return std::nullopt;
    return RingsFor(*part->GetModel(), part->m_box, *m_lpfCamera);
}

std::optional<rm::Vector> C3DViewDlg::JointTurnDegrees() const {
    const rm::Frame* dragged = m_drag.Dragged();
    // Degrees are reported only for a joint drag that has moved past a click.
    if (!m_drag.IsJointDrag() || !dragged || m_drag.IsClickSoFar()) return std::nullopt;
    return TurnDegrees(dragged->GetTransform());
}

void C3DViewDlg::EndDrag() { m_drag.End(); }

void C3DViewDlg::OnLButtonDblClk(MousePoint p, bool control) {
    // A double click ends a press still held, or else starts a new one without alt.
    if (m_drag.IsButtonDown())
        OnLButtonUp(p);
    else
        OnLButtonDown(p, control);
}

std::optional<ContextMenu> C3DViewDlg::OnRButtonUp(MousePoint) {
    // A right button released during a drag gives no menu.
    if (m_drag.IsDragging()) return std::nullopt;
    return BuildContextMenu(MenuState());
}

std::optional<ContextMenu> C3DViewDlg::HandleMouse(const MouseEvent& event) {
    switch (event.action) {
        case MouseAction::LeftDown: OnLButtonDown(event.point, event.control, event.alt); break;
        case MouseAction::Move: OnMouseMove(event.point, event.shift); break;
        case MouseAction::LeftUp: OnLButtonUp(event.point); break;
        case MouseAction::LeftDoubleClick: OnLButtonDblClk(event.point, event.control); break;
        case MouseAction::RightUp: return OnRButtonUp(event.point);
    }
    return std::nullopt;
}

ContextMenuState C3DViewDlg::MenuState() const {
    ContextMenuState state;
    state.undoListEmpty = m_history.List().Empty();
    scene::CMainDoc* doc = Doc();
    state.selectionIsAddedPart = IsAddedPartSelected();
    state.jointMode = IsJointModeOn();
    // Outside joint mode, or with no document, the joint fields keep their ContextMenuState
    // defaults.
    if (state.jointMode && doc) {
        scene::CPartObject* joint = SelectedJointPart();
        state.selectionIsBodyPart = joint != nullptr;
        state.figureHasBodyParts = !scene::BodyParts(*doc).empty();
        state.selectionHasOpposite = joint && !scene::MirrorPairs(*doc, *joint).empty();
        state.selectionIsLimbEnd = LimbOfEnd(joint).has_value();
        state.selectionIsPinned = joint && m_drag.Pins().IsPinned(joint);
    }
    return state;
}

bool C3DViewDlg::OnCommand(int command) {
    services::CCommunicator& comm = services::GetCommunicator();
    // Edit-state commands are handled before the switch: they set the operation and axis lock on
    // the communicator and refresh the toolbar.
    if (const std::optional<EditState> state = EditStateOfCommand(command)) {
        comm.m_nEditOp = state->op;
        comm.m_nAxisLock = state->axis;
        ui::Requests().RefreshToolbar();
        return true;
    }
    switch (command) {
        case kCmdSelectCamera:
            PostSelectNothing();
            return true;
        case kCmdCentre:
            Centre();
            return true;
        case kCmdDelete:
            // An edit is counted only when a part was actually deleted.
            if (scene::CMainDoc* doc = Doc(); doc && doc->DeleteSelectedPart()) m_history.CountEdit();
            return true;
        case kCmdUndo:
            // The scene-changed notice is posted even when the list was empty and nothing was
            // undone.
            UndoLast();
            PostSceneChanged();
            return true;
        case kCmdResetPose:
            ResetPose();
            return true;
        case kCmdResetAllPoses:
            ResetAllPoses();
            return true;
        case kCmdMirrorPose:
            MirrorPose();
            return true;
        case kCmdSavePose:
            // Naming the pose and drawing its thumbnail are the window's.
            ui::Requests().RunFrameCommand(services::kIdSavePose);
            return true;
        // A pin moves nothing: no undo step, no edit of the scene.
        case kCmdPin:
            // Add refuses a part that is no hand or foot, yet the view is redrawn either way.
            if (scene::CPartObject* end = SelectedJointPart()) m_drag.Pins().Add(end);
            PostSceneChanged();
            return true;
        case kCmdUnpin:
            // A null selection removes nothing, because Add never stores a null end.
            m_drag.Pins().Remove(SelectedJointPart());
            PostSceneChanged();
            return true;
        default:
            return false;
    }
}

// --- editing ---

void C3DViewDlg::ApplyDrag(MousePoint p) { m_drag.Step(p, View()); }

void C3DViewDlg::Centre() {
    scene::CMainDoc* doc = Doc();
    rm::Frame* target = doc ? doc->GetEditTarget() : nullptr;
    if (!target) return;
    // The step is committed before the move, so the list gains it even when the target was already
    // centred. Only a changed transform counts as an edit.
    TakeUndoSnapshot(target);
    CommitUndoSnapshot();
    const rm::Matrix before = target->GetTransform();
    // The target ends 100 units along the camera's z axis, turned square to the world.
    target->SetPosition(m_lpfCamera.Get(), {0, 0, 100});
    target->SetOrientation(nullptr, {0, 0, 1}, {0, 1, 0});
    if (!(target->GetTransform() == before)) m_history.CountEdit();
    Redraw();
}

void C3DViewDlg::TakeUndoSnapshot(rm::Frame* frame) { m_history.TakeSnapshot(frame); }

void C3DViewDlg::CommitUndoSnapshot() { m_history.CommitSnapshot(); }

void C3DViewDlg::UndoLast() { m_history.UndoLast(); }

void C3DViewDlg::ForgetUndoSnapshots(const rm::Frame* frame) { m_history.Forget(frame); }

// The history decides from `changed` what becomes of the step.
void C3DViewDlg::CommitPoseStep(UndoSnapshot step, bool changed) { m_history.CommitStep(std::move(step), changed); }

void C3DViewDlg::ResetPose() { ResetSelectedPose(m_history); }

void C3DViewDlg::ResetAllPoses() { view3d::ResetAllPoses(m_history); }

void C3DViewDlg::MirrorPose() { MirrorSelectedPose(m_history); }

scene::PoseApplied C3DViewDlg::ApplyPose(const scene::PoseFile& pose, const std::string& poseName, bool mirrored) {
    EndDrag();
    return ApplyKeptPose(m_history, pose, poseName, mirrored);
}

}  // namespace corvina::view3d
