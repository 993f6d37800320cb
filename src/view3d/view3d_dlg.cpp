#include "view3d/view3d_dlg.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "imaging/picture.h"
#include "platform/dd/draw.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/format.h"
#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "scene/pose.h"
#include "services/communicator.h"
#include "view3d/devices.h"

namespace corvina::view3d {

namespace {

std::atomic<int> g_nProxyCounter{0};

scene::CMainDoc* Doc() { return services::GetCommunicator().m_pDoc; }

void PostSceneChanged() { ui::GetPorts().windows->Post(ui::WindowId::MainView, ui::UM_SCENE_CHANGED); }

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

int NextProxyNumber() { return g_nProxyCounter.load(); }

bool IsJointModeOn() { return scene::ReadSetting(services::kJointMode) != 0; }

C3DViewDlg::C3DViewDlg() = default;

C3DViewDlg::~C3DViewDlg() {
    ReleasePivot();
    m_lpBackground.Reset();
    m_lpMaskViewport.Reset();
    m_lpViewport.Reset();
    ReleaseRenderTarget();
    m_lpDevice.Reset();
    m_lpfRoot.Reset();
    m_lpfBoundingBox.Reset();
    m_lpfCamera.Reset();
    m_undo.Clear();
}

// --- window events ---

void C3DViewDlg::OnInitDialog(ViewSize size) {
    m_size = size;
    m_limits.nearLimit = scene::ReadSetting(services::kDragNearLimit);
    m_limits.farLimit = scene::ReadSetting(services::kDragFarLimit);
    rm::RetainedMode* rmObject = scene::SceneRm();
    if (!rmObject) return;
    m_lpfRoot = rmObject->CreateFrame(nullptr);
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
    if (!m_bInitialised || !IsBuildableSize(m_size.width, m_size.height)) return;
    rm::RetainedMode* rmObject = scene::SceneRm();
    if (!rmObject) return;
    m_lpMaskViewport.Reset();
    m_lpViewport.Reset();
    m_lpBackground.Reset();
    ReleaseRenderTarget();
    m_lpDevice.Reset();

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
    if (!m_lpDevice) return;

    m_lpDevice->SetQuality(ViewQualityForMode(scene::ReadSetting(services::kShadingMode)));
    m_lpDevice->SetTextureQuality(rm::TextureQuality::MipLinear);
    m_lpDevice->SetShades(256);
    m_lpDevice->SetRenderMode(rm::kRenderModeBlendedTransparency | rm::kRenderModeSortedTransparency);
    // Each finished frame goes to the window that shows it.
    m_lpDevice->SetPresentHook(
        [](const dd::Surface& picture, const dd::Rect& area) { ui::GetPorts().presenter->Present(picture, area); });
    m_lpRenderTarget = m_lpDevice->GetRenderTarget();
    services::GetCommunicator().m_lpRenderTarget = m_lpRenderTarget.Get();
    m_grayPixel = dd::MatchSurfaceColor(*m_lpRenderTarget, kGrayColor);
}

void C3DViewDlg::ReleaseRenderTarget() {
    // Nobody may reach the surface through the communicator once the device has let it go.
    services::CCommunicator& comm = services::GetCommunicator();
    if (m_lpRenderTarget && comm.m_lpRenderTarget == m_lpRenderTarget.Get()) comm.m_lpRenderTarget = nullptr;
    m_lpRenderTarget.Reset();
}

void C3DViewDlg::CreateViewports() {
    ViewSettings settings;
    settings.mask = scene::ReadSetting(services::kRenderMask);
    settings.backgroundWhileEditing = scene::ReadSetting(services::kBackgroundWhileEditing);
    const std::string backgroundPath = scene::ReadSetting(services::kBackgroundPicture);
    settings.hasBackgroundPath = !backgroundPath.empty();
    const std::optional<ViewportLayout> layout = LayoutViewports(m_size.width, m_size.height, settings);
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
        m_lpBackground = imaging::LoadPicture(backgroundPath, m_pictureArea.Width(), m_pictureArea.Height());
    }
    if (m_lpViewport) {
        m_lpViewport->SetFront(scene::ReadSetting(services::kFrontClip));
        m_lpViewport->SetBack(scene::ReadSetting(services::kBackClip));
        m_lpViewport->SetField(scene::ReadSetting(services::kLensField));
        m_lpViewport->SetBackground(rm::ArgbFromColor({96.0f / 255.0f, 96.0f / 255.0f, 96.0f / 255.0f}));
    }
    for (rm::Frame* frame : {m_lpfCamera.Get(), m_lpfRoot.Get()}) {
        frame->SetPosition(nullptr, {0, 0, 0});
        frame->SetOrientation(nullptr, {0, 0, 1}, {0, 1, 0});
    }
}

// --- mouse ---

bool C3DViewDlg::IsItemSelected() const {
    ui::ITreePort* tree = scene::PartsTree();
    return tree && tree->GetSelectedItem() != 0;
}

scene::CPartObject* C3DViewDlg::SelectedJointPart() const {
    ui::ITreePort* tree = scene::PartsTree();
    scene::CMainDoc* doc = Doc();
    return tree && doc ? scene::JointPartForItem(*doc, tree->GetSelectedItem()) : nullptr;
}

void C3DViewDlg::OnLButtonDown(MousePoint p, bool control) {
    // A press that finds a scene drag still open (its release went elsewhere) ends it first,
    // or the scene would stay under a pivot nobody releases.
    ReleasePivot();
    m_bButtonDown = true;
    m_bMoved = false;
    m_bDragEdited = false;
    m_press = p;

    scene::CMainDoc* doc = Doc();
    scene::CPartObject* joint = (control || IsJointModeOn()) ? SelectedJointPart() : nullptr;
    m_bJointDrag = joint != nullptr;
    rm::Frame* target = joint ? joint->GetModel() : doc ? doc->GetEditTarget() : nullptr;
    m_lpfDragged = Ref<rm::Frame>(target);
    if (joint) {
        // What the edit target does for a part item: the part it acts on is shown.
        doc->CheckItem(scene::PartsTree()->GetSelectedItem());
        joint->Show();
        TakeUndoSnapshot(target);
    } else if (target && IsItemSelected()) {
        TakeUndoSnapshot(target);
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

    m_last = p;
    m_bDragging = true;
    m_lpfBoundingBox.Reset();
    if (m_lpfDragged && scene::ReadSetting(services::kSimpleDisplay) == 1) {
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

void C3DViewDlg::OnMouseMove(MousePoint p) {
    if (!m_bDragging || p == m_press) return;
    CommitUndoSnapshot();
    ApplyDrag(p);
    m_bMoved = true;
}

void C3DViewDlg::OnLButtonUp(MousePoint p) {
    // Whatever the selection is now: a scene left under the pivot would be lost to the document.
    ReleasePivot();
    m_lpfBoundingBox.Reset();
    m_bDragging = false;
    if (m_bMoved && p != m_press) PostSceneChanged();
    m_bButtonDown = false;
    m_bMoved = false;
    m_last = p;
    m_press = p;
    m_lpfDragged.Reset();
    m_bJointDrag = false;
}

void C3DViewDlg::EndDrag() {
    if (m_bButtonDown || m_bDragging) OnLButtonUp(m_last);
}

void C3DViewDlg::OnLButtonDblClk(MousePoint p, bool control) {
    if (m_bButtonDown)
        OnLButtonUp(p);
    else
        OnLButtonDown(p, control);
}

std::optional<ContextMenu> C3DViewDlg::OnRButtonUp(MousePoint) {
    if (m_bDragging) return std::nullopt;
    return BuildContextMenu(MenuState());
}

std::optional<ContextMenu> C3DViewDlg::HandleMouse(const MouseEvent& event) {
    switch (event.action) {
        case MouseAction::LeftDown: OnLButtonDown(event.point, event.control); break;
        case MouseAction::Move: OnMouseMove(event.point); break;
        case MouseAction::LeftUp: OnLButtonUp(event.point); break;
        case MouseAction::LeftDoubleClick: OnLButtonDblClk(event.point, event.control); break;
        case MouseAction::RightUp: return OnRButtonUp(event.point);
    }
    return std::nullopt;
}

ContextMenuState C3DViewDlg::MenuState() const {
    ContextMenuState state;
    state.undoListEmpty = m_undo.Empty();
    ui::ITreePort* tree = scene::PartsTree();
    scene::CMainDoc* doc = Doc();
    const ui::TreeItem selected = tree ? tree->GetSelectedItem() : 0;
    if (doc && selected != 0)
        if (const std::string* kind = doc->GetItemKind(tree->GetParentItem(selected)))
            state.selectionIsAddedPart = kind->find("ADD") != std::string::npos;
    state.jointMode = IsJointModeOn();
    if (state.jointMode && doc) {
        scene::CPartObject* joint = SelectedJointPart();
        state.selectionIsBodyPart = joint != nullptr;
        state.figureHasBodyParts = !scene::BodyParts(*doc).empty();
        state.selectionHasOpposite = joint && !scene::MirrorPairs(*doc, *joint).empty();
    }
    return state;
}

bool C3DViewDlg::OnCommand(int command) {
    services::CCommunicator& comm = services::GetCommunicator();
    if (const std::optional<EditState> state = EditStateOfCommand(command)) {
        comm.m_nEditOp = state->op;
        comm.m_nAxisLock = state->axis;
        ui::Requests().RefreshToolbar();
        return true;
    }
    switch (command) {
        case kCmdSelectCamera:
            ui::GetPorts().windows->Post(ui::WindowId::MainView, ui::UM_SELECT_PART, 0);
            return true;
        case kCmdCentre:
            Centre();
            return true;
        case kCmdDelete:
            if (scene::CMainDoc* doc = Doc(); doc && doc->DeleteSelectedPart()) ++m_editCount;
            return true;
        case kCmdUndo:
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
        default:
            return false;
    }
}

// --- editing ---

void C3DViewDlg::ApplyDrag(MousePoint p) {
    const int dx = p.x - m_last.x;
    const int dy = p.y - m_last.y;
    m_last = p;
    if (!m_lpfDragged) return;
    const rm::Matrix before = m_lpfDragged->GetTransform();
    services::CCommunicator& comm = services::GetCommunicator();
    if (m_bJointDrag) {
        // A joint only turns, whatever the operation: the part stays hung where it is.
        if (std::optional<Turn> turn = TurnForDrag(dx, dy, comm.m_nAxisLock))
            ApplyTurn(*m_lpfDragged, m_lpfCamera.Get(), *turn);
    } else if (comm.m_nEditOp == kEditMove) {
        if (m_lpViewport) {
            // Only a selected part keeps its depth limits; the whole scene may go anywhere.
            const DepthLimits* limits = IsItemSelected() ? &m_limits : nullptr;
            if (std::optional<rm::Vector> moved = MovedPosition(*m_lpViewport, m_lpfDragged->GetPosition(nullptr), dx,
                                                                dy, comm.m_nAxisLock, limits))
                m_lpfDragged->SetPosition(nullptr, *moved);
        }
    } else if (comm.m_nEditOp == kEditRotate) {
        if (std::optional<Turn> turn = TurnForDrag(dx, dy, comm.m_nAxisLock))
            ApplyTurn(*m_lpfDragged, m_lpfCamera.Get(), *turn);
    }
    if (m_lpfBoundingBox) CopyPlacement(*m_lpfBoundingBox, *m_lpfDragged);
    // A step that moved nothing (a turn about no axis, a move against a depth limit) is no edit.
    if (!m_lpfPivot && !m_bDragEdited && !(m_lpfDragged->GetTransform() == before)) {
        m_bDragEdited = true;
        ++m_editCount;
    }
    PostSceneChanged();
}

void C3DViewDlg::ReleasePivot() {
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

void C3DViewDlg::Centre() {
    scene::CMainDoc* doc = Doc();
    rm::Frame* target = doc ? doc->GetEditTarget() : nullptr;
    if (!target) return;
    TakeUndoSnapshot(target);
    CommitUndoSnapshot();
    const rm::Matrix before = target->GetTransform();
    target->SetPosition(m_lpfCamera.Get(), {0, 0, 100});
    target->SetOrientation(nullptr, {0, 0, 1}, {0, 1, 0});
    if (!(target->GetTransform() == before)) ++m_editCount;
    Redraw();
}

void C3DViewDlg::TakeUndoSnapshot(rm::Frame* frame) {
    m_undo.DropPending();
    if (!frame) return;
    scene::CMainDoc* doc = Doc();
    ui::ITreePort* tree = scene::PartsTree();
    // The option frame is worth undoing only while added parts hang on it.
    if (doc && frame == doc->m_lpfOption.Get() &&
        !(tree && doc->m_hOptionItem != 0 && tree->ItemHasChildren(doc->m_hOptionItem)))
        return;
    m_undo.Take(*frame);
}

void C3DViewDlg::CommitUndoSnapshot() { m_undo.Commit(); }

void C3DViewDlg::UndoLast() {
    rm::RetainedMode* rmObject = scene::SceneRm();
    if (!rmObject || m_undo.Empty()) return;
    // A mirror that gave parts other models: the part wearing the model it got takes its old
    // one back, under the old model frame's name, so the step's frames and older steps find it.
    bool modelRestored = false;
    auto restoreModel = [&modelRestored](const UndoSnapshot& s) {
        scene::CMainDoc* doc = Doc();
        if (!doc) return;
        for (scene::CPartObject* part : doc->m_allParts) {
            if (!part->GetModel() || part->GetModel()->GetName() != s.replacedBy) continue;
            doc->LoadPart(s.modelPath, part, doc->m_lpfCharacter.Get());
            if (part->GetModel()->GetName() != s.replacedBy) part->GetModel()->SetName(s.name);
            modelRestored = true;
            return;
        }
    };
    // A step whose frames are gone, or stand where the step would put them, is used up all
    // the same but changes nothing.
    const UndoSnapshot step = m_undo.Snapshots().front();
    const auto placements = [&] {
        std::vector<std::optional<rm::Matrix>> out;
        const auto add = [&](const UndoSnapshot& s) {
            const Ref<rm::Frame> frame = RefCast<rm::Frame>(rmObject->GetNamedObject(s.name));
            out.push_back(frame ? std::optional(frame->GetTransform()) : std::nullopt);
        };
        add(step);
        for (const UndoSnapshot& other : step.more) add(other);
        return out;
    };
    const std::vector<std::optional<rm::Matrix>> before = placements();
    m_undo.UndoLast(*rmObject, restoreModel);
    if (modelRestored || placements() != before) ++m_editCount;
}

void C3DViewDlg::ForgetUndoSnapshots(const rm::Frame* frame) {
    if (frame) m_undo.Forget(frame->GetName());
}

// --- joint posing ---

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

void C3DViewDlg::CommitPoseStep(UndoSnapshot step, bool changed) {
    if (!changed) return;
    m_undo.Push(std::move(step));
    ++m_editCount;
    PostSceneChanged();
}

void C3DViewDlg::ResetPose() {
    scene::CPartObject* part = SelectedJointPart();
    if (!part) return;
    const std::vector<PartState> before = StatesOf({part});
    UndoSnapshot step = SnapshotOf(*part->GetModel());
    scene::ResetPose(*part);
    CommitPoseStep(std::move(step), !SameStates(StatesOf({part}), before));
}

void C3DViewDlg::ResetAllPoses() {
    scene::CMainDoc* doc = Doc();
    if (!doc) return;
    const std::vector<scene::CPartObject*> body = scene::BodyParts(*doc);
    if (body.empty()) return;
    const std::vector<PartState> before = StatesOf(body);
    UndoSnapshot step = StepOf(body);
    for (scene::CPartObject* part : body) scene::ResetPose(*part);
    CommitPoseStep(std::move(step), !SameStates(StatesOf(body), before));
}

void C3DViewDlg::MirrorPose() {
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
    for (const scene::MirrorPair& pair : pairs) scene::MirrorTurn(*pair.source, *pair.target, doc->m_lpfCharacter.Get());
    CommitPoseStep(std::move(step), !SameStates(StatesOf(touched), before));
}

}  // namespace corvina::view3d
