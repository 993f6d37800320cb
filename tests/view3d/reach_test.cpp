// Reaching with a hand or a foot of the demo characters, solved as a chain of two bones, and
// pins that hold hands and feet in the world while the body moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/rm/retained_mode.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "demo_view_fixture.h"
#include "scene/pose.h"
#include "support/demo_scene.h"
#include "view3d/joint_limits.h"
#include "view3d/reach.h"
#include "view3d/view3d_dlg.h"

namespace corvina::view3d {
namespace {

// Tests the two-bone reach solver and the pin set on both demo characters, in a 640 by 480 view.
// Each test loads a figure into the fixture's doc, finds a limb with LimbOfEnd, and moves it in
// one of three ways: a direct Reach, pins holding while the character frame moves, or mouse drags
// routed through the view. It then checks the end position, the end's orientation, the joint
// limits and the undo list. The small helpers compare angles in degrees and matrices element by
// element, and WorldOf snapshots every part's world matrix so a drag or an undo can be compared
// with the loaded pose.
constexpr float kDeg = std::numbers::pi_v<float> / 180;

// The result is in degrees: parallel vectors give 0 and perpendicular ones 90. The clamp keeps a
// dot product rounded just past ±1 from turning acos into NaN.
float AngleBetween(rm::Vector a, rm::Vector b) {
    return std::acos(std::clamp(Dot(Normalize(a), Normalize(b)), -1.0f, 1.0f)) / kDeg;
}

// Each row names the end part passed to LimbOfEnd, plus two files that live in the same folders as
// the limb's upper and lower parts.
struct LimbCase {
    const char* end;
    const char* upperModel;  // a pose of the limb's models that puts the end somewhere else
    const char* lowerModel;
};
// Arms reach forwards and out to the side; legs step forwards and lift the knee.
const LimbCase kLimbs[] = {
    {"左手", "luarm3.x", "lfarm3.x"}, {"右手", "ruarm6.x", "rfarm2.x"},
    {"左足", "lthigh4.x", "lshin3.x"}, {"右足", "rthigh2.x", "rshin2.x"},
};
// Each pair is the base pose file and the figure name handed to Load, so every looping test runs
// once per character.
const std::pair<const char*, const char*> kCharacters[] = {{"STD\\std.OBJ", "標準体型"}, {"CHIBI\\chibi.OBJ", "ちびキャラ"}};

class Reaching : public corvina::view3d::testing::DemoView {
protected:
    void SetUp() override { StartView({640, 480}); }

    void Load(const char* basePose, const char* name) { LoadFigure(basePose, name); }
    // The part wears another model of its folder.
    void Wear(scene::CPartObject* part, const std::string& file) {
        // Keeps the current path up to and including its last backslash and appends file. If there
        // is no backslash, rfind gives npos and npos + 1 wraps to 0, so only file remains.
        const std::string path = part->m_strPath.substr(0, part->m_strPath.rfind('\\') + 1) + file;
        // The part's outline item is selected before OpenCollectionFile, and the assert then
        // checks that the newly loaded file is the one this part now wears.
        tree.Select(ItemOf(part));
        doc.OpenCollectionFile(path, "x");
        ASSERT_EQ(part->m_strPath, path);
    }
    scene::OutlineId ItemOf(const scene::CPartObject* part) { return scene::ItemOfPart(doc, part); }
    static std::string Straight(const scene::CPartObject* part) {
        // The first model of each limb folder is its straight one: lfarm.x, rthigh.x...
        std::string file = part->m_strPath.substr(part->m_strPath.rfind('\\') + 1);
        // Cuts the file name at its first digit or dot: "lfarm3.x" becomes "lfarm", then
        // "lfarm.x". A name that is already straight, such as "rthigh.x", maps to itself.
        return file.substr(0, file.find_first_of("0123456789.")) + ".x";
    }
};

// The posed models define a target the limb can reach within its ranges. The straight models are
// then restored, Reach must hit that target, and the end part must keep the turn it had.
TEST_F(Reaching, EveryLimbMeetsAReachableTargetAndItsEndKeepsItsTurn) {
    for (auto [basePose, name] : kCharacters) {
        Load(basePose, name);
        for (const LimbCase& c : kLimbs) {
            SCOPED_TRACE(std::string(name) + " " + c.end);
            const std::optional<Limb> limb = LimbOfEnd(Part(c.end));
            ASSERT_TRUE(limb);
            // Where the limb's own posed models put the end: a target it reaches within its range.
            Wear(limb->upper, c.upperModel);
            Wear(limb->lower, c.lowerModel);
            const rm::Vector target = EndPoint(*limb);
            Wear(limb->upper, Straight(limb->upper));
            Wear(limb->lower, Straight(limb->lower));
            // Without this gap the straight pose would already sit on the target, and the reach
            // would pass without moving anything.
            ASSERT_GT(Modulus(EndPoint(*limb) - target), 0.5f);
            // The turn is read with a null reference frame, both before and after the reach, so
            // the two readings are taken the same way.
            const rm::Orientation turn = limb->end->GetModel()->GetOrientation(nullptr);

            // The third argument true makes the solve respect joint limits; the later range test
            // passes false to compare.
            EXPECT_TRUE(Reach(*limb, target, true));
            EXPECT_LT(Modulus(EndPoint(*limb) - target), 1e-3f);
            const rm::Orientation after = limb->end->GetModel()->GetOrientation(nullptr);
            // Both dir and up are compared, because matching dir alone would still allow a roll
            // about that axis.
            EXPECT_LT(Modulus(after.dir - turn.dir), 1e-4f);
            EXPECT_LT(Modulus(after.up - turn.up), 1e-4f);
            for (scene::CPartObject* part : {limb->upper, limb->lower}) {
                const std::optional<JointLimit> limit = LimitOfPart(*part);
                ASSERT_TRUE(limit);
                // Each bone's local transform, not its world matrix, is what IsWithin checks
                // against the part's limit.
                EXPECT_TRUE(IsWithin(*limit, part->GetModel()->GetTransform())) << part->m_strPath;
            }
            // Only the limb turned: its joints stay hung where they were.
            EXPECT_FALSE(Reach(*limb, target, true));
        }
    }
}

// Sweeps the end along a line in small steps. Between steps no bone row may turn 5 degrees or
// more, and the middle joint must stay on the side of the shoulder-to-end line where it started.
TEST_F(Reaching, ASweepKeepsTheElbowOnItsSideAndNeverJumps) {
    for (auto [basePose, name] : kCharacters) {
        Load(basePose, name);
        for (const LimbCase& c : kLimbs) {
            SCOPED_TRACE(std::string(name) + " " + c.end);
            const std::optional<Limb> limb = LimbOfEnd(Part(c.end));
            ASSERT_TRUE(limb);
            // From the middle of the limb's reach, bent: a sweep across the front and back.
            const rm::Vector s = limb->upper->GetModel()->GetWorldMatrix().Position();
            // length sums the two bone lengths: upper joint to lower joint, then lower joint to
            // end.
            const float length = Modulus(limb->lower->GetModel()->GetWorldMatrix().Position() - s) +
                                 Modulus(EndPoint(*limb) - limb->lower->GetModel()->GetWorldMatrix().Position());
            // front and down are the negated third and second rows of the character frame, so the
            // sweep follows the figure's own facing rather than the world axes.
            const rm::Vector front = -Normalize(doc.m_lpfCharacter->GetWorldMatrix().Row(2));
            const rm::Vector down = -Normalize(doc.m_lpfCharacter->GetWorldMatrix().Row(1));
            // The start sits 0.7 of the length down and 0.2 forward, about 0.73 of the length away
            // from the upper joint, so the limb begins bent.
            const rm::Vector start = s + down * (0.7f * length) + front * (0.2f * length);
            ASSERT_TRUE(Reach(*limb, start, true));
            // Returns the lower joint's offset perpendicular to the line from the upper joint to
            // the end. The sign of its dot with firstSide tells which side the bend lies on.
            auto side = [&] {
                const rm::Vector e = limb->lower->GetModel()->GetWorldMatrix().Position();
                const rm::Vector line = Normalize(EndPoint(*limb) - s);
                const rm::Vector off = (e - s) - line * Dot(e - s, line);
                return off;
            };
            const rm::Vector firstSide = side();
            // A straight limb gives no side to compare later steps against.
            ASSERT_GT(Modulus(firstSide), 1e-3f);
            rm::Matrix upper = limb->upper->GetModel()->GetWorldMatrix(), lower = limb->lower->GetModel()->GetWorldMatrix();
            // 0.01 units a step, forwards and up through the front, then back down past the start.
            std::vector<rm::Vector> path;
            // With a length of 2, steps is 120. The path goes 120 steps forwards and up along
            // front*0.7 - down*0.7, then back from 120 to -40, past the start on the other side.
            const int steps = static_cast<int>(0.6f * length / 0.01f);
            for (int i = 1; i <= steps; ++i) path.push_back(start + (front * 0.7f + down * -0.7f) * (0.01f * i));
            for (int i = steps; i >= -steps / 3; --i) path.push_back(start + (front * 0.7f + down * -0.7f) * (0.01f * i));
            float worst = 0;
            // Each target is reached from the previous step's pose. The three row angles of each
            // bone are tracked against that previous pose, so worst is the largest turn in any
            // single step.
            for (const rm::Vector& t : path) {
                Reach(*limb, t, true);
                const rm::Matrix u2 = limb->upper->GetModel()->GetWorldMatrix(), l2 = limb->lower->GetModel()->GetWorldMatrix();
                for (int r = 0; r < 3; ++r) {
                    worst = std::max(worst, AngleBetween(upper.Row(r), u2.Row(r)));
                    worst = std::max(worst, AngleBetween(lower.Row(r), l2.Row(r)));
                }
                upper = u2;
                lower = l2;
                const rm::Vector now = side();
                // Offsets under 1e-3 are nearly straight and their direction is noise, so those
                // steps skip the side check.
                if (Modulus(now) > 1e-3f) {
                    ASSERT_GT(Dot(now, firstSide), 0) << "the elbow crossed over";
                }
            }
            EXPECT_LT(worst, 5.0f);
        }
    }
}

// The target lies 100 units along front plus down, past any limb. The return value is ignored, and
// only the straightened pose is checked.
TEST_F(Reaching, AnUnreachableTargetStretchesTheLimbStraightTowardsIt) {
    for (auto [basePose, name] : kCharacters) {
        Load(basePose, name);
        for (const LimbCase& c : kLimbs) {
            SCOPED_TRACE(std::string(name) + " " + c.end);
            const std::optional<Limb> limb = LimbOfEnd(Part(c.end));
            ASSERT_TRUE(limb);
            Wear(limb->lower, c.lowerModel);  // bent to begin with
            const rm::Vector s = limb->upper->GetModel()->GetWorldMatrix().Position();
            const rm::Vector front = -Normalize(doc.m_lpfCharacter->GetWorldMatrix().Row(2));
            const rm::Vector down = -Normalize(doc.m_lpfCharacter->GetWorldMatrix().Row(1));
            const rm::Vector target = s + Normalize(front + down) * 100.0f;
            Reach(*limb, target, true);
            const rm::Vector e = limb->lower->GetModel()->GetWorldMatrix().Position(), w = EndPoint(*limb);
            EXPECT_LT(AngleBetween(e - s, w - e), 0.5f);     // straight
            EXPECT_LT(AngleBetween(w - s, target - s), 0.5f);  // towards it
        }
    }
}

// A target 0.3 in front of the upper joint pulls the end back towards it. bend is the angle
// between the two bones: 0 is straight and 180 is folded shut. With limits on, the middle joint
// must stop below about 150 degrees; with limits off, it must pass 155.
TEST_F(Reaching, TheJointsStayWithinTheirRangesUnlessLimitsArePassed) {
    Load("STD\\std.OBJ", "標準体型");
    for (const LimbCase& c : kLimbs) {
        SCOPED_TRACE(c.end);
        const std::optional<Limb> limb = LimbOfEnd(Part(c.end));
        ASSERT_TRUE(limb);
        const std::optional<JointLimit> middle = LimitOfPart(*limb->lower);
        ASSERT_TRUE(middle);
        // The end brought right back to the shoulder (hip): the middle joint would fold shut.
        const rm::Vector s = limb->upper->GetModel()->GetWorldMatrix().Position();
        const rm::Vector front = -Normalize(doc.m_lpfCharacter->GetWorldMatrix().Row(2));
        for (bool limits : {true, false}) {
            SCOPED_TRACE(limits ? "limits" : "passed");
            Reach(*limb, s + front * 0.3f, limits);
            const rm::Vector e = limb->lower->GetModel()->GetWorldMatrix().Position(), w = EndPoint(*limb);
            const float bend = AngleBetween(e - s, w - e);
            if (limits) {
                EXPECT_TRUE(IsWithin(*middle, limb->lower->GetModel()->GetTransform()));
                EXPECT_TRUE(IsWithin(*LimitOfPart(*limb->upper), limb->upper->GetModel()->GetTransform()));
                EXPECT_LT(bend, 150.5f);
            } else {
                EXPECT_GT(bend, 155.0f);
            }
        }
    }
}

// Pins are only accepted for hands and feet. Each of 30 steps lowers the character by 1% of the
// leg length, 30% in all, and Hold re-solves the pinned legs after every step.
TEST_F(Reaching, WithBothFeetPinnedTheBodyCrouchesAndTheKneesBendForwards) {
    for (auto [basePose, name] : kCharacters) {
        SCOPED_TRACE(name);
        Load(basePose, name);
        PinSet pins;
        scene::CPartObject* feet[] = {Part("左足"), Part("右足")};
        for (scene::CPartObject* foot : feet) ASSERT_TRUE(pins.Add(foot));
        EXPECT_FALSE(pins.Add(Part("頭")));  // no hand or foot
        const std::optional<Limb> leg = LimbOfEnd(feet[0]);
        const rm::Vector hip = leg->upper->GetModel()->GetWorldMatrix().Position();
        const rm::Vector knee = leg->lower->GetModel()->GetWorldMatrix().Position();
        const float legLength = Modulus(knee - hip) + Modulus(EndPoint(*leg) - knee);
        std::vector<rm::Vector> ankles;
        std::vector<rm::Orientation> turns;
        for (scene::CPartObject* foot : feet) {
            ankles.push_back(EndPoint(*LimbOfEnd(foot)));
            turns.push_back(foot->GetModel()->GetOrientation(nullptr));
        }
        // The body lowered in small steps, as a drag would.
        rm::Frame& character = *doc.m_lpfCharacter;
        const rm::Vector down = -Normalize(character.GetWorldMatrix().Row(1));
        for (int i = 1; i <= 30; ++i) {
            // Moving in small steps lets each Hold start from a pose close to its answer, as a
            // drag does.
            character.SetPosition(nullptr, character.GetPosition(nullptr) + down * (0.01f * legLength));
            pins.Hold(true);
        }
        const rm::Vector front = -Normalize(character.GetWorldMatrix().Row(2));
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const Limb limb = *LimbOfEnd(feet[i]);
            EXPECT_LT(Modulus(EndPoint(limb) - ankles[i]), 1e-3f);
            EXPECT_LT(Modulus(feet[i]->GetModel()->GetOrientation(nullptr).dir - turns[i].dir), 1e-4f);
            const rm::Vector h = limb.upper->GetModel()->GetWorldMatrix().Position();
            const rm::Vector k = limb.lower->GetModel()->GetWorldMatrix().Position();
            const rm::Vector line = Normalize(EndPoint(limb) - h);
            // The knee's offset from the hip-to-ankle line, projected onto front, must exceed a
            // tenth of the leg length. That means the knee bends forwards, not just that it bends.
            EXPECT_GT(Dot((k - h) - line * Dot(k - h, line), front), 0.1f * legLength) << "the knee bends forwards";
        }
    }
}

// Entries are keyed by part path, and parts without a model are skipped. operator[] means a later
// part with the same path overwrites an earlier one. The character frame is added under its own
// key so body moves are caught too.
std::map<std::string, rm::Matrix> WorldOf(const scene::CMainDoc& doc) {
    std::map<std::string, rm::Matrix> out;
    for (scene::CPartObject* p : doc.m_allParts)
        if (p->GetModel()) out[p->m_strPath] = p->GetModel()->GetWorldMatrix();
    out["character root"] = doc.m_lpfCharacter->GetWorldMatrix();
    return out;
}
// Returns the largest absolute difference over all 16 elements; 0 means the matrices are equal.
float MaxDifference(const rm::Matrix& a, const rm::Matrix& b) {
    float d = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.m[r][c] - b.m[r][c]));
    return d;
}

TEST_F(Reaching, AJointDragOnAHandReachesInOneUndoStepAndPinnedFeetStayWhileTheBodyMoves) {
    // The joint setting is written before Load and before any mouse event, since the test expects
    // the press to start a joint drag.
    services::GetCommunicator().WriteSettingInt("view", "joint", 1);
    Load("STD\\std.OBJ", "標準体型");
    const std::map<std::string, rm::Matrix> start = WorldOf(doc);
    scene::CPartObject* hand = Part("右手");
    tree.Select(ItemOf(hand));
    const Limb limb = *LimbOfEnd(hand);
    const rm::Vector wrist = EndPoint(limb);
    const rm::Orientation turn = hand->GetModel()->GetOrientation(nullptr);
    const size_t steps = view.GetUndoList().Size();
    // Up the screen: the wrist rises in the plane facing the camera. The press is off the
    // figure, so the selected hand is what the drag takes (a press on the figure picks).
    view.HandleMouse({MouseAction::LeftDown, {60, 240}});
    EXPECT_TRUE(view.IsJointDrag());
    EXPECT_TRUE(view.IsReaching());
    for (int i = 1; i <= 10; ++i) view.HandleMouse({MouseAction::Move, {60, 240 - 8 * i}});
    view.HandleMouse({MouseAction::LeftUp, {60, 160}});
    const rm::Vector up = Normalize(doc.m_lpfCharacter->GetWorldMatrix().Row(1));
    EXPECT_GT(Dot(EndPoint(limb) - wrist, up), 0.5f);
    EXPECT_LT(Modulus(hand->GetModel()->GetOrientation(nullptr).dir - turn.dir), 1e-4f);
    // The whole drag, however many moves it took, adds exactly one undo step.
    EXPECT_EQ(view.GetUndoList().Size(), steps + 1);
    for (const auto& [name, world] : WorldOf(doc)) {
        // Only the upper bone, the lower bone and the hand may move. Every other part and the
        // character root must stay within 1e-6.
        const bool inLimb = name == limb.upper->m_strPath || name == limb.lower->m_strPath || name == hand->m_strPath;
        if (!inLimb) {
            EXPECT_LT(MaxDifference(world, start.at(name)), 1e-6f) << name;
        }
    }
    view.OnCommand(kCmdUndo);
    // A single undo returns every recorded matrix to the loaded pose within 1e-5.
    for (const auto& [name, world] : WorldOf(doc)) EXPECT_LT(MaxDifference(world, start.at(name)), 1e-5f) << name;

    // Both feet pinned, the character dragged down in joint mode: the feet stay, the knees bend.
    PinSet& pins = view.Pins();
    ASSERT_TRUE(pins.Add(Part("左足")));
    ASSERT_TRUE(pins.Add(Part("右足")));
    const rm::Vector ankles[] = {EndPoint(*LimbOfEnd(Part("左足"))), EndPoint(*LimbOfEnd(Part("右足")))};
    tree.Select(doc.GetOutline().CharacterItem());
    // With Move as the edit operation and the Y axis locked, dragging the selected character item
    // moves the body vertically.
    services::GetCommunicator().m_nEditOp = kEditMove;
    services::GetCommunicator().m_nAxisLock = kAxisY;
    view.HandleMouse({MouseAction::LeftDown, {60, 240}});
    // Ten moves of 4 pixels drag 40 pixels down the screen.
    for (int i = 1; i <= 10; ++i) view.HandleMouse({MouseAction::Move, {60, 240 + 4 * i}});
    view.HandleMouse({MouseAction::LeftUp, {60, 280}});
    // The body must actually move, so that feet staying in place proves the pins held rather than
    // nothing happening.
    EXPECT_GT(MaxDifference(doc.m_lpfCharacter->GetWorldMatrix(), start.at("character root")), 0.5f);
    EXPECT_LT(Modulus(EndPoint(*LimbOfEnd(Part("左足"))) - ankles[0]), 1e-3f);
    EXPECT_LT(Modulus(EndPoint(*LimbOfEnd(Part("右足"))) - ankles[1]), 1e-3f);
    // The expected count is the same one checked after the hand drag, whose step has since been
    // undone. The drag against pins is therefore recorded as one step, not one per move.
    EXPECT_EQ(view.GetUndoList().Size(), steps + 1);
    view.OnCommand(kCmdUndo);
    for (const auto& [name, world] : WorldOf(doc)) EXPECT_LT(MaxDifference(world, start.at(name)), 1e-5f) << name;
}

// Esc takes back what a reach or a drag against pins moved, every frame of it, with no
// undo step: the limb above the hand as well as the hand, the pinned legs as well as the body.
TEST_F(Reaching, EscTakesBackTheWholeLimbAndThePinnedLegs) {
    // Both runs press, move 80 pixels up, and cancel before the release. The undo count must not
    // change, and every matrix must come back within 1e-5. The first run reaches with the selected
    // hand; the second drags the character with both feet pinned.
    services::GetCommunicator().WriteSettingInt("view", "joint", 1);
    Load("STD\\std.OBJ", "標準体型");
    const std::map<std::string, rm::Matrix> start = WorldOf(doc);
    const size_t steps = view.GetUndoList().Size();
    auto dragThenEsc = [&] {
        view.HandleMouse({MouseAction::LeftDown, {60, 240}});
        for (int i = 1; i <= 10; ++i) view.HandleMouse({MouseAction::Move, {60, 240 - 8 * i}});
        // CancelDrag comes before LeftUp, so the release must not commit anything the cancel took
        // back.
        view.CancelDrag();
        view.HandleMouse({MouseAction::LeftUp, {60, 160}});
        EXPECT_EQ(view.GetUndoList().Size(), steps);
        for (const auto& [name, world] : WorldOf(doc)) EXPECT_LT(MaxDifference(world, start.at(name)), 1e-5f) << name;
    };
    tree.Select(ItemOf(Part("右手")));
    {
        SCOPED_TRACE("reach");
        dragThenEsc();
    }
    ASSERT_TRUE(view.Pins().Add(Part("左足")));
    ASSERT_TRUE(view.Pins().Add(Part("右足")));
    tree.Select(doc.GetOutline().CharacterItem());
    services::GetCommunicator().m_nEditOp = kEditMove;
    services::GetCommunicator().m_nAxisLock = kAxisY;
    {
        SCOPED_TRACE("pinned feet");
        dragThenEsc();
    }
}

// For each selected part, a right click at (5, 5) must offer Pin and Unpin entries. Pin is enabled
// only for a hand or foot, and Unpin only once the part is pinned.
TEST_F(Reaching, HandsAndFeetArePinnedFromTheMenuInJointModeWithNoUndoStep) {
    services::GetCommunicator().WriteSettingInt("view", "joint", 1);
    Load("STD\\std.OBJ", "標準体型");
    struct Case {
        const char* label;
        bool pinnable;
    };
    const Case cases[] = {{"左足", true}, {"右手", true}, {"頭", false}, {"左前腕", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        tree.Select(ItemOf(Part(c.label)));
        std::optional<ContextMenu> menu = view.HandleMouse({MouseAction::RightUp, {5, 5}});
        ASSERT_TRUE(menu && menu->Find(kCmdPin) && menu->Find(kCmdUnpin));
        EXPECT_EQ(menu->Find(kCmdPin)->enabled, c.pinnable);
        EXPECT_FALSE(menu->Find(kCmdUnpin)->enabled);
        // Parts that cannot be pinned only have their menu checked.
        if (!c.pinnable) continue;
        const size_t steps = view.GetUndoList().Size();
        const uint64_t edits = view.GetEditCount();
        EXPECT_TRUE(view.OnCommand(kCmdPin));
        EXPECT_TRUE(view.Pins().IsPinned(Part(c.label)));
        menu = view.HandleMouse({MouseAction::RightUp, {5, 5}});
        EXPECT_FALSE(menu->Find(kCmdPin)->enabled);
        EXPECT_TRUE(menu->Find(kCmdUnpin)->enabled);
        EXPECT_TRUE(view.OnCommand(kCmdUnpin));
        EXPECT_FALSE(view.Pins().IsPinned(Part(c.label)));
        // Pinning and unpinning leave both the undo list and the edit count unchanged.
        EXPECT_EQ(view.GetUndoList().Size(), steps);
        EXPECT_EQ(view.GetEditCount(), edits);
    }
    // Outside joint mode the menu is the one it always was.
    services::GetCommunicator().WriteSettingInt("view", "joint", 0);
    // With joint mode off, the context menu has no Pin entry at all.
    EXPECT_FALSE(view.HandleMouse({MouseAction::RightUp, {5, 5}})->Find(kCmdPin));
}

}  // namespace
}  // namespace corvina::view3d
