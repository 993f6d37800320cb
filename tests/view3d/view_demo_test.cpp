// The 3D view driven the way its window drives it, by mouse structs, over the demo
// character loaded from the built volumes.
#include <optional>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/picture.h"
#include "platform/dd/draw.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/format.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "scene/scene_file.h"
#include "services/communicator.h"
#include "support/demo_scene.h"
#include "view3d/view3d_dlg.h"
#include "window_rules/options_panel_rules.h"

namespace corvina::view3d {
namespace {

const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

// Compares all sixteen elements one by one, so a failure names the row and column that differ
// instead of only reporting that the matrices differ.
void ExpectNear(const rm::Matrix& a, const rm::Matrix& b, float tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "element " << r << "," << c;
}

// Reduces two matrices to their largest absolute element difference, starting from 0, so equal
// matrices give 0. Tests then check one number against a tolerance instead of sixteen.
float MaxDifference(const rm::Matrix& a, const rm::Matrix& b) {
    float d = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.m[r][c] - b.m[r][c]));
    return d;
}

// Down, Move and Up build left-button events at window coordinates, in the form the view's window
// hands to HandleMouse.
MouseEvent Down(int x, int y) { return {MouseAction::LeftDown, {x, y}}; }
MouseEvent Move(int x, int y) { return {MouseAction::Move, {x, y}}; }
MouseEvent Up(int x, int y) { return {MouseAction::LeftUp, {x, y}}; }

// Fixture holding one demo scene and one 3D view. Members are built in declaration order, so doc
// must come before tree, which binds to doc's outline. services is an optional so SetUp can build
// it with kBase.
class ViewDemo : public ::testing::Test {
protected:
    // Every test starts in free plane moves (move op, no axis lock), so a test that never sets the
    // communicator drags a frame across the screen plane.
    void SetUp() override {
        services::CCommunicator& c = services.emplace(kBase).Comm();
        c.m_nEditOp = kEditMove;
        c.m_nAxisLock = kAxisFree;
        corvina::testing::StartDemoScene(c, rmObject.Get(), ports, doc);
        // The 3D view's window forwards the document's request to its core.
        ports.requests.onRequest = [this](const ui::WindowRequest& r) {
            if (r.kind == ui::WindowRequest::Kind::ForgetUndoSnapshots) view.ForgetUndoSnapshots(r.frame);
            if (r.kind == ui::WindowRequest::Kind::ClearUndoList) view.ClearUndoList();
        };
    }
    // Ends the demo scene through its helper before the fixture's members are destroyed.
    void TearDown() override {
        corvina::testing::EndDemoScene(services, doc);
    }

    // Most tests start here: the character item must be selected so the collection file loads as
    // the character. The label is converted from UTF-8 to Shift-JIS, the form the document's
    // labels are held in. An empty message-box log means the load raised no error dialog.
    void LoadCharacter() {
        tree.Select(doc.GetOutline().CharacterItem());
        doc.OpenCollectionFile("STD\\std.OBJ", text::Utf8ToSjis("標準体型"));
        ASSERT_TRUE(ports.messageBox.shown.empty());
    }
    // The item of the tree labelled so, selected.
    scene::CPartObject* Select(const char* label) {
        // Looks the label up in the Shift-JIS form the outline holds. An item of 0 means no match,
        // and the failure message then names the label. The part returned may still be null.
        const scene::OutlineId item = doc.FindItemByLabel(text::Utf8ToSjis(label));
        EXPECT_NE(item, 0u) << label;
        tree.Select(item);
        return doc.FindPartForItem(item);
    }
    // A prop added on the option frame, its item selected: a part whose own model frame the
    // view edits (the character's part items edit the character's root frame).
    scene::CPartObject* AddBall() {
        // The option item is selected first so the file hangs on the option frame. The new prop is
        // then taken as the option item's first child, so this expects no earlier prop there.
        tree.Select(doc.GetOutline().OptionItem());
        doc.OpenCollectionFile("OPTION\\ball.x", text::Utf8ToSjis("ボール"));
        EXPECT_TRUE(ports.messageBox.shown.empty());
        const scene::OutlineId item = tree.FirstChild(doc.GetOutline().OptionItem());
        EXPECT_NE(item, 0u);
        tree.Select(item);
        scene::CPartObject* part = doc.FindPartForItem(item);
        EXPECT_NE(part, nullptr);
        EXPECT_EQ(doc.GetEditTarget(), part->GetModel());
        return part;
    }
    // Feeds the events in order and ignores what HandleMouse returns, such as a context menu.
    void Drive(std::initializer_list<MouseEvent> events) {
        for (const MouseEvent& e : events) view.HandleMouse(e);
    }
    // Sets the op and axis lock the view reads from the communicator, then presses, moves halfway
    // and to the end, and releases there. Example: dx=24, dy=16 gives Down(300,200),
    // Move(312,208), Move(324,216), Up(324,216). An odd delta is halved by integer division.
    void Drag(int op, int axis, int dx, int dy) {
        services::CCommunicator& c = services::GetCommunicator();
        c.m_nEditOp = op;
        c.m_nAxisLock = axis;
        Drive({Down(300, 200), Move(300 + dx / 2, 200 + dy / 2), Move(300 + dx, 200 + dy), Up(300 + dx, 200 + dy)});
    }
    // Counts only the notices posted since the log was last cleared.
    size_t Posted(ui::Notice::Kind kind) const { return ports.notices.Count(kind); }

    std::optional<corvina::testing::DemoServices> services;
    ui::MemoryPorts ports;
    // The retained-mode object the demo scene is started with; tests also use it to create a frame
    // of their own.
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    scene::CMainDoc doc;
    scene::Outline& tree = doc.GetOutline();
    C3DViewDlg view;
};

TEST_F(ViewDemo, DragsMoveAPartOnlyAlongTheLockedAxisAndUndoPutsItBack) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    // The ball's own model frame is edited, unlike a character part, which edits the character's
    // root frame.
    rm::Frame* model = AddBall()->GetModel();
    // Kept so that undoing all five steps can be checked against the pose before any drag.
    const rm::Matrix original = model->GetTransform();

    // x, y and z say which world coordinates a drag of (24,16) should change under that axis lock.
    // A free move stays in the screen plane, so z never changes.
    struct Case {
        const char* what;
        int axis;
        bool x, y, z;
    };
    const Case cases[] = {
        {"X only", kAxisX, true, false, false},
        {"Y only", kAxisY, false, true, false},
        {"Z only", kAxisZ, false, false, true},
        {"free", kAxisFree, true, true, false},
    };
    // The cases run one after another on the same ball, so each one measures from where the
    // previous case left it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rm::Vector before = model->GetPosition(nullptr);
        const rm::Orientation turnedBefore = model->GetOrientation(nullptr);
        Drag(kEditMove, c.axis, 24, 16);
        const rm::Vector after = model->GetPosition(nullptr);
        // A change above 1e-3 counts as motion; anything smaller is taken as float noise.
        EXPECT_EQ(std::abs(after.x - before.x) > 1e-3f, c.x) << after.x - before.x;
        EXPECT_EQ(std::abs(after.y - before.y) > 1e-3f, c.y) << after.y - before.y;
        EXPECT_EQ(std::abs(after.z - before.z) > 1e-3f, c.z) << after.z - before.z;
        // Moving must not turn the part: its facing direction's z stays within 1e-6.
        EXPECT_NEAR(model->GetOrientation(nullptr).dir.z, turnedBefore.dir.z, 1e-6f);
        EXPECT_FALSE(view.IsDragging());
        // After a release the proxy frame drawn during the drag must be gone.
        EXPECT_EQ(view.GetProxyFrame(), nullptr);
    }
    // Turning keeps the part where it stands.
    const rm::Vector standing = model->GetPosition(nullptr);
    const rm::Vector facing = model->GetOrientation(nullptr).dir;
    // A free turn from the last position. The facing vector must change by more than 0.05 while
    // the position stays within 1e-4.
    Drag(kEditRotate, kAxisFree, 40, -10);
    EXPECT_GT(Modulus(model->GetOrientation(nullptr).dir - facing), 0.05f);
    EXPECT_NEAR(Modulus(model->GetPosition(nullptr) - standing), 0.0f, 1e-4f);

    // Four moves and one turn each leave one undo step: 5 in all.
    ASSERT_EQ(view.GetUndoList().Size(), 5u);
    // Each undo returns true while steps remain. Undoing them newest first must restore the pose
    // recorded before the first drag.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(view.OnCommand(kCmdUndo));
    EXPECT_TRUE(view.GetUndoList().Empty());
    ExpectNear(model->GetTransform(), original, 1e-5f);
}

TEST_F(ViewDemo, APartItemOfTheCharacterMovesTheWholeCharacter) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    scene::CPartObject* head = Select("頭");
    ASSERT_NE(head, nullptr);
    // The character's root frame: a drag on one of its part items moves this frame.
    rm::Frame* character = doc.m_lpfCharacter.Get();
    // The head's own frame must come out bit-for-bit unchanged, so it is compared exactly.
    const rm::Matrix headPose = head->GetModel()->GetTransform();
    const rm::Vector before = character->GetPosition(nullptr);
    // A Y-locked move of (30,30): only the character's y may change, and by more than 1e-2.
    Drag(kEditMove, kAxisY, 30, 30);
    const rm::Vector after = character->GetPosition(nullptr);
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_GT(std::abs(after.y - before.y), 1e-2f);
    EXPECT_NEAR(after.z, before.z, 1e-4f);
    EXPECT_EQ(head->GetModel()->GetTransform(), headPose);
    ASSERT_EQ(view.GetUndoList().Size(), 1u);
    // Undo steps are recorded by frame name, so the one step must name the character frame, not
    // the head.
    EXPECT_EQ(view.GetUndoList().Snapshots().front().name, character->GetName());
}

TEST_F(ViewDemo, TheSixtyFifthEditDropsTheOldest) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    rm::Frame* model = AddBall()->GetModel();
    // places[0] is the start and places[i] is the position after drag i.
    std::vector<rm::Vector> places{model->GetPosition(nullptr)};
    for (int i = 0; i < 65; ++i) {
        Drag(kEditMove, kAxisX, 8, 0);
        places.push_back(model->GetPosition(nullptr));
    }
    // 65 drags, but the list holds no more than kMaxUndoSnapshots steps.
    EXPECT_EQ(view.GetUndoList().Size(), kMaxUndoSnapshots);
    while (!view.GetUndoList().Empty()) view.OnCommand(kCmdUndo);
    // Back 64 steps: where the first drag left it, not where it started.
    EXPECT_NEAR(model->GetPosition(nullptr).x, places[1].x, 1e-4f);
    // Guards the check above: if the first drag had not moved the ball, places[1] and places[0]
    // would be equal and a list that never dropped a step would still pass.
    EXPECT_GT(std::abs(places[1].x - places[0].x), 1e-3f);
}

TEST_F(ViewDemo, WithNothingSelectedTheWholeSceneTurnsAboutItsCentreAndComesBack) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    // Item 0 selects nothing, so a press takes hold of the whole scene.
    tree.Select(0);
    rm::Frame* sceneFrame = doc.m_lpfScene.Get();
    const rm::Matrix original = sceneFrame->GetTransform();
    const rm::Matrix world = sceneFrame->GetWorldMatrix();
    // The box is in the scene frame's own coordinates. Transform carries its centre into world
    // coordinates, where the pivot frame is compared.
    const rm::Box box = *sceneFrame->GetHierarchyBox();
    const rm::Vector centre = sceneFrame->Transform((box.min + box.max) * 0.5f);
    // Cleared so that the count at the end holds only what the two drags posted.
    ports.notices.notices.clear();

    // A turn and then a move, each begun with the scene back under the root by the previous
    // release.
    for (int op : {kEditRotate, kEditMove}) {
        SCOPED_TRACE(op);
        services::GetCommunicator().m_nEditOp = op;
        view.HandleMouse(Down(300, 200));
        // The press puts a pivot frame in, hangs the scene under it, and makes the pivot the
        // dragged frame.
        ASSERT_NE(view.GetPivotFrame(), nullptr);
        EXPECT_EQ(view.GetDraggedFrame(), view.GetPivotFrame());
        EXPECT_EQ(sceneFrame->GetParent(), view.GetPivotFrame());
        // The pivot stands at the centre of the scene's box, and taking hold moves nothing.
        EXPECT_NEAR(Modulus(view.GetPivotFrame()->GetPosition(nullptr) - centre), 0.0f, 1e-4f);
        // Reparenting under the pivot must leave the scene's world matrix as it was, within 1e-4.
        ExpectNear(sceneFrame->GetWorldMatrix(), world, 1e-4f);
        Drive({Move(340, 230), Move(380, 260)});
        // Position change plus change of the third row: a move shows in the first term and a turn
        // in the second, so one check serves both ops.
        EXPECT_GT(Modulus(sceneFrame->GetWorldMatrix().Position() - world.Position()) +
                      Modulus(sceneFrame->GetWorldMatrix().Row(2) - world.Row(2)),
                  1e-2f);
        // On release the pivot goes and the scene returns under the root with its exact earlier
        // local transform, so a scene drag changes only how it is looked at.
        view.HandleMouse(Up(380, 260));
        EXPECT_EQ(view.GetPivotFrame(), nullptr);
        EXPECT_EQ(sceneFrame->GetParent(), doc.m_lpfRoot.Get());
        EXPECT_EQ(sceneFrame->GetTransform(), original);
    }
    // A scene drag is no edit: nothing to undo; each drag refreshed the main view.
    EXPECT_TRUE(view.GetUndoList().Empty());
    // No step and no counted edit, yet each drag still posted SceneChanged to refresh the main
    // view.
    EXPECT_EQ(view.GetEditCount(), 0u);
    EXPECT_GE(Posted(ui::Notice::Kind::SceneChanged), 2u);
}

TEST_F(ViewDemo, TurningTheSceneAboutItsCentreKeepsTheCentreInPlace) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    tree.Select(0);
    rm::Frame* sceneFrame = doc.m_lpfScene.Get();
    const rm::Box box = *sceneFrame->GetHierarchyBox();
    // The world-space centre before the turn; the pivot turns about this point.
    const rm::Vector centre = sceneFrame->Transform((box.min + box.max) * 0.5f);
    services::GetCommunicator().m_nEditOp = kEditRotate;
    // No release yet: the centre is checked while the scene is still turned under the pivot.
    Drive({Down(300, 200), Move(360, 200), Move(420, 240)});
    // The centre of the box, carried by the turned scene, is where it was.
    const rm::Vector carried = sceneFrame->Transform((box.min + box.max) * 0.5f);
    // 1e-3 leaves room for the float error of turning the box's centre through the pivot.
    EXPECT_NEAR(Modulus(carried - centre), 0.0f, 1e-3f);
    // The release ends the drag so that TearDown finds the scene back under the root.
    view.HandleMouse(Up(420, 240));
}

TEST_F(ViewDemo, DepthLimitsHoldForASelectedPartOnly) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    // The whole scene has no limits: it may come as near as it likes.
    tree.Select(0);
    rm::Frame* sceneFrame = doc.m_lpfScene.Get();
    // The op is still the move set in SetUp. The Z lock turns screen motion into motion along the
    // view axis.
    services::GetCommunicator().m_nAxisLock = kAxisZ;
    // The figures in these comments fit an eighth of a unit per pixel of dx+dy: (-300)+(-200)
    // gives 62.5 units, and (-600)+(-600) below gives 150.
    Drive({Down(300, 200), Move(0, 0)});  // 62.5 units towards the camera
    // With nothing selected no near limit applies: the pivot may pass z=15 and the scene may pass
    // z=0.
    EXPECT_LT(view.GetPivotFrame()->GetPosition(nullptr).z, 15.0f);
    EXPECT_LT(sceneFrame->GetWorldMatrix().Position().z, 0.0f);
    view.HandleMouse(Up(0, 0));

    rm::Frame* model = AddBall()->GetModel();
    Drag(kEditMove, kAxisZ, -600, -600);  // 150 units towards the camera
    // A push of 150 units towards the camera stops exactly at the near limit of 15.
    EXPECT_FLOAT_EQ(model->GetPosition(nullptr).z, 15.0f);
    // 150 units away again: the far limit stops it exactly at 100.
    Drag(kEditMove, kAxisZ, 600, 600);
    EXPECT_FLOAT_EQ(model->GetPosition(nullptr).z, 100.0f);
    // So does a character part, which moves the character.
    Select("頭");
    // The character's root frame is held to the same near limit when a part item is selected.
    Drag(kEditMove, kAxisZ, -600, 0);
    EXPECT_FLOAT_EQ(doc.m_lpfCharacter->GetPosition(nullptr).z, 15.0f);
}

TEST_F(ViewDemo, MouseSequences) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    scene::CPartObject* ball = AddBall();
    rm::Frame* model = ball->GetModel();
    // Kept so each case can select the ball again after a background click has cleared the
    // selection.
    const scene::OutlineId ballItem = tree.Selected();
    struct Case {
        const char* what;
        std::vector<MouseEvent> events;
        // Two cases rest on the rule behind the 3-pixel threshold: the test is made per axis, not
        // by distance. (97,97) lies about 4.2 pixels from (100,100) yet stays a click, while
        // (104,100), 4 pixels away, becomes a drag. Note also that a release position moves
        // nothing itself: released where it was pressed, the ball stays where the last Move put
        // it.
        size_t presses;  // each takes the target, whose item the document checks and reports
        size_t undoSteps;
        bool moved;
        bool refreshed;  // the view told the main view
        bool draggingAfter;
        uint64_t edits;
        bool ballStaysSelected;  // false: a click on the background took the selection away
    };
    // (100, 100) is background: a click there selects nothing; the cursor may go 3 pixels
    // either way before the press becomes a drag.
    const MouseEvent dbl{MouseAction::LeftDoubleClick, {100, 100}};
    const Case cases[] = {
        {"a click without moving", {Down(100, 100), Up(100, 100)}, 1, 0, false, true, false, 0, false},
        {"a move back to the press point", {Down(100, 100), Move(100, 100), Up(100, 100)}, 1, 0, false, true, false,
         0, false},
        {"a press that moves 2 pixels", {Down(100, 100), Move(102, 102), Up(102, 102)}, 1, 0, false, true, false, 0,
         false},
        {"a press that moves 3 pixels", {Down(100, 100), Move(103, 100), Move(97, 97), Up(103, 100)}, 1, 0, false,
         true, false, 0, false},
        {"a drag of 4 pixels", {Down(100, 100), Move(104, 100), Up(104, 100)}, 1, 1, true, true, false, 1, true},
        {"a drag", {Down(100, 100), Move(110, 100), Move(120, 100), Up(120, 100)}, 1, 1, true, true, false, 1, true},
        {"released where it was pressed", {Down(100, 100), Move(120, 100), Up(100, 100)}, 1, 1, true, true, false, 1,
         true},
        {"a move without the button", {Move(120, 100)}, 0, 0, false, false, false, 0, true},
        // The drag's undo step goes on the list at the release (Esc may still take it back).
        {"a double click while up presses", {dbl, Move(130, 100)}, 1, 0, true, true, true, 1, true},
        {"a double click while down releases", {Down(100, 100), dbl, Move(130, 100)}, 1, 0, false, true, false, 0,
         false},
        {"two drags", {Down(100, 100), Move(120, 100), Up(120, 100), Down(100, 100), Move(90, 100), Up(90, 100)}, 2, 2,
         true, true, false, 2, true},
    };
    // Every case drags along X with the move op from SetUp.
    services::GetCommunicator().m_nAxisLock = kAxisX;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clicks on the background deselect the ball, so each case selects it again before it
        // runs.
        tree.Select(ballItem);
        while (!view.GetUndoList().Empty()) view.OnCommand(kCmdUndo);
        const rm::Vector before = model->GetPosition(nullptr);
        ports.notices.notices.clear();
        const uint64_t edits = view.GetEditCount();
        for (const MouseEvent& e : c.events) view.HandleMouse(e);
        EXPECT_EQ(view.GetEditCount() - edits, c.edits);
        EXPECT_EQ(view.GetUndoList().Size(), c.undoSteps);
        EXPECT_EQ(Modulus(model->GetPosition(nullptr) - before) > 1e-3f, c.moved);
        EXPECT_EQ(view.IsDragging(), c.draggingAfter);
        EXPECT_EQ(tree.Selected() == ballItem, c.ballStaysSelected);
        // Each press posts one SceneChanged. A case that refreshed must therefore post more
        // SceneChanged notices than it had presses.
        if (c.refreshed)
            EXPECT_GT(Posted(ui::Notice::Kind::SceneChanged), c.presses);
        else
            EXPECT_EQ(Posted(ui::Notice::Kind::SceneChanged), c.presses);
        // Releases a press left open (the double-click case leaves a drag running) so the next
        // case starts clean.
        if (view.IsButtonDown()) view.HandleMouse(Up(0, 0));
    }
}

TEST_F(ViewDemo, AClickWithNothingSelectedPostsNothing) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    tree.Select(0);
    ports.notices.notices.clear();
    // With no selection a click takes no target, so unlike the background clicks above it posts no
    // notice at all.
    Drive({Down(50, 50), Up(50, 50)});
    EXPECT_TRUE(ports.notices.notices.empty());
    EXPECT_TRUE(view.GetUndoList().Empty());
}

TEST_F(ViewDemo, XOnlyTurnOfAVerticalMoveTurnsNothing) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    rm::Frame* model = AddBall()->GetModel();
    const rm::Matrix before = model->GetTransform();
    // With X locked, only horizontal motion turns the part, so a purely vertical drag must leave
    // the transform exactly equal.
    Drag(kEditRotate, kAxisX, 0, 40);
    EXPECT_EQ(model->GetTransform(), before);
    // With Y locked the roles swap: horizontal motion turns nothing, while vertical motion below
    // does turn it.
    Drag(kEditRotate, kAxisY, 40, 0);
    EXPECT_EQ(model->GetTransform(), before);
    Drag(kEditRotate, kAxisY, 0, 40);
    EXPECT_NE(model->GetTransform(), before);
}

TEST_F(ViewDemo, ProxiesAreNumberedOverTheWholeRun) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    Select("頭");
    // The proxy number comes from a process-wide counter, so the test reads where it stands
    // instead of assuming a start value.
    const int first = NextProxyNumber();
    auto name = [](int n) { return "m_lpfBoundingBox(" + text::FormatInt(n) + ")_By3DView"; };
    // The proxy comes when the drag starts, not at the press: a click shows no boxes.
    view.HandleMouse(Down(10, 10));
    EXPECT_EQ(view.GetProxyFrame(), nullptr);
    view.HandleMouse(Move(20, 10));
    ASSERT_NE(view.GetProxyFrame(), nullptr);
    EXPECT_EQ(view.GetProxyFrame()->GetName(), name(first));
    // The proxy hangs on no parent; the test checks that it has none.
    EXPECT_EQ(view.GetProxyFrame()->GetParent(), nullptr);
    view.HandleMouse(Up(10, 10));
    EXPECT_EQ(view.GetProxyFrame(), nullptr);
    // A new document does not start the count again.
    doc.OnNewDocument();
    doc.InitCharacterItem();
    view.HandleMouse(Down(10, 10));
    view.HandleMouse(Move(20, 10));
    EXPECT_EQ(view.GetProxyFrame()->GetName(), name(first + 1));
    view.HandleMouse(Up(10, 10));
    // Without simple display there is no proxy, and the drag renders the scene.
    services::GetCommunicator().WriteSettingInt("view", "s_mode", 0);
    view.HandleMouse(Down(10, 10));
    view.HandleMouse(Move(20, 10));
    EXPECT_EQ(view.GetProxyFrame(), nullptr);
    view.HandleMouse(Up(10, 10));
    EXPECT_EQ(NextProxyNumber(), first + 2);
}

TEST_F(ViewDemo, TheProxyFollowsTheDraggedFrameAndKeepsItsBox) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    rm::Frame* model = AddBall()->GetModel();
    Drive({Down(300, 200), Move(330, 220)});
    ASSERT_NE(view.GetProxyFrame(), nullptr);
    EXPECT_EQ(view.GetDraggedFrame(), model);
    // During the drag the proxy stands where the dragged frame stands, within 1e-4.
    EXPECT_NEAR(Modulus(view.GetProxyFrame()->GetPosition(nullptr) - model->GetPosition(nullptr)), 0.0f, 1e-4f);
    // The box reported for the drag is the model's own hierarchy box, unchanged by the move.
    EXPECT_EQ(view.GetDraggedBox(), *model->GetHierarchyBox());
    view.HandleMouse(Up(330, 220));
}

// Counts of pixels of one colour in a rectangle of the picture.
int CountColour(const dd::Surface& s, const dd::Rect& r, uint32_t rgb) {
    // Counts exact matches over the half-open rectangle: rows top to bottom-1, columns left to
    // right-1.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += s.GetRgb(x, y) == rgb;
    return n;
}

TEST_F(ViewDemo, ADragInSimpleDisplayDrawsOutlinesInsteadOfTheScene) {
    LoadCharacter();
    // The mask is switched on before OnInitDialog, so the first build already letterboxes the
    // picture.
    services::GetCommunicator().WriteSettingInt("view", "mask", 1);
    view.OnInitDialog({800, 400});
    Select("頭");
    view.Redraw();
    const dd::Surface& picture = *view.Picture();
    const dd::Rect area = view.GetPictureArea();
    // The picture area is 4:3 at full height, centred: 400×4/3 ≈ 533 pixels wide, starting at
    // (800−533)/2 ≈ 133 and ending at 666.
    EXPECT_EQ(area, (dd::Rect{133, 0, 666, 400}));
    // Before any drag no box outline is drawn in the picture area.
    EXPECT_EQ(CountColour(picture, area, 0x00FF80), 0);

    Drive({Down(300, 200), Move(330, 220)});
    view.Redraw();
    EXPECT_GT(CountColour(picture, area, 0x00FF80), 100);  // every shown part's box
    EXPECT_GT(CountColour(picture, area, 0xFFFF00), 20);   // the dragged one, two pixels wide
    // The scene itself is not drawn: the picture area holds only gray and lines.
    const int gray = CountColour(picture, area, 0x606060);
    const int lines = CountColour(picture, area, 0x00FF80) + CountColour(picture, area, 0xFFFF00);
    // Gray and the two line colours together must fill all 533×400 pixels of the area, with
    // nothing else in it.
    EXPECT_EQ(gray + lines, area.Width() * area.Height());
    // The bands beside the picture area stay black.
    EXPECT_EQ(CountColour(picture, {0, 0, 133, 400}, 0), 133 * 400);
    // The right band runs from 666 to 800: 134 columns, one more than the left band's 133.
    EXPECT_EQ(CountColour(picture, {666, 0, 800, 400}, 0), 134 * 400);
    // Each redraw hands the whole picture to the window's presenter.
    EXPECT_EQ(ports.presenter.presented, 2);
    EXPECT_EQ(ports.presenter.lastWidth, 800);
    EXPECT_EQ(ports.presenter.lastHeight, 400);
    EXPECT_EQ(ports.presenter.lastAreaWidth, 800);
    view.HandleMouse(Up(330, 220));
    view.Redraw();
    // After the release, the dragged frame's highlight is gone from the next redraw.
    EXPECT_EQ(CountColour(picture, area, 0xFFFF00), 0);
}

TEST_F(ViewDemo, TheContextMenuFollowsTheSelection) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    // An added part: a prop hung on the option frame.
    tree.Select(doc.GetOutline().OptionItem());
    doc.OpenCollectionFile("OPTION\\ball.x", text::Utf8ToSjis("ボール"));
    ASSERT_TRUE(ports.messageBox.shown.empty());
    // The part just loaded is taken as the last entry of the document's part list.
    scene::CPartObject* ball = doc.m_allParts.back();
    const scene::OutlineId ballItem = tree.FirstChild(doc.GetOutline().OptionItem());
    ASSERT_NE(ballItem, 0u);

    struct Case {
        const char* what;
        scene::OutlineId item;
        // Only an added prop can be deleted: the character, its parts and the option item itself
        // cannot.
        bool deleteEnabled;
    };
    const Case cases[] = {
        {"nothing selected", 0, false},
        {"the character", doc.GetOutline().CharacterItem(), false},
        {"a part of the character", doc.FindItemByLabel(text::Utf8ToSjis("頭")), false},
        {"the props' item", doc.GetOutline().OptionItem(), false},
        {"an added prop", ballItem, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.Select(c.item);
        // A right-button release returns the menu to show; an empty optional means no menu.
        const std::optional<ContextMenu> menu = view.HandleMouse({MouseAction::RightUp, {5, 5}});
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->Find(kCmdDelete)->enabled, c.deleteEnabled);
        // Undo is enabled exactly when the list holds a step.
        EXPECT_EQ(menu->Find(kCmdUndo)->enabled, !view.GetUndoList().Empty());
    }
    // No menu during a drag.
    tree.Select(ballItem);
    view.HandleMouse(Down(300, 200));
    // While the button is held, a right-button release returns no menu.
    EXPECT_FALSE(view.HandleMouse({MouseAction::RightUp, {5, 5}}));
    view.HandleMouse(Move(320, 200));
    view.HandleMouse(Up(320, 200));
    // The drag left one step on the list, so Undo is now enabled.
    EXPECT_TRUE(view.HandleMouse({MouseAction::RightUp, {5, 5}})->Find(kCmdUndo)->enabled);

    // Deleting the prop forgets its undo steps.
    const std::string ballName = ball->GetModel()->GetName();
    const uint64_t edits = view.GetEditCount();
    // Deleting the prop counts as one edit.
    ASSERT_TRUE(view.OnCommand(kCmdDelete));
    EXPECT_EQ(view.GetEditCount(), edits + 1);
    // Deletion cleared the selection, so this second delete still returns true but counts no edit.
    ASSERT_TRUE(view.OnCommand(kCmdDelete));  // nothing selected now
    EXPECT_EQ(view.GetEditCount(), edits + 1);
    EXPECT_EQ(tree.FirstChild(doc.GetOutline().OptionItem()), 0u);
    // The deletion's ForgetUndoSnapshots request, forwarded in SetUp, removed every step that
    // named the ball's frame.
    for (const UndoSnapshot& s : view.GetUndoList().Snapshots()) EXPECT_NE(s.name, ballName);
}

TEST_F(ViewDemo, TheOptionFrameIsUndoneOnlyWithPropsOnIt) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    tree.Select(doc.GetOutline().OptionItem());
    // With no props hanging on it, moving the option frame records no undo step.
    Drag(kEditMove, kAxisX, 20, 0);
    EXPECT_TRUE(view.GetUndoList().Empty());
    // No message-box check here; a load failure would show up in the step count below.
    doc.OpenCollectionFile("OPTION\\ball.x", text::Utf8ToSjis("ボール"));
    tree.Select(doc.GetOutline().OptionItem());
    Drag(kEditMove, kAxisX, 20, 0);
    // With a prop on it, the same drag records one step, named after the option frame.
    ASSERT_EQ(view.GetUndoList().Size(), 1u);
    EXPECT_EQ(view.GetUndoList().Snapshots().front().name, doc.m_lpfOption->GetName());
}

TEST_F(ViewDemo, CommandsOfTheMenu) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    services::CCommunicator& c = services::GetCommunicator();
    // Cleared so that only the three commands below count as toolbar refreshes.
    ports.requests.calls.clear();
    struct EditCase {
        int command;
        EditState state;
    };
    // Each command sets the edit op and axis lock in the communicator, where drags read them.
    for (const EditCase& e : {EditCase{kCmdRotate, {kEditRotate, kAxisFree}}, EditCase{kCmdZMove, {kEditMove, kAxisZ}},
                              EditCase{kCmdPlaneMove, {kEditMove, kAxisFree}}}) {
        EXPECT_TRUE(view.OnCommand(e.command));
        EXPECT_EQ((EditState{c.m_nEditOp, c.m_nAxisLock}), e.state);
    }
    // Each of the three commands asks the window once to refresh its toolbar.
    EXPECT_EQ(ports.requests.Count(ui::WindowRequest::Kind::RefreshToolbar), 3u);

    ports.notices.notices.clear();
    EXPECT_TRUE(view.OnCommand(kCmdSelectCamera));
    ASSERT_EQ(ports.notices.notices.size(), 1u);
    // Selecting the camera posts a single SelectPart notice carrying kNoItem and false.
    EXPECT_EQ(ports.notices.notices[0], (ui::Notice{ui::Notice::Kind::SelectPart, scene::kNoItem, false}));

    // Undo on an empty list only tells the main view.
    ports.notices.notices.clear();
    EXPECT_TRUE(view.OnCommand(kCmdUndo));
    EXPECT_EQ(Posted(ui::Notice::Kind::SceneChanged), 1u);
    EXPECT_EQ(view.GetEditCount(), 0u);
    // OnCommand reports false for this id, unlike every command above, which returned true.
    EXPECT_FALSE(view.OnCommand(32774));
}

// The window marks the scene modified after each counted edit: only what moved a frame counts.
TEST_F(ViewDemo, OnlyWhatMovesAFrameCountsAsAnEdit) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    AddBall();
    struct Case {
        const char* what;
        std::function<void()> act;
        uint64_t edits;
    };
    // The cases run in order on the same ball, and several rely on the one before. The push beyond
    // the limit starts where the push before left it, at 15, so the clamp moves nothing. The
    // second centring finds the ball already centred, yet still leaves a step; undoing that step
    // moves nothing, so only the first centring's undo counts.
    const Case cases[] = {
        {"a turn about X only with an upright drag", [&] { Drag(kEditRotate, kAxisX, 0, 40); }, 0},
        {"a turn about X only", [&] { Drag(kEditRotate, kAxisX, 40, 0); }, 1},
        {"a push to the near limit", [&] { Drag(kEditMove, kAxisZ, -600, -600); }, 1},
        {"a push beyond the near limit", [&] { Drag(kEditMove, kAxisZ, -40, 0); }, 0},
        {"a centring", [&] { view.OnCommand(kCmdCentre); }, 1},
        {"a centring where it stands", [&] { view.OnCommand(kCmdCentre); }, 0},
        {"undoing that centring", [&] { view.OnCommand(kCmdUndo); }, 0},
        {"undoing the first centring", [&] { view.OnCommand(kCmdUndo); }, 1},
        {"undoing a step of a frame that is gone",
         [&] {
             // An unparented frame named so that a step can be recorded against it.
             Ref<rm::Frame> gone = rmObject->CreateFrame(nullptr);
             gone->SetName("GONE");
             view.TakeUndoSnapshot(gone.Get());
             view.CommitUndoSnapshot();
             // Drops the last reference held here, so the undo finds no frame of that name and
             // counts no edit.
             gone.Reset();
             view.OnCommand(kCmdUndo);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is measured against the count just before it runs.
        const uint64_t edits = view.GetEditCount();
        c.act();
        EXPECT_EQ(view.GetEditCount() - edits, c.edits);
    }
}

TEST_F(ViewDemo, CentringPutsTheTargetInFrontOfTheCamera) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    rm::Frame* model = AddBall()->GetModel();
    const rm::Matrix before = model->GetTransform();
    ASSERT_TRUE(view.OnCommand(kCmdCentre));
    EXPECT_EQ(view.GetEditCount(), 1u);
    // Centring puts the model 100 units along the camera's view axis, measured in the camera
    // frame.
    const rm::Vector p = model->GetPosition(view.GetCameraFrame());
    EXPECT_NEAR(Modulus(p - rm::Vector{0, 0, 100}), 0.0f, 1e-4f);
    const rm::Orientation o = model->GetOrientation(nullptr);
    // Centring also resets the turn: facing +z and up +y.
    EXPECT_NEAR(o.dir.z, 1.0f, 1e-6f);
    EXPECT_NEAR(o.up.y, 1.0f, 1e-6f);
    ASSERT_EQ(view.GetUndoList().Size(), 1u);
    view.OnCommand(kCmdUndo);
    // The undo counts as a second edit and restores the pose within 1e-5.
    EXPECT_EQ(view.GetEditCount(), 2u);
    ExpectNear(model->GetTransform(), before, 1e-5f);
}

TEST_F(ViewDemo, RebuildsFollowTheSizeAndTheSettings) {
    services::CCommunicator& c = services::GetCommunicator();
    view.OnInitDialog({640, 480});
    // No character is loaded: the test only looks at how the view builds its device and viewports.
    rm::Device* device = view.GetDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_NE(view.GetMainViewport(), nullptr);
    // With the mask off no mask viewport is built.
    EXPECT_EQ(view.GetMaskViewport(), nullptr);
    EXPECT_EQ(view.GetGrayPixel(), 0x606060u);
    EXPECT_EQ(view.GetMainViewport()->GetFront(), 10.0f);
    EXPECT_EQ(view.GetMainViewport()->GetBack(), 200.0f);
    // No lens stored: the 50mm lens, as the options panel shows it.
    EXPECT_EQ(view.GetMainViewport()->GetField(), scene::kDefaultField);

    // Too small: nothing is rebuilt, nothing released.
    rm::Viewport* viewport = view.GetMainViewport();
    // 63 pixels in either dimension is too small: the device and viewport stay the very same
    // objects.
    view.OnSize({63, 480});
    EXPECT_EQ(view.GetDevice(), device);
    EXPECT_EQ(view.GetMainViewport(), viewport);
    view.OnSize({640, 63});
    EXPECT_EQ(view.GetDevice(), device);

    view.OnSize({640, 480});
    // Every rebuild puts the camera and the view's root back at the origin.
    view.GetCameraFrame()->SetPosition(nullptr, {1, 2, 3});
    view.GetRootFrame()->SetOrientation(nullptr, {1, 0, 0}, {0, 1, 0});
    struct Case {
        int mode;
        uint32_t quality;
    };
    // Each written dev/mode value, paired with the render quality the device must report after the
    // rebuild.
    for (const Case& q : {Case{4, rm::kRenderPoints}, Case{7, rm::kRenderGouraud}, Case{0, rm::kRenderWireframe}}) {
        c.WriteSettingInt("dev", "mode", q.mode);
        view.OnSettingsChanged();
        EXPECT_EQ(view.GetDevice()->GetQuality(), q.quality) << q.mode;
    }
    EXPECT_EQ(view.GetCameraFrame()->GetPosition(nullptr), (rm::Vector{0, 0, 0}));
    EXPECT_EQ(view.GetRootFrame()->GetOrientation(nullptr).dir, (rm::Vector{0, 0, 1}));
    // Every rebuilt device has both transparency render-mode flags set.
    EXPECT_EQ(view.GetDevice()->GetRenderMode(),
              rm::kRenderModeBlendedTransparency | rm::kRenderModeSortedTransparency);

    c.WriteSettingInt("view", "mask", 1);
    view.OnSize({400, 800});
    // With the mask on, a 400×800 window gets a 4:3 band at full width: 400×3/4 = 300 rows high,
    // starting at (800−300)/2 = 250.
    EXPECT_EQ(view.GetPictureArea(), (dd::Rect{0, 250, 400, 550}));
    ASSERT_NE(view.GetMaskViewport(), nullptr);
    EXPECT_EQ(view.GetMainViewport()->GetY(), 250);
    EXPECT_EQ(view.GetMainViewport()->GetHeight(), 300);
}

// The rows of the picture area that show something besides the gray ground.
std::pair<int, int> FigureRows(const dd::Surface& s, const dd::Rect& area) {
    // Both values stay at -1 when no row of the area holds anything but gray.
    int top = -1, bottom = -1;
    for (int y = area.top; y < area.bottom; ++y)
        if (CountColour(s, {area.left, y, area.right, y + 1}, 0x606060) < area.Width()) {
            if (top < 0) top = y;
            bottom = y;
        }
    return {top, bottom};
}

// The parallel lens shows the figure as large as the 50 mm lens shows it at its distance,
// as the render does, whatever that distance; without it the view is in perspective again.
TEST_F(ViewDemo, TheParallelLensShowsTheFigureAsLargeAsTheFiftyMillimetre) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    // Centring first brings the figure into view so that its rows can be measured.
    view.Centre();
    for (float cameraZ : {0.0f, -40.0f}) {
        SCOPED_TRACE(cameraZ);
        services::GetCommunicator().WriteSettingInt("view", "ortho", 0);
        view.OnSettingsChanged();
        // The camera is placed after OnSettingsChanged, since a rebuild puts it back at the
        // origin.
        view.GetCameraFrame()->SetPosition(nullptr, {0, 0, cameraZ});
        view.Redraw();
        EXPECT_EQ(view.GetMainViewport()->GetOrthographic(), 0.0f);
        const auto [top, bottom] = FigureRows(*view.Picture(), view.GetPictureArea());
        // At least 50 rows, so a 10% tolerance below still means something.
        ASSERT_GT(bottom - top, 50);

        services::GetCommunicator().WriteSettingInt("view", "ortho", 1);
        view.OnSettingsChanged();
        view.GetCameraFrame()->SetPosition(nullptr, {0, 0, cameraZ});
        view.Redraw();
        EXPECT_GT(view.GetMainViewport()->GetOrthographic(), 0.0f);
        const auto [orthoTop, orthoBottom] = FigureRows(*view.Picture(), view.GetPictureArea());
        const int height = bottom - top, orthoHeight = orthoBottom - orthoTop;
        // The parallel view's height must be within 10% of the perspective one, at both camera
        // distances.
        EXPECT_NEAR(orthoHeight, height, height * 0.1) << "perspective " << top << "-" << bottom << ", parallel "
                                                       << orthoTop << "-" << orthoBottom;
    }
}

// With the ground shadow on, the view darkens the floor round the feet and nothing else: the
// figure and the ground far from it keep their pixels; off again, the picture is as before.
TEST_F(ViewDemo, TheGroundShadowDarkensOnlyTheFloorRoundTheFeet) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    view.Centre();
    // Returns the whole picture as the low 24 bits of each 32-bit pixel, so only the colour is
    // compared.
    auto picture = [&](int shadow) {
        services::GetCommunicator().WriteSettingInt("render", "ground_shadow", shadow);
        view.OnSettingsChanged();
        view.Redraw();
        const dd::Surface& s = *view.Picture();
        std::vector<uint32_t> pixels;
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x) pixels.push_back(reinterpret_cast<const uint32_t*>(s.Row(y))[x] & 0xFFFFFF);
        return pixels;
    };
    // The third picture, with the shadow off again, must equal the first.
    const std::vector<uint32_t> plain = picture(0), shadowed = picture(1), again = picture(0);
    EXPECT_EQ(again, plain);
    const dd::Surface& s = *view.Picture();
    // The surface holds the last picture drawn, with the shadow off, so these are the figure's
    // unshadowed rows.
    const auto [top, bottom] = FigureRows(s, view.GetPictureArea());
    ASSERT_GT(bottom - top, 50);
    int darker = 0;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) {
            const size_t i = static_cast<size_t>(y) * s.Width() + x;
            if (shadowed[i] == plain[i]) continue;
            // A changed pixel must have been ground gray and must end darker in its low byte.
            ASSERT_EQ(plain[i], 0x606060u) << "only the ground darkens, at " << x << "," << y;
            ASSERT_LT(shadowed[i] & 0xFF, 0x60u) << x << "," << y;
            // Round the feet: the lowest tenth of the figure and below it.
            ASSERT_GT(y, bottom - (bottom - top) / 10) << x << "," << y;
            ++darker;
        }
    EXPECT_GT(darker, 100);
}

TEST_F(ViewDemo, TheRenderTargetIsPublishedWhileTheDeviceLives) {
    services::CCommunicator& c = services::GetCommunicator();
    {
        C3DViewDlg other;
        other.OnInitDialog({640, 480});
        ASSERT_NE(other.GetDevice(), nullptr);
        // The communicator publishes the live device's render target for other code to reach.
        EXPECT_EQ(c.m_lpRenderTarget, other.GetDevice()->GetRenderTarget().Get());
        ASSERT_NE(c.m_lpRenderTarget, nullptr);
        EXPECT_EQ(c.m_lpRenderTarget->Width(), 640);
        // Each rebuild publishes the new device's target; a size too small keeps the old one.
        other.OnSize({320, 240});
        EXPECT_EQ(c.m_lpRenderTarget, other.GetDevice()->GetRenderTarget().Get());
        EXPECT_EQ(c.m_lpRenderTarget->Height(), 240);
        // Too small to rebuild: the published target is still the current device's.
        other.OnSize({63, 240});
        EXPECT_EQ(c.m_lpRenderTarget, other.GetDevice()->GetRenderTarget().Get());
    }
    // The view and its device are gone: nothing points at their surface.
    EXPECT_EQ(c.m_lpRenderTarget, nullptr);
}

TEST_F(ViewDemo, TheBackgroundPictureShowsOnlyWithTheMaskAndTheEditingUse) {
    services::CCommunicator& c = services::GetCommunicator();
    // A real picture of the demo content.
    const std::string picture = kBase + "BACKGROUND/bg_sky.jpg";
    ASSERT_TRUE(std::filesystem::exists(picture));
    c.WriteSettingString("render", "bg", picture);
    struct Case {
        int mask, edit;
        bool shown;
    };
    view.OnInitDialog({800, 400});
    // The picture is shown only when both the mask and the bg/edit setting are on.
    for (const Case& k : {Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true}}) {
        // The trace reads 1, 10 or 11 for mask and edit.
        SCOPED_TRACE(k.mask * 10 + k.edit);
        c.WriteSettingInt("view", "mask", k.mask);
        c.WriteSettingInt("bg", "edit", k.edit);
        view.OnSettingsChanged();
        EXPECT_EQ(view.GetBackgroundPicture() != nullptr, k.shown);
        view.Redraw();
        const dd::Surface& s = *view.Picture();
        const dd::Rect area = view.GetPictureArea();
        // An empty scene: the picture area is gray unless the picture covers it.
        const int gray = CountColour(s, area, 0x606060);
        // Shown, the picture must cover more than half the area; hidden, the empty scene leaves
        // the area all gray.
        if (k.shown)
            EXPECT_LT(gray, area.Width() * area.Height() / 2);
        else
            EXPECT_EQ(gray, area.Width() * area.Height());
        if (k.mask) {
            // With the mask on, the band left of the picture stays black whether or not the
            // picture shows.
            EXPECT_EQ(CountColour(s, {0, 0, 133, 400}, 0), 133 * 400);
        }
    }
}

TEST_F(ViewDemo, ASceneDragLeftOpenIsClosedByTheNextPressOrByTheViewGoing) {
    LoadCharacter();
    tree.Select(0);
    rm::Frame* sceneFrame = doc.m_lpfScene.Get();
    const rm::Matrix original = sceneFrame->GetTransform();
    {
        C3DViewDlg other;
        other.OnInitDialog({640, 480});
        services::GetCommunicator().m_nEditOp = kEditRotate;
        other.HandleMouse(Down(300, 200));
        other.HandleMouse(Move(350, 200));
        // The release went elsewhere; the next press finds the scene under the pivot.
        other.HandleMouse(Down(300, 200));
        EXPECT_EQ(sceneFrame->GetParent(), other.GetPivotFrame());
        // Put back first, then taken again where it stands.
        ExpectNear(sceneFrame->GetWorldMatrix(), original, 1e-4f);
        other.HandleMouse(Move(350, 240));
    }
    // When the view is destroyed mid-drag, the scene goes back under the root with its exact
    // transform.
    EXPECT_EQ(sceneFrame->GetParent(), doc.m_lpfRoot.Get());
    EXPECT_EQ(sceneFrame->GetTransform(), original);
}

TEST_F(ViewDemo, ASceneDragWithoutSimpleDisplayShowsTheSceneUnderThePivot) {
    LoadCharacter();
    services::GetCommunicator().WriteSettingInt("view", "s_mode", 0);
    view.OnInitDialog({320, 240});
    tree.Select(0);
    const dd::Surface& picture = *view.Picture();
    const dd::Rect all{0, 0, 320, 240};
    view.Redraw();
    const int grayAtRest = CountColour(picture, all, 0x606060);
    // The figure shows, so the gray count is below the full 320×240.
    ASSERT_LT(grayAtRest, 320 * 240);  // the figure is in the picture
    services::GetCommunicator().m_nEditOp = kEditRotate;
    Drive({Down(160, 120), Move(170, 120)});
    ASSERT_NE(view.GetPivotFrame(), nullptr);
    // Without simple display there is no proxy; the scene itself is drawn turned under the pivot.
    EXPECT_EQ(view.GetProxyFrame(), nullptr);
    view.Redraw();
    const int grayTurned = CountColour(picture, all, 0x606060);
    EXPECT_LT(grayTurned, 320 * 240);
    view.HandleMouse(Up(170, 120));
    view.Redraw();
    // After the release the picture is back to the same gray count as at rest.
    EXPECT_EQ(CountColour(picture, all, 0x606060), grayAtRest);
}

// Steps recorded in one scene name frames ("frm-_root", the scene frame) that every scene has
// again: a scene that replaces it must start with none, or undo moves the new character to
// where the old one stood.
TEST_F(ViewDemo, ANewSceneAnOpenedOneAndAnotherCharacterStartWithoutUndoSteps) {
    // The process id keeps concurrent runs from writing the same temporary file.
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("corvina-undo-" + std::to_string(::getpid()) + ".cvn");
    struct Case {
        const char* what;
        std::function<void()> replace;
    };
    const Case cases[] = {
        {"new scene",
         [&] {
             doc.OnNewDocument();
             doc.InitCharacterItem();
         }},
        {"scene opened", [&] { ASSERT_TRUE(doc.OnOpenDocument(file)); }},
        {"another character",
         [&] {
             tree.Select(doc.GetOutline().CharacterItem());
             // One Ok answers the question the character load asks while edits are on the list.
             ports.messageBox.Script({ui::MsgAnswer::Ok});  // the question about the edits
             doc.OpenCollectionFile("CHIBI\\chibi.OBJ", text::Utf8ToSjis("ちび"));
         }},
    };
    view.OnInitDialog({640, 480});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.Select(doc.GetOutline().CharacterItem());
        // From the second case on the scene holds edits, so the load may ask; an Ok is scripted
        // for it.
        ports.messageBox.Script({ui::MsgAnswer::Ok});
        doc.OpenCollectionFile("STD\\std.OBJ", text::Utf8ToSjis("標準体型"));
        tree.Select(doc.GetOutline().CharacterItem());
        Drag(kEditMove, kAxisX, 40, 0);
        Drag(kEditMove, kAxisY, 0, 30);
        // Two drags of the character, one step each, saved along with the scene before it is
        // replaced.
        ASSERT_EQ(view.GetUndoList().Size(), 2u);
        ASSERT_TRUE(scene::SceneFile::Save(doc, file));

        c.replace();
        EXPECT_TRUE(view.GetUndoList().Empty());
        tree.Select(doc.GetOutline().CharacterItem());
        // The undo entry of the menu must be disabled, in step with the empty list.
        const std::optional<ContextMenu> menu = view.HandleMouse({MouseAction::RightUp, {5, 5}});
        ASSERT_TRUE(menu);
        EXPECT_FALSE(menu->Find(kCmdUndo)->enabled);
        const rm::Matrix character = doc.m_lpfCharacter->GetWorldMatrix();
        view.OnCommand(kCmdUndo);
        // An undo on the empty list must leave the new character where it stands.
        EXPECT_EQ(doc.m_lpfCharacter->GetWorldMatrix(), character);
    }
    // Removes the temporary file that the cases saved and opened.
    std::filesystem::remove(file);
}

// A command that comes while the button is held (Ctrl+S, a menu's key) ends the drag first,
// as the release would: a look at the scene turned puts it back, and what the file gets is
// the scene as it stands without the look; a drag of a part keeps its move and its step.
TEST_F(ViewDemo, EndingADragMidwayIsTheReleaseWhereTheMouseLastWas) {
    LoadCharacter();
    view.OnInitDialog({640, 480});
    scene::CPartObject* ball = AddBall();
    const scene::OutlineId ballItem = tree.Selected();
    struct Case {
        const char* what;
        scene::OutlineId selected;
        bool keepsTheMove;
    };
    const Case cases[] = {
        {"a look at the whole scene", 0, false},
        {"a prop moved", ballItem, true},
    };
    // The rotate op for both cases: a turned look at the scene, and a turned prop.
    services::GetCommunicator().m_nEditOp = kEditRotate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.Select(c.selected);
        rm::Frame* target = c.selected ? ball->GetModel() : doc.m_lpfScene.Get();
        const rm::Matrix world = target->GetWorldMatrix();
        // The scene's encoding before the drag, to compare with after a look that should save
        // nothing.
        const std::vector<uint8_t> file = scene::SceneFile::Encode(doc);
        const size_t steps = view.GetUndoList().Size();
        const uint64_t edits = view.GetEditCount();
        // The press and moves leave the button held and the drag open.
        Drive({Down(300, 200), Move(330, 210), Move(360, 230)});
        ASSERT_GT(MaxDifference(target->GetWorldMatrix(), world), 1e-3f);
        const rm::Matrix moved = target->GetWorldMatrix();
        ports.notices.notices.clear();

        // EndDrag acts as a release at the last mouse position, (360,230).
        view.EndDrag();
        EXPECT_FALSE(view.IsDragging());
        EXPECT_FALSE(view.IsButtonDown());
        EXPECT_EQ(view.GetPivotFrame(), nullptr);
        EXPECT_EQ(view.GetProxyFrame(), nullptr);
        EXPECT_EQ(Posted(ui::Notice::Kind::SceneChanged), 1u);
        // A look records no step and no edit; a prop's turn records one of each.
        EXPECT_EQ(view.GetUndoList().Size(), steps + (c.keepsTheMove ? 1 : 0));
        EXPECT_EQ(view.GetEditCount(), edits + (c.keepsTheMove ? 1 : 0));
        if (c.keepsTheMove) {
            EXPECT_LT(MaxDifference(target->GetWorldMatrix(), moved), 1e-6f);
        } else {
            EXPECT_EQ(target->GetParent(), doc.m_lpfRoot.Get());
            EXPECT_LT(MaxDifference(target->GetWorldMatrix(), world), 1e-5f);
            // The encoding matches byte-for-byte, so the look left no trace in what would be
            // saved.
            EXPECT_EQ(scene::SceneFile::Encode(doc), file);
        }
        // The button still held moves nothing more, and its release is no second one.
        const rm::Matrix ended = target->GetWorldMatrix();
        ports.notices.notices.clear();
        // These events come after the drag ended: they move nothing and post nothing.
        Drive({Move(380, 250), Up(380, 250)});
        EXPECT_EQ(target->GetWorldMatrix(), ended);
        EXPECT_EQ(Posted(ui::Notice::Kind::SceneChanged), 0u);
        EXPECT_EQ(view.GetUndoList().Size(), steps + (c.keepsTheMove ? 1 : 0));
        // Nothing under way: nothing to end.
        view.EndDrag();
        EXPECT_EQ(Posted(ui::Notice::Kind::SceneChanged), 0u);
    }
}

}  // namespace
}  // namespace corvina::view3d
