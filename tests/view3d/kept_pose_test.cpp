// Kept poses on the demo characters: taken out of a posed scene, written and read as a pose
// file, and put back on a scene of another base pose, on the other character, on a character
// that lacks a part, mirrored, and undone.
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
#include "scene/messages.h"
#include "scene/pose.h"
#include "scene/pose_file.h"
#include "scene/pose_library.h"
#include "services/command_ids.h"
#include "services/communicator.h"
#include "demo_view_fixture.h"
#include "support/demo_scene.h"
#include "view3d/view3d_dlg.h"

namespace corvina::view3d {
namespace {


// Takes the largest absolute difference over all sixteen entries, so one tolerance covers
// rotation, scale and translation alike. Identical matrices give 0.
float MaxDifference(const rm::Matrix& a, const rm::Matrix& b) {
    float d = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.m[r][c] - b.m[r][c]));
    return d;
}

// Builds the turn by Rodrigues' formula about the normalized axis, laid out for row vectors. For
// axis (0,0,1) and pi/2, c = 0 and s = 1, so m[0][1] = 1 and m[1][0] = -1, and the row (1,0,0)
// becomes (0,1,0). The fourth row and column stay at identity, so the turn carries no translation.
rm::Matrix TurnAbout(rm::Vector axis, float radians) {
    const rm::Vector a = Normalize(axis);
    const float c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    rm::Matrix m = rm::Matrix::Identity();
    m.m[0][0] = t * a.x * a.x + c, m.m[0][1] = t * a.x * a.y + s * a.z, m.m[0][2] = t * a.x * a.z - s * a.y;
    m.m[1][0] = t * a.x * a.y - s * a.z, m.m[1][1] = t * a.y * a.y + c, m.m[1][2] = t * a.y * a.z + s * a.x;
    m.m[2][0] = t * a.x * a.z + s * a.y, m.m[2][1] = t * a.y * a.z - s * a.x, m.m[2][2] = t * a.z * a.z + c;
    return m;
}

// Fixture on the demo view. Its helpers load a base pose, wear collection entries, turn parts and
// snapshot the body by label, so a scene can be compared with the one a pose is applied to.
class KeptPose : public corvina::view3d::testing::DemoView {
protected:
    // Joint mode is on from the start. The save-pose menu test turns it off and checks that the
    // save entry leaves the menu.
    void SetUp() override {
        StartView({320, 240}, [](services::CCommunicator& c) { c.WriteSettingInt("view", "joint", 1); });
    }

    // The undo list is cleared after loading, so each test counts only the steps that applying a
    // pose adds. Because this ASSERT sits in a void helper, a figure with no body parts ends only
    // this call, not the test.
    void Load(const std::string& basePose) {
        LoadFigure(basePose, "");
        view.ClearUndoList();
        ASSERT_FALSE(scene::BodyParts(doc).empty()) << basePose;
    }
    // Labels are written in UTF-8 here and converted to Shift-JIS, the form the outline stores
    // them in.
    scene::CPartObject* Part(const char* label) {
        return scene::JointPartForItem(doc, doc.FindItemByLabel(text::Utf8ToSjis(label)));
    }
    // The entry of that position in the part's collection, applied as the collection window does.
    void Wear(const char* label, size_t entry) {
        const scene::OutlineId item = doc.FindItemByLabel(text::Utf8ToSjis(label));
        const std::optional<scene::CollectionListing> listing = scene::LoadCollectionForItem(doc, item);
        // The part needs a collection listing, and the entry index must lie inside it; otherwise
        // the failure is reported with the label.
        ASSERT_TRUE(listing && entry < listing->entries.size()) << label;
        tree.Select(item);
        doc.OpenCollectionFile(listing->entries[entry].model, listing->entries[entry].name);
    }
    // The turn is multiplied in front of the part's current transform and replaces it. For row
    // vectors this acts in the part's own frame, about its origin, before its existing placement.
    void Turn(const char* label, rm::Vector axis, float radians) {
        rm::Frame* model = Part(label)->GetModel();
        model->AddTransform(rm::CombineType::Replace, TurnAbout(axis, radians) * model->GetTransform());
    }
    // Hand-made turns over models from the collections.
    void PoseByHand() {
        Wear("左上腕", 1);
        Wear("左前腕", 2);
        Wear("右太もも", 2);
        Turn("左前腕", {1, 0.3f, 0}, 0.5f);
        Turn("右上腕", {0, 0.2f, 1}, -0.7f);
        Turn("首", {1, 0, 0}, 0.3f);
        Turn("左すね", {1, 0, 0}, 0.4f);
        Turn("胴体・服", {0, 1, 0}, 0.25f);
    }
    // Keyed by outline label rather than by part pointer, because parts are rebuilt on each load,
    // while the labels match between a scene and the one loaded after it.
    std::map<std::string, rm::Matrix> WorldOfBody() {
        std::map<std::string, rm::Matrix> out;
        for (scene::CPartObject* p : scene::BodyParts(doc))
            out[tree.Label(scene::ItemOfPart(doc, p))] = p->GetModel()->GetWorldMatrix();
        return out;
    }
    // Same keying, with each body part's model path, to check which collection models the figure
    // wears.
    std::map<std::string, std::string> ModelsOfBody() {
        std::map<std::string, std::string> out;
        for (scene::CPartObject* p : scene::BodyParts(doc)) out[tree.Label(scene::ItemOfPart(doc, p))] = p->m_strPath;
        return out;
    }
    // Gives the index of the part's current model in its collection, or -1 when there is no
    // listing or the model is not in it.
    int EntryOf(const char* label) {
        const std::optional<scene::CollectionListing> listing =
            scene::LoadCollectionForItem(doc, doc.FindItemByLabel(text::Utf8ToSjis(label)));
        for (size_t i = 0; listing && i < listing->entries.size(); ++i)
            if (listing->entries[i].model == Part(label)->m_strPath) return static_cast<int>(i);
        return -1;
    }
    // Through the file, as it is kept.
    static scene::PoseFile Kept(const scene::PoseFile& pose) {
        // Writing and then reading the pose makes every test work on what survives the file
        // format, not on the captured object. A failed read is recorded as a failure, and an empty
        // PoseFile is returned so the test can go on.
        scene::PoseReadResult read = scene::ReadPoseFile(scene::WritePoseFile(pose));
        EXPECT_TRUE(read.pose);
        return read.pose ? *read.pose : scene::PoseFile{};
    }
    std::vector<std::string> BasePoses(const char* character) {
        std::vector<std::string> out;
        // Held here: a loop over the member of the returned temporary would outlive it.
        const auto listing = scene::LoadCollectionDirectory("");
        EXPECT_TRUE(listing);
        if (!listing) return out;
        for (const auto& e : listing->entries)
            if (e.model.starts_with(std::string(character) + "\\")) out.push_back(e.model);
        return out;
    }
};

// Each base pose is posed by hand, kept, and applied to the next base pose in the list. (i + 1) %
// size wraps the last back to the first, so with two poses they swap.
TEST_F(KeptPose, EachBasePoseOfEitherCharacterComesBackOnAnotherBasePose) {
    for (const char* character : {"STD", "CHIBI"}) {
        const std::vector<std::string> poses = BasePoses(character);
        ASSERT_GE(poses.size(), 2u);
        for (size_t i = 0; i < poses.size(); ++i) {
            SCOPED_TRACE(poses[i]);
            Load(poses[i]);
            PoseByHand();
            // Recorded before the pose is kept, as what the next base pose must reproduce.
            const std::map<std::string, rm::Matrix> posed = WorldOfBody();
            const std::map<std::string, std::string> models = ModelsOfBody();
            const scene::PoseFile pose = Kept(scene::CapturePose(doc));
            EXPECT_EQ(pose.character, character);

            Load(poses[(i + 1) % poses.size()]);
            view.ApplyPose(pose, "pose", false);
            EXPECT_TRUE(ports.messageBox.shown.empty()) << ports.messageBox.shown.front().text;
            // Matching models and world placement show that the file holds the whole posture, not
            // a difference from the base pose it was taken on.
            EXPECT_EQ(ModelsOfBody(), models);
            for (const auto& [label, world] : WorldOfBody())
                EXPECT_LT(MaxDifference(world, posed.at(label)), 1e-4f) << text::SjisToUtf8(label);
            // The whole application, however many parts it changes, is a single undo step.
            EXPECT_EQ(view.GetUndoList().Size(), 1u);
        }
    }
}

// The seated trunk of the outfit the figure wears: a pose never changes the outfit.
TEST_F(KeptPose, TheTrunkTakesThePostureInTheOutfitItWears) {
    // The pose is taken from the sitting base pose, but the figure it goes on wears a different
    // trunk entry. The expected path is that outfit's seated model.
    Load("STD\\sit.OBJ");
    const scene::PoseFile seated = Kept(scene::CapturePose(doc));
    Load("STD\\std.OBJ");
    Wear("胴体・服", 2);  // ジャケット
    view.ApplyPose(seated, "seated", false);
    EXPECT_EQ(Part("胴体・服")->m_strPath, "STD\\body9.x");  // ジャケット\椅子に腰掛ける
}

// A pose taken on the standard character goes onto the chibi, and the chibi's capture goes back
// onto another standard base pose.
TEST_F(KeptPose, StandardToChibiAndBackByLabel) {
    Load("STD\\std.OBJ");
    PoseByHand();
    const std::map<std::string, rm::Matrix> posed = WorldOfBody();
    const std::map<std::string, std::string> models = ModelsOfBody();
    // Local transforms are kept so the chibi can be checked against them. The chibi's world
    // placement comes from its own models and frames, so world matrices would not match.
    std::map<std::string, rm::Matrix> turns;
    for (scene::CPartObject* p : scene::BodyParts(doc)) turns[tree.Label(scene::ItemOfPart(doc, p))] = p->GetModel()->GetTransform();
    const scene::PoseFile standard = Kept(scene::CapturePose(doc));

    Load("CHIBI\\chibi.OBJ");
    view.ApplyPose(standard, "standard", false);
    EXPECT_TRUE(ports.messageBox.shown.empty());
    // The chibi's own models at the standard's positions, turned alike on their frames.
    EXPECT_EQ(EntryOf("左上腕"), 1);
    EXPECT_EQ(EntryOf("左前腕"), 2);
    EXPECT_EQ(EntryOf("右太もも"), 2);
    EXPECT_EQ(Part("左前腕")->m_strPath.substr(0, 6), "CHIBI\\");
    for (scene::CPartObject* p : scene::BodyParts(doc)) {
        const std::string label = tree.Label(scene::ItemOfPart(doc, p));
        EXPECT_LT(MaxDifference(p->GetModel()->GetTransform(), turns.at(label)), 1e-4f) << text::SjisToUtf8(label);
    }
    const scene::PoseFile chibi = Kept(scene::CapturePose(doc));
    EXPECT_EQ(chibi.character, "CHIBI");

    // Back on a standard base pose, the chibi's kept pose must reproduce the standard figure first
    // posed, in models and world placement alike.
    Load("STD\\walk.OBJ");
    view.ApplyPose(chibi, "chibi", false);
    EXPECT_TRUE(ports.messageBox.shown.empty());
    EXPECT_EQ(ModelsOfBody(), models);
    for (const auto& [label, world] : WorldOfBody())
        EXPECT_LT(MaxDifference(world, posed.at(label)), 1e-4f) << text::SjisToUtf8(label);
}

TEST_F(KeptPose, WhatFindsNoMatchIsLeftAndNamedInOneMessage) {
    Load("STD\\std.OBJ");
    PoseByHand();
    scene::PoseFile pose = Kept(scene::CapturePose(doc));
    // A pose whose forearm entry this character's collection does not have.
    for (scene::PosePart& part : pose.parts)
        if (part.label == text::Utf8ToSjis("右前腕")) part.holds |= scene::PosePart::kModel, part.entry = 99, part.model.clear();

    Load("STD\\std.OBJ");
    // A character without a left hand: its item carries another label.
    tree.SetLabel(doc.FindItemByLabel(text::Utf8ToSjis("左手")), text::Utf8ToSjis("左のこぶし"));
    // The renamed hand's transform and model, and the right forearm's model, are recorded so they
    // can be compared after the apply.
    const rm::Matrix fist = Part("左のこぶし")->GetModel()->GetTransform();
    const std::string fistModel = Part("左のこぶし")->m_strPath;
    const std::string rightForearm = Part("右前腕")->m_strPath;
    const scene::PoseApplied applied = view.ApplyPose(pose, "kept", false);
    // Both unmatched parts are reported by their labels in the pose. The hand appears under the
    // label the scene no longer has.
    EXPECT_EQ(applied.unmatched, (std::vector<std::string>{text::Utf8ToSjis("左手"), text::Utf8ToSjis("右前腕")}));
    ASSERT_EQ(ports.messageBox.shown.size(), 1u);
    // One message covers the whole apply. It names the pose and lists the unmatched labels one per
    // line.
    EXPECT_EQ(ports.messageBox.shown[0].shownText,
              scene::msg::Format(scene::msg::PoseUnmatched(), {"kept", text::Utf8ToSjis("左手\n右前腕")}));
    // What did not match stays; the rest is posed (the forearm's turn too).
    EXPECT_EQ(Part("左のこぶし")->GetModel()->GetTransform(), fist);
    EXPECT_EQ(Part("左のこぶし")->m_strPath, fistModel);
    EXPECT_EQ(Part("右前腕")->m_strPath, rightForearm);
    // The left forearm still took entry 2 from PoseByHand, so the parts that matched were applied.
    EXPECT_EQ(EntryOf("左前腕"), 2);
}

TEST_F(KeptPose, UndoAfterApplyingRestoresTheScene) {
    Load("STD\\wave.OBJ");
    PoseByHand();
    const scene::PoseFile pose = Kept(scene::CapturePose(doc));
    Load("STD\\run.OBJ");
    Turn("右前腕", {0, 0, 1}, 0.6f);
    std::map<std::string, rm::Matrix> before;
    // The snapshot covers every part with a model, not only the body, and is keyed by frame name.
    // Undo is therefore checked on the whole scene.
    for (scene::CPartObject* p : doc.m_allParts)
        if (p->GetModel()) before[p->GetModel()->GetName()] = p->GetModel()->GetWorldMatrix();
    const std::map<std::string, std::string> models = ModelsOfBody();
    // The edit count is taken before applying; applying must raise it and add exactly one undo
    // step.
    const uint64_t edits = view.GetEditCount();

    const scene::PoseApplied applied = view.ApplyPose(pose, "wave", false);
    EXPECT_FALSE(applied.replaced.empty());
    EXPECT_NE(ModelsOfBody(), models);
    EXPECT_EQ(view.GetUndoList().Size(), 1u);
    EXPECT_GT(view.GetEditCount(), edits);

    // Undoing that one step empties the list and puts back the run pose's models along with the
    // extra forearm turn.
    view.OnCommand(kCmdUndo);
    EXPECT_TRUE(view.GetUndoList().Empty());
    EXPECT_EQ(ModelsOfBody(), models);
    // The models brought back wear their old frames' names, so older steps still find them.
    for (scene::CPartObject* p : doc.m_allParts) {
        if (!p->GetModel()) continue;
        ASSERT_TRUE(before.count(p->GetModel()->GetName())) << p->m_strPath;
        EXPECT_LT(MaxDifference(p->GetModel()->GetWorldMatrix(), before.at(p->GetModel()->GetName())), 1e-4f)
            << p->m_strPath;
    }
}

TEST_F(KeptPose, MirroredTheLeftPoseGoesOnTheRightReflected) {
    Load("STD\\std.OBJ");
    Wear("左上腕", 1);
    Turn("左前腕", {1, 0.3f, 0}, 0.5f);
    Turn("左手", {0, 1, 0}, 0.4f);
    const scene::PoseFile pose = Kept(scene::CapturePose(doc));
    // Multiplying by the inverse of the character's world matrix expresses each limb in the
    // character's own space, so the check does not depend on where the character stands.
    const rm::Matrix character = *Inverse(doc.m_lpfCharacter->GetWorldMatrix());
    std::map<std::string, rm::Matrix> leftInCharacter;
    for (const char* label : {"左上腕", "左前腕", "左手"}) {
        leftInCharacter[label] = Part(label)->GetModel()->GetWorldMatrix() * character;
    }

    Load("STD\\std.OBJ");
    // The last argument asks for the mirrored application, which puts the kept left arm on the
    // right.
    view.ApplyPose(pose, "left", true);
    EXPECT_TRUE(ports.messageBox.shown.empty());
    // The right upper arm took the left one's entry 1; the left side keeps the fresh load's entry
    // 0.
    EXPECT_EQ(EntryOf("右上腕"), 1);
    EXPECT_EQ(EntryOf("左上腕"), 0);
    // Seen from the character, the right limb is the left one with x negated.
    const char* pairs[][2] = {{"左上腕", "右上腕"}, {"左前腕", "右前腕"}, {"左手", "右手"}};
    for (const auto& [left, right] : pairs) {
        const rm::Matrix m = Part(right)->GetModel()->GetWorldMatrix() * character;
        // Directions: each row's x negated, and the x row itself negated (a reflection on both sides).
        rm::Matrix expected = leftInCharacter.at(left);
        // Negating column 0 in every row, translation row included, and then row 0's first three
        // entries gives S·M·S with S flipping x. m[0][0] is negated twice and stays. A pure offset
        // (1, 2, 3) becomes (-1, 2, 3).
        for (int r = 0; r < 4; ++r) expected.m[r][0] = -expected.m[r][0];
        for (int c = 0; c < 3; ++c) expected.m[0][c] = -expected.m[0][c];
        EXPECT_LT(MaxDifference(m, expected), 1e-4f) << right;
    }
}

// Naming the pose and drawing its picture belong to the window: the view hands the command on.
TEST_F(KeptPose, TheJointMenuSavesThePoseThroughTheFrame) {
    Load("STD\\std.OBJ");
    tree.Select(doc.FindItemByLabel(text::Utf8ToSjis("左前腕")));
    const std::optional<ContextMenu> menu = view.HandleMouse({MouseAction::RightUp, {5, 5}});
    ASSERT_TRUE(menu && menu->Find(kCmdSavePose));
    EXPECT_TRUE(menu->Find(kCmdSavePose)->enabled);
    // Earlier requests are cleared, so the single request counted is the one the command sends.
    ports.requests.calls.clear();
    EXPECT_TRUE(view.OnCommand(kCmdSavePose));
    ASSERT_EQ(ports.requests.calls.size(), 1u);
    EXPECT_EQ(ports.requests.calls[0].kind, ui::WindowRequest::Kind::RunFrameCommand);
    EXPECT_EQ(ports.requests.calls[0].command, unsigned(services::kIdSavePose));
    // With joint mode turned off, the menu no longer offers saving the pose.
    services::GetCommunicator().WriteSettingInt("view", "joint", 0);
    EXPECT_FALSE(view.HandleMouse({MouseAction::RightUp, {5, 5}})->Find(kCmdSavePose));
}

}  // namespace
}  // namespace corvina::view3d
