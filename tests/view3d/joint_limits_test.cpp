// The ranges of the demo characters' joints: reading a range file, joint drags that stop at
// the range (the model's own bend counted), the toggle and Alt that pass it, and the mirror.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "platform/rm/retained_mode.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "scene/collection.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "demo_view_fixture.h"
#include "support/demo_scene.h"
#include "view3d/joint_limits.h"
#include "view3d/view3d_dlg.h"

namespace corvina::view3d {
namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180;

float Degrees(float radians) { return radians / kDeg; }

// ------------------------------------------------------------------ the file

const char* const kElbow =
    "; an elbow\r\n"
    "bone down\r\n"
    "swing -z 150\r\nswing +z 0\r\nswing +x 0\r\nswing -x 0\r\n"
    "twist -90 90\r\n"
    "bend farm.x 0 0 0\r\n"
    "bend FARM4.X 0 0 135 ; upper case in the file, lower in the scene\r\n";

TEST(JointRangeFile, AFileWithEveryLineGivesTheRangeAndAnythingElseGivesNone) {
    const std::optional<JointRange> elbow = ParseJointRange(kElbow);
    ASSERT_TRUE(elbow);
    EXPECT_EQ(elbow->boneY, -1);
    EXPECT_NEAR(Degrees(elbow->minusZ), 150, 1e-3);
    EXPECT_EQ(elbow->plusZ, 0);
    EXPECT_NEAR(Degrees(elbow->twistMin), -90, 1e-3);
    ASSERT_EQ(elbow->bends.count("farm4.x"), 1u);
    // The bend is the model's turn about x: its bone points forwards and down at 135°.
    const rm::Vector bone = rm::TransformDirection({0, -1, 0}, elbow->bends.at("farm4.x"));
    EXPECT_NEAR(Degrees(std::acos(-bone.y)), 135, 1e-3);
    EXPECT_LT(bone.z, 0);

    struct Case {
        const char* what;
        std::string text;
    };
    const std::string whole = kElbow;
    auto without = [&](const std::string& line) {
        std::string t = whole;
        t.erase(t.find(line), line.size());
        return t;
    };
    const Case bad[] = {
        {"empty", ""},
        {"no bone", without("bone down\r\n")},
        {"no twist", without("twist -90 90\r\n")},
        {"a side missing", without("swing +x 0\r\n")},
        {"a bone neither up nor down", whole + "bone sideways\r\n"},
        {"a word that is no angle", whole + "swing +x wide\r\n"},
        {"a number and more", whole + "swing +x 10deg\r\n"},
        {"a negative swing", whole + "swing +x -10\r\n"},
        {"a twist the wrong way round", whole + "twist 30 -30\r\n"},
        {"an unknown line", whole + "stretch 5\r\n"},
        {"a bend short of an angle", whole + "bend farm2.x 0 45\r\n"},
        {"an angle beyond reason", whole + "bend farm2.x 0 0 1e30\r\n"},
        {"not a number at all", whole + "bend farm2.x 0 0 nan\r\n"},
        {"bytes", std::string("\x00\xff\x81\x40 swing", 10)},
    };
    for (const Case& c : bad) EXPECT_FALSE(ParseJointRange(c.text)) << c.what;
}

TEST(JointRangeFile, ATurnIsBroughtBackOntoTheEdgeOfTheRange) {
    JointLimit limit{*ParseJointRange(kElbow), {}};
    limit.bend = limit.range.bends.at("farm.x");
    struct Case {
        const char* what;
        rm::Vector axis;
        float degrees;
        float leanZ, leanX;  // what is left of it, degrees
    };
    const Case cases[] = {
        {"forwards within", {1, 0, 0}, 100, -100, 0},
        {"forwards past 150", {1, 0, 0}, 170, -150, 0},
        {"backwards: a hinge does not go there", {1, 0, 0}, -40, 0, 0},
        {"sideways: nor there", {0, 0, 1}, 30, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rm::Matrix turn = rm::Matrix::RotationAxis(c.axis, c.degrees * kDeg);
        turn.SetPosition({0.5f, 0, 0});
        const rm::Matrix limited = LimitedTurn(limit, turn);
        const JointAngles a = AnglesOf(limit, limited);
        EXPECT_NEAR(Degrees(a.leanZ), c.leanZ, 1e-2);
        EXPECT_NEAR(Degrees(a.leanX), c.leanX, 1e-2);
        EXPECT_TRUE(IsWithin(limit, limited));
        EXPECT_EQ(limited.Position(), turn.Position());  // the joint stays where it hangs
    }
    // A twist past its span stops at its end, the lean as it was.
    const rm::Matrix twisted = rm::Matrix::RotationAxis({0, 1, 0}, 120 * kDeg) * rm::Matrix::RotationAxis({1, 0, 0}, 60 * kDeg);
    const JointAngles a = AnglesOf(limit, LimitedTurn(limit, twisted));
    EXPECT_NEAR(Degrees(a.twist), 90, 1e-2);
    EXPECT_NEAR(Degrees(a.leanZ), -60, 1e-2);
}

// ------------------------------------------------------------------ the demo characters

MouseEvent Down(int x, int y, bool alt = false) {
    MouseEvent e{MouseAction::LeftDown, {x, y}};
    e.alt = alt;
    return e;
}

class JointLimits : public corvina::view3d::testing::DemoView {
protected:
    void SetUp() override {
        StartView({640, 480}, [](services::CCommunicator& c) {
            c.m_nEditOp = kEditRotate;
            c.m_nAxisLock = kAxisFree;
            c.WriteSettingInt("view", "joint", 1);
        });
    }

    void Load(const char* basePose, const char* name) {
        LoadFigure(basePose, name);
        const std::string dir = std::string(basePose).substr(0, std::string(basePose).find('\\') + 1);
        ASSERT_EQ(Part("首")->m_strPath.rfind(dir, 0), 0u);
    }
    scene::CPartObject* Select(const char* label) {
        tree.Select(doc.FindItemByLabel(text::Utf8ToSjis(label)));
        return Part(label);
    }
    void Wear(const char* label, const std::string& file) {
        scene::CPartObject* part = Select(label);
        const std::string path = part->m_strPath.substr(0, part->m_strPath.rfind('\\') + 1) + file;
        doc.OpenCollectionFile(path, text::Utf8ToSjis(label));
        ASSERT_TRUE(ports.messageBox.shown.empty());
        ASSERT_EQ(Part(label)->m_strPath, path);
    }
    static void SetLimits(bool on) { services::GetCommunicator().WriteSettingInt("view", "limits", on ? 1 : 0); }
    // A long vertical drag in short steps: far past any joint's range.
    void DragFar(int dy, bool alt = false) {
        // Pressed off the figure: the selected part turns (a press on the figure picks).
        view.HandleMouse(Down(60, 240, alt));
        for (int i = 1; i <= 24; ++i) view.HandleMouse({MouseAction::Move, {60, 240 + dy * i}});
        view.HandleMouse({MouseAction::LeftUp, {60, 240 + dy * 24}});
    }

    // The angle between the bones at a part's joint, from where the joints stand in the
    // world: 0 for a straight limb; and whether its far end lies in front of the near one.
    struct Bend {
        float degrees;
        bool forwards;
    };
    Bend BendAt(const char* upper, const char* lower, const char* end) {
        const rm::Vector shoulder = Part(upper)->GetModel()->GetWorldMatrix().Position();
        const rm::Vector elbow = Part(lower)->GetModel()->GetWorldMatrix().Position();
        const rm::Vector wrist = Part(end)->GetModel()->GetWorldMatrix().Position();
        const rm::Vector a = Normalize(elbow - shoulder), b = Normalize(wrist - elbow);
        const rm::Vector front = -Normalize(doc.m_lpfCharacter->GetWorldMatrix().Row(2));
        return {Degrees(std::acos(std::clamp(Dot(a, b), -1.0f, 1.0f))), Dot(b - a, front) > 0};
    }

    rm::Vector ForearmBone() {
        return Normalize(Part("左手")->GetModel()->GetWorldMatrix().Position() -
                         Part("左前腕")->GetModel()->GetWorldMatrix().Position());
    }
};

TEST_F(JointLimits, ElbowsAndKneesBendOneWayOnlyAndStopNear150) {
    struct Case {
        const char* basePose;
        const char* name;
        const char* upper;
        const char* lower;
        const char* end;
        bool bendsForwards;  // the elbow brings the hand forwards, the knee the foot backwards
    };
    const Case cases[] = {
        {"STD\\std.OBJ", "標準体型", "左上腕", "左前腕", "左手", true},
        {"STD\\std.OBJ", "標準体型", "右太もも", "右すね", "右足", false},
        {"CHIBI\\chibi.OBJ", "ちびキャラ", "右上腕", "右前腕", "右手", true},
        {"CHIBI\\chibi.OBJ", "ちびキャラ", "左太もも", "左すね", "左足", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.lower);
        Load(c.basePose, c.name);
        std::vector<Bend> bends;
        for (int dy : {-40, 40}) {
            view.OnCommand(kCmdResetAllPoses);
            Select(c.lower);
            DragFar(dy);
            bends.push_back(BendAt(c.upper, c.lower, c.end));
        }
        // One way the limb stays straight, the other it bends the way the joint does and
        // stops at the end of its range.
        const Bend& straight = bends[0].degrees < bends[1].degrees ? bends[0] : bends[1];
        const Bend& bent = bends[0].degrees < bends[1].degrees ? bends[1] : bends[0];
        EXPECT_LT(straight.degrees, 0.5f);
        EXPECT_NEAR(bent.degrees, 150, 1);
        EXPECT_EQ(bent.forwards, c.bendsForwards);
    }
}

TEST_F(JointLimits, TheModelsOwnBendCountsAndTheToggleAndAltPassTheRange) {
    Load("STD\\std.OBJ", "標準体型");
    // Which way bends the elbow forwards, seen from the view's camera.
    Select("左前腕");
    DragFar(40);
    const int forwards = BendAt("左上腕", "左前腕", "左手").degrees > 1 ? 40 : -40;
    view.OnCommand(kCmdResetAllPoses);

    Wear("左前腕", "lfarm4.x");
    EXPECT_NEAR(BendAt("左上腕", "左前腕", "左手").degrees, 135, 0.5);
    struct Case {
        const char* what;
        bool limits, alt;
        bool stops;
    };
    const Case cases[] = {
        {"limits on", true, false, true},
        {"limits off", false, false, false},
        {"Alt held at the press", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetLimits(c.limits);
        view.OnCommand(kCmdResetPose);
        const rm::Vector bone = ForearmBone();
        const size_t steps = view.GetUndoList().Size();
        DragFar(forwards / 4, c.alt);
        const float bend = BendAt("左上腕", "左前腕", "左手").degrees;
        // The 135° model has 15° of the elbow's range left (its twist is no bend).
        const float turned = Degrees(std::acos(std::clamp(Dot(bone, ForearmBone()), -1.0f, 1.0f)));
        if (c.stops) {
            EXPECT_NEAR(bend, 150, 1);
            EXPECT_LT(turned, 15.5f);
        } else {
            EXPECT_GT(turned, 20.0f);
        }
        EXPECT_EQ(view.GetUndoList().Size(), steps + 1);  // the drag one step, as ever
    }
    // Alt passes the range for its own drag only: the next one brings the joint back to it.
    SetLimits(true);
    view.OnCommand(kCmdResetPose);
    DragFar(forwards / 20, true);
    EXPECT_GT(BendAt("左上腕", "左前腕", "左手").degrees, 155.0f);
    DragFar(forwards / 20);
    EXPECT_NEAR(BendAt("左上腕", "左前腕", "左手").degrees, 150, 1);
}

TEST_F(JointLimits, AMirrorStopsAtTheOtherSidesRange) {
    Load("STD\\std.OBJ", "標準体型");
    // The left elbow bent along its hinge past its range, as the toggle off lets a drag.
    rm::Frame& forearm = *Part("左前腕")->GetModel();
    forearm.AddTransform(rm::CombineType::Replace, rm::Matrix::RotationAxis({1, 0, 0}, 165 * kDeg) * forearm.GetTransform());
    const float past = BendAt("左上腕", "左前腕", "左手").degrees;
    ASSERT_NEAR(past, 165, 0.5);
    for (bool limits : {false, true}) {
        SCOPED_TRACE(limits ? "limits on" : "limits off");
        SetLimits(limits);
        Select("左上腕");
        EXPECT_TRUE(view.OnCommand(kCmdMirrorPose));
        const float mirrored = BendAt("右上腕", "右前腕", "右手").degrees;
        if (limits)
            EXPECT_NEAR(mirrored, 150, 1);
        else
            EXPECT_NEAR(mirrored, past, 0.5);
    }
}

TEST_F(JointLimits, EveryBodyPartOfBothCharactersHasARangeThatItsModelsKeep) {
    for (auto [basePose, name] : {std::pair{"STD\\std.OBJ", "標準体型"}, std::pair{"CHIBI\\chibi.OBJ", "ちびキャラ"}}) {
        SCOPED_TRACE(name);
        Load(basePose, name);
        for (const char* label : {"首", "左上腕", "左前腕", "左手", "右上腕", "右前腕", "右手", "左太もも", "左すね", "左足",
                                  "右太もも", "右すね", "右足"}) {
            SCOPED_TRACE(label);
            scene::CPartObject* part = Part(label);
            ASSERT_NE(part, nullptr);
            // Every model of the limb's collection, as it comes, lies within the range.
            // (A foot has no collection: the one model it has.)
            const std::optional<scene::CollectionListing> list =
                scene::LoadCollectionForItem(doc, doc.FindItemByLabel(text::Utf8ToSjis(label)));
            std::vector<std::string> models;
            if (list)
                for (const auto& e : list->entries) models.push_back(e.model);
            else
                models.push_back(part->m_strPath);
            ASSERT_FALSE(models.empty());
            for (const std::string& model : models) {
                SCOPED_TRACE(model);
                if (list) Wear(label, model.substr(model.rfind('\\') + 1));
                const std::optional<JointLimit> limit = LimitOfPart(*Part(label));
                ASSERT_TRUE(limit);
                EXPECT_TRUE(IsWithin(*limit, Part(label)->GetModel()->GetTransform()));
            }
        }
        // The trunk has no range: it turns freely.
        EXPECT_FALSE(LimitOfPart(*doc.FindPartForItem(doc.FindItemByLabel(text::Utf8ToSjis("胴体・服")))));
    }
}

}  // namespace
}  // namespace corvina::view3d
