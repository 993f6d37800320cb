// Posing the demo character at its joints through the 3D view, driven by mouse structs:
// joint drags under each axis lock, Ctrl for one drag, the pose commands and their undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/rm/retained_mode.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "scene/collection.h"
#include "scene/main_doc.h"
#include "scene/pose.h"
#include "services/communicator.h"
#include "support/demo_scene.h"
#include "view3d/view3d_dlg.h"

namespace corvina::view3d {
namespace {

const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

// A point of the 640 x 480 view the figure does not cover.
constexpr MousePoint kOff{60, 60};

MouseEvent Down(int x, int y, bool control = false) { return {MouseAction::LeftDown, {x, y}, control}; }
MouseEvent Move(int x, int y) { return {MouseAction::Move, {x, y}}; }
MouseEvent Up(int x, int y) { return {MouseAction::LeftUp, {x, y}}; }

float MaxDifference(const rm::Matrix& a, const rm::Matrix& b) {
    float d = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.m[r][c] - b.m[r][c]));
    return d;
}

// `w` reflected across the plane x = 0 of `character` (a direction: the plane's offset plays no part).
rm::Vector ReflectDirection(rm::Vector w, const rm::Frame& character) {
    const rm::Vector n = Normalize(character.GetWorldMatrix().Row(0));
    return w - n * (2 * Dot(w, n));
}
rm::Vector ReflectPoint(rm::Vector p, const rm::Frame& character) {
    const rm::Vector origin = character.GetWorldMatrix().Position();
    return origin + ReflectDirection(p - origin, character);
}

class JointPose : public ::testing::Test {
protected:
    void SetUp() override {
        services::CCommunicator& c = services.emplace(kBase).Comm();
        c.m_nEditOp = kEditMove;
        c.m_nAxisLock = kAxisFree;
        c.WriteSettingInt("view", "joint", 0);
        corvina::testing::StartDemoScene(c, rmObject.Get(), ports, doc);
        // The 3D view's window forwards the document's requests to its core.
        ports.requests.onRequest = [this](const ui::WindowRequest& r) {
            if (r.kind == ui::WindowRequest::Kind::ForgetUndoSnapshots) view.ForgetUndoSnapshots(r.frame);
            if (r.kind == ui::WindowRequest::Kind::ClearUndoList) view.ClearUndoList();
        };
        tree.Select(doc.GetOutline().CharacterItem());
        doc.OpenCollectionFile("STD\\std.OBJ", text::Utf8ToSjis("標準体型"));
        ASSERT_TRUE(ports.messageBox.shown.empty());
        // A prop on the option frame: it must stay where it is through every pose.
        tree.Select(doc.GetOutline().OptionItem());
        doc.OpenCollectionFile("OPTION\\ball.x", text::Utf8ToSjis("ボール"));
        ASSERT_TRUE(ports.messageBox.shown.empty());
        view.OnInitDialog({640, 480});
    }
    void TearDown() override { corvina::testing::EndDemoScene(services, doc); }

    scene::CPartObject* Part(const char* label) {
        const scene::OutlineId item = doc.FindItemByLabel(text::Utf8ToSjis(label));
        EXPECT_NE(item, 0u) << label;
        return doc.FindPartForItem(item);
    }
    scene::CPartObject* Select(const char* label) {
        tree.Select(doc.FindItemByLabel(text::Utf8ToSjis(label)));
        return Part(label);
    }
    void SetJointMode(bool on) { services::GetCommunicator().WriteSettingInt("view", "joint", on ? 1 : 0); }
    void Drag(int op, int axis, int dx, int dy, bool control = false) {
        services::CCommunicator& c = services::GetCommunicator();
        c.m_nEditOp = op;
        c.m_nAxisLock = axis;
        // Pressed off the figure: the selected part turns (a press on a body part would pick it).
        for (const MouseEvent& e : {Down(kOff.x, kOff.y, control), Move(kOff.x + dx / 2, kOff.y + dy / 2),
                                    Move(kOff.x + dx, kOff.y + dy), Up(kOff.x + dx, kOff.y + dy)})
            view.HandleMouse(e);
    }
    // Every frame that must not move unless it hangs below the turned part.
    std::map<std::string, rm::Matrix> WorldOfEverything() {
        std::map<std::string, rm::Matrix> out;
        for (scene::CPartObject* p : doc.m_allParts)
            if (p->GetModel()) out[p->m_strPath] = p->GetModel()->GetWorldMatrix();
        out["character root"] = doc.m_lpfCharacter->GetWorldMatrix();
        out["option frame"] = doc.m_lpfOption->GetWorldMatrix();
        out["scene frame"] = doc.m_lpfScene->GetWorldMatrix();
        return out;
    }
    std::map<std::string, rm::Matrix> PlacementOfEverything() {
        std::map<std::string, rm::Matrix> out;
        for (scene::CPartObject* p : doc.m_allParts)
            if (p->GetModel()) out[p->m_strPath] = p->GetModel()->GetTransform();
        return out;
    }
    static bool Below(const scene::CPartObject* part, const scene::CPartObject* top) {
        for (; part; part = part->m_pParent)
            if (part == top) return true;
        return false;
    }

    std::optional<corvina::testing::DemoServices> services;
    ui::MemoryPorts ports;
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    scene::CMainDoc doc;
    scene::Outline& tree = doc.GetOutline();
    C3DViewDlg view;
};

TEST_F(JointPose, AJointDragTurnsOnlyThePartAndWhatHangsBelowItUnderEachAxisLock) {
    SetJointMode(true);
    // The axis lock on its own: the elbow's range would hold the forearm to its hinge.
    services::GetCommunicator().WriteSettingInt("view", "limits", 0);
    struct Case {
        const char* what;
        int op, axis, dx, dy;
    };
    // The operation plays no part: a joint only turns.
    const Case cases[] = {
        {"free, move", kEditMove, kAxisFree, 30, 20},  {"X only", kEditRotate, kAxisX, 30, 20},
        {"Y only", kEditMove, kAxisY, 30, 20},         {"Z only", kEditRotate, kAxisZ, 30, 20},
        {"free, rotate", kEditRotate, kAxisFree, -25, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene::CPartObject* forearm = Select("左前腕");
        ASSERT_NE(forearm, nullptr);
        scene::CPartObject* hand = Part("左手");
        ASSERT_EQ(hand->m_pParent, forearm);
        const std::map<std::string, rm::Matrix> before = WorldOfEverything();
        const rm::Matrix handOnForearm = hand->GetModel()->GetTransform();
        const rm::Vector joint = forearm->GetModel()->GetWorldMatrix().Position();
        const size_t steps = view.GetUndoList().Size();

        Drag(c.op, c.axis, c.dx, c.dy);
        EXPECT_EQ(view.GetUndoList().Size(), steps + 1);
        const std::map<std::string, rm::Matrix> after = WorldOfEverything();
        for (const auto& [name, world] : before) {
            SCOPED_TRACE(name);
            const scene::CPartObject* part = doc.FindPartByPath(name);
            const bool follows = part && Below(part, forearm);
            EXPECT_EQ(MaxDifference(after.at(name), world) > 1e-3f, follows);
        }
        // Turned about its joint: the origin stays, the hand keeps its hold on the forearm.
        EXPECT_LT(Modulus(forearm->GetModel()->GetWorldMatrix().Position() - joint), 1e-4f);
        EXPECT_LT(MaxDifference(hand->GetModel()->GetTransform(), handOnForearm), 1e-6f);
        // The axis lock holds in the camera's view: X only turns about the screen's vertical
        // axis, Y only about its horizontal one, Z only about the line of sight.
        const rm::Vector dirBefore = Normalize(before.at(forearm->m_strPath).Row(2));
        const rm::Vector dirAfter = Normalize(after.at(forearm->m_strPath).Row(2));
        const rm::Vector upBefore = Normalize(before.at(forearm->m_strPath).Row(1));
        const rm::Vector upAfter = Normalize(after.at(forearm->m_strPath).Row(1));
        auto keeps = [&](int axis) {  // the component along a camera axis stays for both vectors
            auto comp = [axis](rm::Vector v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
            return std::abs(comp(dirAfter) - comp(dirBefore)) < 1e-4f && std::abs(comp(upAfter) - comp(upBefore)) < 1e-4f;
        };
        if (c.axis != kAxisFree) {
            EXPECT_TRUE(keeps(c.axis == kAxisX ? 1 : c.axis == kAxisY ? 0 : 2));
        }

        view.OnCommand(kCmdUndo);
        for (const auto& [name, world] : before) EXPECT_LT(MaxDifference(WorldOfEverything().at(name), world), 1e-5f) << name;
    }
}

TEST_F(JointPose, CtrlTurnsAJointForOneDragAndJointModeOffKeepsTheWholeCharacterDrag) {
    scene::CPartObject* forearm = Select("左前腕");
    const rm::Matrix character = doc.m_lpfCharacter->GetWorldMatrix();
    const rm::Matrix placed = forearm->GetModel()->GetTransform();

    Drag(kEditMove, kAxisFree, 30, 20, /*control=*/true);
    EXPECT_LT(MaxDifference(doc.m_lpfCharacter->GetWorldMatrix(), character), 1e-6f);
    EXPECT_GT(MaxDifference(forearm->GetModel()->GetTransform(), placed), 1e-2f);
    EXPECT_FALSE(view.IsJointDrag());

    // The next drag without Ctrl moves the whole character, as it always has.
    const rm::Matrix turned = forearm->GetModel()->GetTransform();
    Drag(kEditMove, kAxisFree, 30, 20);
    EXPECT_GT(MaxDifference(doc.m_lpfCharacter->GetWorldMatrix(), character), 1e-2f);
    EXPECT_EQ(forearm->GetModel()->GetTransform(), turned);
    ASSERT_EQ(view.GetUndoList().Size(), 2u);
    EXPECT_EQ(view.GetUndoList().Snapshots()[0].name, doc.m_lpfCharacter->GetName());
    EXPECT_EQ(view.GetUndoList().Snapshots()[1].name, forearm->GetModel()->GetName());
    view.OnCommand(kCmdUndo);
    view.OnCommand(kCmdUndo);
    EXPECT_LT(MaxDifference(forearm->GetModel()->GetTransform(), placed), 1e-5f);
    EXPECT_LT(MaxDifference(doc.m_lpfCharacter->GetWorldMatrix(), character), 1e-5f);
}

TEST_F(JointPose, ItemsThatAreNoBodyPartKeepTheirDragsInJointMode) {
    const scene::OutlineId ballItem = tree.FirstChild(doc.GetOutline().OptionItem());
    struct Case {
        const char* what;
        scene::OutlineId item;
    };
    const Case cases[] = {
        {"the character", doc.GetOutline().CharacterItem()},
        {"the props' item", doc.GetOutline().OptionItem()},
        {"a prop", ballItem},
        {"an accessory group", doc.FindItemByLabel(text::Utf8ToSjis("アクセサリ"))},
        {"nothing", 0},
    };
    for (bool control : {false, true}) {
        SetJointMode(!control);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (control ? " with Ctrl" : " in joint mode"));
            tree.Select(c.item);
            rm::Frame* target = doc.GetEditTarget();
            view.HandleMouse(Down(kOff.x, kOff.y, control));
            EXPECT_FALSE(view.IsJointDrag());
            EXPECT_EQ(view.GetDraggedFrame() == target, c.item != 0);  // nothing: the scene under a pivot
            view.HandleMouse(Up(kOff.x, kOff.y));
        }
    }
}

TEST_F(JointPose, PosesGoBackOneOrAllInOneUndoStep) {
    SetJointMode(true);
    const std::map<std::string, rm::Matrix> start = PlacementOfEverything();
    for (const char* label : {"左上腕", "左前腕", "右太もも", "首"}) {
        Select(label);
        Drag(kEditRotate, kAxisFree, 40, -30);
    }
    const std::map<std::string, rm::Matrix> posed = PlacementOfEverything();
    const size_t steps = view.GetUndoList().Size();
    ASSERT_EQ(steps, 4u);

    // One part: its model frame back on its link frame as first hung, the rest as posed.
    scene::CPartObject* forearm = Select("左前腕");
    const std::optional<ContextMenu> menu = view.HandleMouse({MouseAction::RightUp, {5, 5}});
    ASSERT_TRUE(menu && menu->Find(kCmdResetPose) && menu->Find(kCmdResetAllPoses) && menu->Find(kCmdMirrorPose));
    EXPECT_TRUE(menu->Find(kCmdResetPose)->enabled);
    EXPECT_TRUE(menu->Find(kCmdResetAllPoses)->enabled);
    EXPECT_TRUE(view.OnCommand(kCmdResetPose));
    EXPECT_EQ(view.GetUndoList().Size(), steps + 1);
    for (const auto& [path, placement] : PlacementOfEverything()) {
        SCOPED_TRACE(path);
        const rm::Matrix& expected = path == forearm->m_strPath ? start.at(path) : posed.at(path);
        EXPECT_LT(MaxDifference(placement, expected), 1e-5f);
    }
    const rm::Orientation o = forearm->GetModel()->GetOrientation(forearm->GetModel()->GetParent());
    EXPECT_LT(Modulus(o.dir - rm::Vector{0, 0, 1}) + Modulus(o.up - rm::Vector{0, 1, 0}), 1e-5f);

    // Everything: one step, and the prop stays where it is.
    const rm::Matrix ball = doc.m_allParts.back()->GetModel()->GetWorldMatrix();
    EXPECT_TRUE(view.OnCommand(kCmdResetAllPoses));
    EXPECT_EQ(view.GetUndoList().Size(), steps + 2);
    for (const auto& [path, placement] : PlacementOfEverything()) EXPECT_LT(MaxDifference(placement, start.at(path)), 1e-5f) << path;
    EXPECT_EQ(doc.m_allParts.back()->GetModel()->GetWorldMatrix(), ball);

    view.OnCommand(kCmdUndo);  // all of them at once
    EXPECT_EQ(view.GetUndoList().Size(), steps + 1);
    for (const auto& [path, placement] : PlacementOfEverything()) {
        const rm::Matrix& expected = path == forearm->m_strPath ? start.at(path) : posed.at(path);
        EXPECT_LT(MaxDifference(placement, expected), 1e-5f) << path;
    }
    view.OnCommand(kCmdUndo);
    for (const auto& [path, placement] : PlacementOfEverything()) EXPECT_LT(MaxDifference(placement, posed.at(path)), 1e-5f) << path;

    // Joint mode off: the menu is the one it always was.
    SetJointMode(false);
    EXPECT_FALSE(view.HandleMouse({MouseAction::RightUp, {5, 5}})->Find(kCmdResetPose));
}

TEST_F(JointPose, APoseCommandThatChangesNothingIsNoEdit) {
    SetJointMode(true);
    // The figure as it comes: every part at rest, both sides alike.
    struct Case {
        const char* what;
        const char* selected;
        int command;
    };
    const Case cases[] = {
        {"reset a part at rest", "左前腕", kCmdResetPose},
        {"reset everything at rest", "右すね", kCmdResetAllPoses},
        {"mirror onto a side that already matches", "左上腕", kCmdMirrorPose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(c.selected);
        const uint64_t edits = view.GetEditCount();
        const size_t steps = view.GetUndoList().Size();
        EXPECT_TRUE(view.OnCommand(c.command));
        EXPECT_EQ(view.GetEditCount(), edits);
        EXPECT_EQ(view.GetUndoList().Size(), steps);
    }
    // Once the part is turned, the same reset is an edit with its step.
    Select("左前腕");
    Drag(kEditRotate, kAxisFree, 40, -30);
    const uint64_t edits = view.GetEditCount();
    const size_t steps = view.GetUndoList().Size();
    EXPECT_TRUE(view.OnCommand(kCmdResetPose));
    EXPECT_EQ(view.GetEditCount(), edits + 1);
    EXPECT_EQ(view.GetUndoList().Size(), steps + 1);
}

TEST_F(JointPose, MirroringCopiesTheLimbOntoTheOtherSideReflected) {
    SetJointMode(true);
    // The reflection as such: a foot that reached keeps its turn in the world past the ankle's
    // range, which a mirror under limits would bring back.
    services::GetCommunicator().WriteSettingInt("view", "limits", 0);
    struct Case {
        const char* what;
        const char* limb;
        const char* child;
        const char* grandchild;
        const char* opposite;
        const char* oppositeChild;
        const char* oppositeGrandchild;
    };
    const Case cases[] = {
        {"left to right", "左上腕", "左前腕", "左手", "右上腕", "右前腕", "右手"},
        {"right to left", "右太もも", "右すね", "右足", "左太もも", "左すね", "左足"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The limb's end part gets another entry of its collection where the other side's
        // collection pairs with it, so the model goes across too.
        Select(c.grandchild);
        const std::optional<scene::CollectionListing> ends =
            scene::LoadCollectionForItem(doc, doc.FindItemByLabel(text::Utf8ToSjis(c.grandchild)));
        const std::optional<scene::CollectionListing> otherEnds =
            scene::LoadCollectionForItem(doc, doc.FindItemByLabel(text::Utf8ToSjis(c.oppositeGrandchild)));
        const bool paired = ends && otherEnds && ends->entries.size() == otherEnds->entries.size() && ends->entries.size() > 1;
        if (paired) doc.OpenCollectionFile(ends->entries.back().model, ends->entries.back().name);
        ASSERT_TRUE(ports.messageBox.shown.empty());
        for (const char* label : {c.limb, c.child, c.grandchild}) {
            Select(label);
            Drag(kEditRotate, kAxisFree, 35, -20);
            Drag(kEditRotate, kAxisZ, 15, 0);
        }
        // Something already posed on the other side is replaced, not added to.
        Select(c.oppositeChild);
        Drag(kEditRotate, kAxisFree, -50, 10);

        const std::map<std::string, rm::Matrix> before = WorldOfEverything();
        const std::map<std::string, std::string> models = [&] {
            std::map<std::string, std::string> m;
            for (const char* l : {c.opposite, c.oppositeChild, c.oppositeGrandchild}) m[l] = Part(l)->m_strPath;
            return m;
        }();
        const size_t steps = view.GetUndoList().Size();
        Select(c.limb);
        ASSERT_TRUE(view.HandleMouse({MouseAction::RightUp, {5, 5}})->Find(kCmdMirrorPose)->enabled);
        EXPECT_TRUE(view.OnCommand(kCmdMirrorPose));
        EXPECT_EQ(view.GetUndoList().Size(), steps + 1);
        ASSERT_TRUE(ports.messageBox.shown.empty());

        const rm::Frame& character = *doc.m_lpfCharacter;
        for (auto [from, to] : {std::pair{c.limb, c.opposite}, std::pair{c.child, c.oppositeChild},
                                std::pair{c.grandchild, c.oppositeGrandchild}}) {
            SCOPED_TRACE(to);
            const rm::Matrix source = Part(from)->GetModel()->GetWorldMatrix();
            const rm::Matrix target = Part(to)->GetModel()->GetWorldMatrix();
            EXPECT_LT(Modulus(Normalize(target.Row(2)) - ReflectDirection(Normalize(source.Row(2)), character)), 1e-4f);
            EXPECT_LT(Modulus(Normalize(target.Row(1)) - ReflectDirection(Normalize(source.Row(1)), character)), 1e-4f);
            // The figure is symmetric, so the joints themselves land on each other's reflection.
            EXPECT_LT(Modulus(target.Position() - ReflectPoint(source.Position(), character)), 1e-3f);
        }
        if (paired) {
            EXPECT_EQ(Part(c.oppositeGrandchild)->m_strPath, otherEnds->entries.back().model);
        }
        // The source side, the body and the props have not moved.
        for (const auto& [name, world] : before) {
            const scene::CPartObject* part = doc.FindPartByPath(name);
            if (part && Below(part, Part(c.opposite))) continue;
            EXPECT_LT(MaxDifference(WorldOfEverything().at(name), world), 1e-6f) << name;
        }

        // One undo: the other side's models and turns come back.
        view.OnCommand(kCmdUndo);
        EXPECT_EQ(view.GetUndoList().Size(), steps);
        for (const auto& [label, path] : models) EXPECT_EQ(Part(label.c_str())->m_strPath, path) << label;
        const std::map<std::string, rm::Matrix> undone = WorldOfEverything();
        for (const auto& [name, world] : before) EXPECT_LT(MaxDifference(undone.at(name), world), 1e-5f) << name;
        // Steps taken before the mirror still find their frames.
        const size_t left = view.GetUndoList().Size();
        view.OnCommand(kCmdUndo);
        EXPECT_GT(MaxDifference(Part(c.oppositeChild)->GetModel()->GetWorldMatrix(), before.at(models.at(c.oppositeChild))), 1e-3f);
        EXPECT_EQ(view.GetUndoList().Size(), left - 1);
        view.OnCommand(kCmdResetAllPoses);
    }
}

TEST_F(JointPose, AMiddlePartHasNoMirrorAndAMissingLabelFallsBackOnTheLinkName) {
    SetJointMode(true);
    Select("首");
    EXPECT_FALSE(view.HandleMouse({MouseAction::RightUp, {5, 5}})->Find(kCmdMirrorPose)->enabled);
    EXPECT_EQ(scene::OppositePart(doc, *Part("首")), nullptr);
    EXPECT_EQ(scene::OppositePart(doc, *Part("左前腕")), Part("右前腕"));
    // Labels that do not say the side: the link names LFARM and RFARM do.
    tree.SetLabel(doc.FindItemByLabel(text::Utf8ToSjis("左前腕")), text::Utf8ToSjis("前腕その一"));
    scene::CPartObject* right = Part("右前腕");
    tree.SetLabel(doc.FindItemByLabel(text::Utf8ToSjis("右前腕")), text::Utf8ToSjis("前腕その二"));
    scene::CPartObject* left = Part("前腕その一");
    EXPECT_EQ(scene::OppositePart(doc, *left), right);
    EXPECT_EQ(scene::OppositePart(doc, *right), left);
}

// A model applied from the collection hangs the parts below it afresh on its own frames, at
// their starting placement. Steps recorded before that for those parts would put them back
// where they stood in the world on the old model, apart from the limb: they go, and the
// steps of everything else stay.
TEST_F(JointPose, ANewModelFromTheCollectionDropsTheStepsOfWhatHangsOnIt) {
    const auto onItsFrame = [](const scene::CPartObject* part) {
        return MaxDifference(part->GetModel()->GetTransform(), rm::Matrix::Identity());
    };
    const auto hangsBelow = [](const rm::Frame* frame, const rm::Frame* top) {
        for (; frame; frame = frame->GetParent())
            if (frame == top) return true;
        return false;
    };
    scene::CPartObject* upperArm = Part("左上腕");
    scene::CPartObject* forearm = Part("左前腕");
    scene::CPartObject* hand = Part("左手");
    scene::CPartObject* otherForearm = Part("右前腕");
    const rm::Matrix character = doc.m_lpfCharacter->GetWorldMatrix();
    const rm::Matrix otherAtRest = otherForearm->GetModel()->GetTransform();

    Select("左上腕");
    Drag(kEditMove, kAxisFree, 30, 10);  // the whole character
    Select("右前腕");
    Drag(kEditMove, kAxisFree, 25, 30, /*control=*/true);
    Select("左前腕");
    Drag(kEditMove, kAxisFree, 30, 20, /*control=*/true);
    Select("左手");
    Drag(kEditMove, kAxisFree, -20, 25, /*control=*/true);
    ASSERT_EQ(view.GetUndoList().Size(), 4u);
    const rm::Matrix handOnForearm = hand->GetModel()->GetTransform();

    const std::optional<scene::CollectionListing> arms =
        scene::LoadCollectionForItem(doc, doc.FindItemByLabel(text::Utf8ToSjis("左上腕")));
    ASSERT_TRUE(arms);
    const auto raised = std::find_if(arms->entries.begin(), arms->entries.end(),
                                     [](const auto& e) { return e.name == text::Utf8ToSjis("横に上げる"); });
    ASSERT_NE(raised, arms->entries.end());
    Select("左上腕");
    doc.OpenCollectionFile(raised->model, raised->name);
    ASSERT_TRUE(ports.messageBox.shown.empty());
    ASSERT_EQ(upperArm->m_strPath, raised->model);
    EXPECT_LT(onItsFrame(forearm), 1e-6f);

    // The forearm's and the hand's steps went with the swap; the other arm's and the
    // character's are undone as before, the raised arm keeping its forearm and hand on it.
    EXPECT_EQ(view.GetUndoList().Size(), 2u);
    view.OnCommand(kCmdUndo);
    EXPECT_LT(MaxDifference(otherForearm->GetModel()->GetTransform(), otherAtRest), 1e-5f);
    view.OnCommand(kCmdUndo);
    EXPECT_LT(MaxDifference(doc.m_lpfCharacter->GetWorldMatrix(), character), 1e-5f);
    EXPECT_TRUE(view.GetUndoList().Empty());
    EXPECT_LT(onItsFrame(forearm), 1e-6f);
    EXPECT_TRUE(hangsBelow(forearm->GetModel(), upperArm->GetModel()));
    EXPECT_LT(MaxDifference(hand->GetModel()->GetTransform(), handOnForearm), 1e-6f);
}

}  // namespace
}  // namespace corvina::view3d
