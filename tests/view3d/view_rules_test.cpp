// The 3D view's rules that need no scene: layout of the viewports, edit commands, the drag
// maths, the undo list and the context menu.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/rm/retained_mode.h"
#include "platform/rm/viewport.h"
#include "platform/text/sjis.h"
#include "view3d/context_menu.h"
#include "view3d/drag.h"
#include "view3d/undo.h"
#include "view3d/view_layout.h"

namespace corvina::view3d {
namespace {

// One row of the layout table: the client size and settings given to LayoutViewports, whether a
// layout should be built at all, and what it should hold; the picture area is compared only in
// rows that expect a mask.
struct LayoutCase {
    const char* what;
    int width, height;
    // Read from the rows, the three values are the mask (any non-zero value turns it on), the
    // editing use (only exactly 1 counts) and whether a path is set.
    ViewSettings settings;
    bool builds;
    // Compared as left, top, right and bottom: the 800 x 400 rows expect 533 wide running from 133
    // to 666.
    dd::Rect main;
    bool hasMask;
    bool loadsBackground;
};

// The 4:3 area keeps the shorter side whole and centres the other. For 800 x 400, 400 * 4 / 3 =
// 533.33 gives 533 wide, and (800 - 533) / 2 = 133.5 truncates to a left of 133, so the right is
// 666. For 400 x 800, 400 * 3 / 4 = 300 high and (800 - 300) / 2 = 250 on top. For 801 wide the
// width stays 533 and the margin becomes 134. Below 64 on either side nothing is built.
const LayoutCase kLayoutCases[] = {
    {"wide, mask on: 533 x 400 at left 133", 800, 400, {1, 0, false}, true, {133, 0, 666, 400}, true, false},
    {"tall, mask on: 400 x 300 at top 250", 400, 800, {1, 0, false}, true, {0, 250, 400, 550}, true, false},
    {"exactly 4:3: the whole client area", 640, 480, {1, 0, false}, true, {0, 0, 640, 480}, true, false},
    {"mask off: the whole client area", 800, 400, {0, 0, false}, true, {0, 0, 800, 400}, false, false},
    {"mask off never loads the background", 800, 400, {0, 1, true}, true, {0, 0, 800, 400}, false, false},
    {"mask on, a path, editing use off: gray", 800, 400, {1, 0, true}, true, {133, 0, 666, 400}, true, false},
    {"mask on, a path, editing use on", 800, 400, {1, 1, true}, true, {133, 0, 666, 400}, true, true},
    {"mask on, editing use on, no path", 800, 400, {1, 1, false}, true, {133, 0, 666, 400}, true, false},
    {"editing use must be exactly 1", 800, 400, {1, 2, true}, true, {133, 0, 666, 400}, true, false},
    {"any non-zero mask shows the area", 800, 400, {5, 0, false}, true, {133, 0, 666, 400}, true, false},
    {"64 x 64 is built", 64, 64, {0, 0, false}, true, {0, 0, 64, 64}, false, false},
    {"63 wide is not", 63, 480, {0, 0, false}, false, {}, false, false},
    {"63 high is not", 640, 63, {1, 0, false}, false, {}, false, false},
    {"odd margins truncate", 801, 400, {1, 0, false}, true, {134, 0, 667, 400}, true, false},
};

TEST(ViewLayout, PictureAreaAndViewports) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.what);
        // An empty optional stands for no layout, which is how the 63-pixel rows are told apart
        // from the rest.
        const std::optional<ViewportLayout> layout = LayoutViewports(c.width, c.height, c.settings);
        ASSERT_EQ(layout.has_value(), c.builds);
        if (!layout) continue;
        EXPECT_EQ(layout->main, c.main);
        EXPECT_EQ(layout->mask.has_value(), c.hasMask);
        if (layout->mask) {
            // With the mask on, the mask viewport covers the whole client area and the main
            // viewport is the centred picture area.
            EXPECT_EQ(*layout->mask, (dd::Rect{0, 0, c.width, c.height}));
            EXPECT_EQ(layout->pictureArea, c.main);
        }
        EXPECT_EQ(layout->loadsBackground, c.loadsBackground);
    }
}

// Only the move, zoom and rotate commands map to an operation and an axis; any other command id
// gives no edit state.
TEST(EditCommands, SetOperationAndAxis) {
    EXPECT_EQ(EditStateOfCommand(kCmdPlaneMove), (EditState{kEditMove, kAxisFree}));
    EXPECT_EQ(EditStateOfCommand(kCmdZMove), (EditState{kEditMove, kAxisZ}));
    EXPECT_EQ(EditStateOfCommand(kCmdRotate), (EditState{kEditRotate, kAxisFree}));
    EXPECT_EQ(EditStateOfCommand(kCmdCentre), std::nullopt);
    EXPECT_EQ(EditStateOfCommand(32778), std::nullopt);  // the main frame's axis buttons
}

TEST(DragMaths, DepthLimits) {
    const DepthLimits limits;  // 15 and 100
    EXPECT_EQ(LimitDepth(10.0f, limits), 15.0f);
    EXPECT_EQ(LimitDepth(150.0f, limits), 100.0f);
    EXPECT_EQ(LimitDepth(40.0f, limits), 40.0f);
    // Crossed limits: raised to the near one, then lowered to the far one.
    EXPECT_EQ(LimitDepth(10.0f, {50.0f, 20.0f}), 20.0f);
}

// A camera at the origin looking along +z through a 640 x 480 viewport.
class ViewportFixture : public ::testing::Test {
protected:
    // The members are built in declaration order, which these lines depend on. The camera is a
    // child of the root, and the viewport needs both the device and the camera, so each line uses
    // only the objects made above it.
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    Ref<rm::Frame> root = rmObject->CreateFrame(nullptr);
    Ref<rm::Frame> camera = rmObject->CreateFrame(root);
    Ref<rm::Device> device = rmObject->CreateDeviceForWindow(640, 480);
    Ref<rm::Viewport> viewport = rmObject->CreateViewport(device, camera, 0, 0, 640, 480);
};

TEST_F(ViewportFixture, MovesFollowTheMouseAlongTheLockedAxis) {
    // The point sits at depth 50, so in the Z rows only z changes and it can be checked alone.
    const rm::Vector p{2, -3, 50};
    const DepthLimits limits;
    struct Case {
        const char* what;
        int axis, dx, dy;
        const DepthLimits* limits;
        bool xMoves, yMoves;
        float z;
    };
    // In the Z rows the depth changes by an eighth of dx + dy. For 12 and 4 that is 16 / 8 = 2,
    // giving 52. For -400 it is -50, giving 0, or 15 with the limits. For 300 and 200 it is 500 /
    // 8 = 62.5, giving 112.5, or 100 with the limits.
    const Case cases[] = {
        {"X only", kAxisX, 12, 7, nullptr, true, false, 50},
        {"Y only", kAxisY, 12, 7, nullptr, false, true, 50},
        {"free", kAxisFree, 12, 7, nullptr, true, true, 50},
        {"Z: an eighth per pixel of both", kAxisZ, 12, 4, nullptr, false, false, 52},
        {"Z towards the camera, no limits", kAxisZ, -400, 0, nullptr, false, false, 0},
        {"Z towards the camera stops at the near limit", kAxisZ, -400, 0, &limits, false, false, 15},
        {"Z away stops at the far limit", kAxisZ, 300, 200, &limits, false, false, 100},
        {"Z away without limits", kAxisZ, 300, 200, nullptr, false, false, 112.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null limits pointer leaves the depth unbounded; every row expects some position back.
        const std::optional<rm::Vector> moved = MovedPosition(*viewport, p, c.dx, c.dy, c.axis, c.limits);
        ASSERT_TRUE(moved);
        // A coordinate counts as moved only past 1e-3, so rounding noise on a locked axis is not
        // read as movement.
        EXPECT_EQ(std::abs(moved->x - p.x) > 1e-3f, c.xMoves);
        EXPECT_EQ(std::abs(moved->y - p.y) > 1e-3f, c.yMoves);
        EXPECT_NEAR(moved->z, c.z, 1e-4f);
        // On the screen the point follows the mouse by whole pixels; y grows downwards.
        if (c.axis != kAxisZ) {
            // Transform gives homogeneous screen coordinates, so x and y are divided by w before
            // the before and after positions are compared in pixels.
            rm::Vector4 before, after;
            ASSERT_TRUE(viewport->Transform(&before, p));
            ASSERT_TRUE(viewport->Transform(&after, *moved));
            EXPECT_NEAR(after.x / after.w - before.x / before.w, c.xMoves ? c.dx : 0, 1e-2f);
            EXPECT_NEAR(after.y / after.w - before.y / before.w, c.yMoves ? c.dy : 0, 1e-2f);
        }
    }
}

// The rows expect these rules. A locked X turns about the vertical with sign opposite to dx, and a
// locked Y turns about the horizontal with sign opposite to dy. A locked Z turns about the view
// axis by the sign of dx - dy, so 5 and 5 cancel. Free turns about the normalised (-dy, -dx, 0).
TEST(DragMaths, TurnsForMouseMovements) {
    struct Case {
        const char* what;
        int dx, dy, axis;
        bool turns;
        rm::Vector axisVector;
    };
    // Free row worked through: for 30 and -40 the length is 50, and (40, -30) / 50 = (0.8, -0.6,
    // 0). A zero move gives no turn at all, rather than a zero axis.
    const Case cases[] = {
        {"X only, vertical move: nothing", 0, 9, kAxisX, false, {}},
        {"Y only, horizontal move: nothing", 9, 0, kAxisY, false, {}},
        {"free, no move: nothing", 0, 0, kAxisFree, false, {}},
        {"Z: right and up cancel", 5, 5, kAxisZ, false, {}},
        {"X only: about the vertical", 10, 4, kAxisX, true, {0, -1, 0}},
        {"X only, leftwards", -10, 4, kAxisX, true, {0, 1, 0}},
        {"Y only: about the horizontal", 3, -10, kAxisY, true, {1, 0, 0}},
        {"Z: about the view axis", 10, 0, kAxisZ, true, {0, 0, 1}},
        {"Z, the other way", 0, 10, kAxisZ, true, {0, 0, -1}},
        {"free: perpendicular to the move", 30, -40, kAxisFree, true, {0.8f, -0.6f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Turn> turn = TurnForDrag(c.dx, c.dy, c.axis);
        ASSERT_EQ(turn.has_value(), c.turns);
        if (!turn) continue;
        EXPECT_NEAR(turn->axis.x, c.axisVector.x, 1e-6f);
        EXPECT_NEAR(turn->axis.y, c.axisVector.y, 1e-6f);
        EXPECT_NEAR(turn->axis.z, c.axisVector.z, 1e-6f);
    }
    // 50 pixels: rate 1/sqrt(2), half of it in one step.
    EXPECT_NEAR(TurnForDrag(50, 0, kAxisX)->radians, 0.5f / std::sqrt(2.0f), 1e-6f);
}

// The frame starts at +z facing and is turned 0.3 radians about y. Its direction's z component
// becomes cos 0.3, its up stays on y, and its position is left where it was.
TEST_F(ViewportFixture, TurnsAboutTheFramesOwnOrigin) {
    Ref<rm::Frame> frame = rmObject->CreateFrame(root);
    frame->SetPosition(nullptr, {1, 2, 30});
    ApplyTurn(*frame, camera.Get(), {{0, 1, 0}, 0.3f});
    EXPECT_EQ(frame->GetPosition(nullptr), (rm::Vector{1, 2, 30}));
    const rm::Orientation o = frame->GetOrientation(nullptr);
    EXPECT_NEAR(std::acos(o.dir.z), 0.3f, 1e-5f);
    EXPECT_NEAR(o.up.y, 1.0f, 1e-6f);
    // The turning rate does not stay: a later Move turns nothing.
    root->Move(1.0f);
    EXPECT_NEAR(std::acos(frame->GetOrientation(nullptr).dir.z), 0.3f, 1e-5f);
}

// 65 snapshots go in, one more than kMaxUndoSnapshots. The oldest, with x of 0, is dropped, and
// the list runs newest first.
TEST(UndoList, KeepsTheNewest64) {
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    Ref<rm::Frame> frame = rmObject->CreateFrame(nullptr);
    frame->SetName("F@0001");
    UndoList list;
    for (int i = 0; i < 65; ++i) {
        frame->SetPosition(nullptr, {static_cast<float>(i), 0, 0});
        list.Take(*frame);
        list.Commit();
    }
    ASSERT_EQ(list.Size(), kMaxUndoSnapshots);
    EXPECT_EQ(list.Snapshots().front().position.x, 64.0f);
    EXPECT_EQ(list.Snapshots().back().position.x, 1.0f);  // the 0th is gone
    int undone = 0;
    while (list.UndoLast(*rmObject)) ++undone;
    // Each UndoLast consumes one step until the list is empty. After all 64 the frame is left at
    // the oldest kept position, x = 1.
    EXPECT_EQ(undone, 64);
    EXPECT_EQ(frame->GetPosition(nullptr).x, 1.0f);
}

// Take only stages a snapshot and Commit moves it into the list. A Commit with nothing staged adds
// nothing, and a second Take before Commit overwrites the first.
TEST(UndoList, PendingCommitsOnceAndForgetDropsByName) {
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    Ref<rm::Frame> a = rmObject->CreateFrame(nullptr);
    Ref<rm::Frame> b = rmObject->CreateFrame(nullptr);
    a->SetName("A@0001");
    b->SetName("B@0002");
    UndoList list;
    list.Commit();  // nothing pending
    EXPECT_TRUE(list.Empty());
    list.Take(*a);
    list.Take(*b);  // replaces the pending one
    list.Commit();
    // Already committed, so this Commit finds nothing staged and the size stays 1.
    list.Commit();
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.Snapshots().front().name, "B@0002");
    list.Take(*a);
    list.Commit();
    list.Take(*b);
    list.Commit();
    // Forget removes every step whose frame has this name and leaves the other frames' steps in
    // place.
    list.Forget("B@0002");
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list.Snapshots().front().name, "A@0001");
}

// A step that gave a part another model brings the old one back onto the part wearing the
// new model frame: once that frame is forgotten (its part got a model from elsewhere, or
// went), the step has nothing to bring back, and goes as a step of that frame would.
TEST(UndoList, ForgetAlsoDropsWhatWouldBringAModelBackInPlaceOfTheFrame) {
    // Builds a snapshot. A model path is set only when the snapshot names a frame that replaced
    // it, which marks the step as one that would bring a model back.
    const auto snapshot = [](const char* name, const char* replacedBy = "") {
        UndoSnapshot s;
        s.name = name;
        s.replacedBy = replacedBy;
        if (*replacedBy) s.modelPath = "ARM\\arm.x";
        return s;
    };
    struct Case {
        const char* what;
        UndoSnapshot step;
        std::vector<std::string> left;  // the frames of the step still there, the step's own first
    };
    UndoSnapshot several = snapshot("BODY@0003");
    several.more = {snapshot("ARM@0001", "ARM@0002"), snapshot("HAND@0004")};
    UndoSnapshot headed = snapshot("ARM@0001", "ARM@0002");
    headed.more = {snapshot("HAND@0004")};
    // Forgetting ARM@0002 removes the snapshot it replaced, ARM@0001, wherever it sits. A step
    // left with no frame is dropped whole. When the step's own frame goes, the first of its others
    // takes its place. LEG's step does not name ARM@0002, so it stays.
    const Case cases[] = {
        {"the step's own frame", snapshot("ARM@0001", "ARM@0002"), {}},
        {"one of the step's frames", several, {"BODY@0003", "HAND@0004"}},
        {"the step's own frame with others", headed, {"HAND@0004"}},
        {"another model frame", snapshot("LEG@0005", "LEG@0006"), {"LEG@0005"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UndoList list;
        // Push puts a ready-made step straight into the list, with no Take and Commit.
        list.Push(c.step);
        list.Forget("ARM@0002");
        std::vector<std::string> left;
        for (const UndoSnapshot& s : list.Snapshots()) {
            left.push_back(s.name);
            for (const UndoSnapshot& o : s.more) left.push_back(o.name);
        }
        EXPECT_EQ(left, c.left);
    }
}

TEST(UndoList, AFrameDeletedSinceChangesNothingButTheStepIsUsed) {
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    Ref<rm::Frame> kept = rmObject->CreateFrame(nullptr);
    kept->SetName("KEPT@0001");
    UndoList list;
    list.Take(*kept);
    list.Commit();
    {
        // This frame is released when the block ends, so its step names a frame that no longer
        // exists.
        Ref<rm::Frame> gone = rmObject->CreateFrame(nullptr);
        gone->SetName("GONE@0002");
        list.Take(*gone);
        list.Commit();
    }
    Ref<rm::Light> light;
    {
        // Its name now belongs to a light, which is no frame.
        Ref<rm::Frame> replaced = rmObject->CreateFrame(nullptr);
        replaced->SetName("LAMP@0003");
        list.Take(*replaced);
        list.Commit();
    }
    // The light takes the name of the frame whose step is still in the list. Undo has to skip it
    // because it is not a frame.
    light = rmObject->CreateLight(rm::LightType::Ambient, 1, 1, 1);
    light->SetName("LAMP@0003");
    // Moved after its snapshot, so only its own step can bring it back to the origin.
    kept->SetPosition(nullptr, {5, 5, 5});
    EXPECT_TRUE(list.UndoLast(*rmObject));  // LAMP
    EXPECT_TRUE(list.UndoLast(*rmObject));  // GONE
    // The LAMP and GONE steps were used up without restoring anything, and kept's own step is the
    // only one left.
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_EQ(kept->GetPosition(nullptr), (rm::Vector{5, 5, 5}));
    EXPECT_TRUE(list.UndoLast(*rmObject));
    EXPECT_EQ(kept->GetPosition(nullptr), (rm::Vector{0, 0, 0}));
    // Nothing is left, so UndoLast reports false.
    EXPECT_FALSE(list.UndoLast(*rmObject));
}

TEST(ContextMenu, ItemsAndTheirRules) {
    struct Case {
        ContextMenuState state;
        bool deleteEnabled, undoEnabled;
    };
    // The rows expect Delete to follow the state's second value and Undo to be enabled only when
    // the first value is false.
    const Case cases[] = {
        {{true, false}, false, false},
        {{false, false}, false, true},
        {{true, true}, true, false},
        {{false, true}, true, true},
    };
    for (const Case& c : cases) {
        const ContextMenu menu = BuildContextMenu(c.state);
        std::vector<int> commands;
        // Items whose command is 0 are left out, so only the commands' order is compared.
        for (const MenuItem& item : menu.items)
            if (item.command != 0) commands.push_back(item.command);
        EXPECT_EQ(commands, (std::vector<int>{kCmdPlaneMove, kCmdZMove, kCmdRotate, kCmdSelectCamera, kCmdCentre,
                                              kCmdDelete, kCmdUndo}));
        // These five commands stay enabled in every state.
        for (int always : {kCmdPlaneMove, kCmdZMove, kCmdRotate, kCmdSelectCamera, kCmdCentre})
            EXPECT_TRUE(menu.Find(always)->enabled) << always;
        EXPECT_EQ(menu.Find(kCmdDelete)->enabled, c.deleteEnabled);
        EXPECT_EQ(menu.Find(kCmdUndo)->enabled, c.undoEnabled);
    }
    const ContextMenu menu = BuildContextMenu({});
    // Each item's text is stored as Shift JIS and converted to UTF-8 before it is compared.
    EXPECT_EQ(text::SjisToUtf8(menu.Find(kCmdPlaneMove)->text.Sjis()), "平面移動");
    EXPECT_EQ(text::SjisToUtf8(menu.Find(kCmdZMove)->text.Sjis()), "ズーム");
    EXPECT_EQ(text::SjisToUtf8(menu.Find(kCmdRotate)->text.Sjis()), "回転");
    EXPECT_EQ(text::SjisToUtf8(menu.Find(kCmdSelectCamera)->text.Sjis()), "カメラを選択");
    EXPECT_EQ(text::SjisToUtf8(menu.Find(kCmdCentre)->text.Sjis()), "センタリング");
    EXPECT_EQ(text::SjisToUtf8(menu.Find(kCmdDelete)->text.Sjis()), "削除");
    EXPECT_EQ(text::SjisToUtf8(menu.Find(kCmdUndo)->text.Sjis()), "取り消し");
}

}  // namespace
}  // namespace corvina::view3d
