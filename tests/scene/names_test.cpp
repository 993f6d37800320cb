/*
 * Tests the helpers that split and compare backslash-separated part paths, and the search that
 * finds a frame in a tree by a loosened name. The directory tests go through a table of paths,
 * each with the expected result of every helper. The frame tests build a small tree per case and
 * check which frame, if any, the search returns.
 */
#include "scene/names.h"

#include <gtest/gtest.h>

#include "platform/rm/retained_mode.h"
#include "platform/text/sjis.h"
#include "scene/frame_search.h"

namespace corvina::scene {
namespace {

// One row per path: the expected results of DirOf, ParentDirOf, OwnDirNameOf and NormalizeDir, in
// that order.
struct DirCase {
    const char* path;
    const char* dir;
    const char* parent;
    const char* own;
    const char* normalized;
};

// A bare file name gives empty strings everywhere. A path ending in a backslash counts as its own
// directory. Normalizing cuts each segment at its first underscore, so "X_1_2" becomes "X" and
// "BODY_A\\ARM_L\\" becomes "BODY\\ARM\\".
constexpr DirCase kDirCases[] = {
    {"A\\B\\model.x", "A\\B\\", "A\\", "B", "A\\B\\"},
    {"B\\model.x", "B\\", "", "B", "B\\"},
    {"model.x", "", "", "", ""},
    {"BODY_A\\ARM_L\\arm.x", "BODY_A\\ARM_L\\", "BODY_A\\", "ARM_L", "BODY\\ARM\\"},
    {"BODY_A\\ARM_L\\", "BODY_A\\ARM_L\\", "BODY_A\\", "ARM_L", "BODY\\ARM\\"},
    {"X_1_2\\Y\\m.x", "X_1_2\\Y\\", "X_1_2\\", "Y", "X\\Y\\"},
};

TEST(PartDirectories, DirectoryRules) {
    for (const DirCase& c : kDirCases) {
        // The rows share one test, so the trace names the failing path.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DirOf(c.path), c.dir);
        EXPECT_EQ(ParentDirOf(c.path), c.parent);
        EXPECT_EQ(OwnDirNameOf(c.path), c.own);
        EXPECT_EQ(NormalizeDir(c.path), c.normalized);
    }
}

TEST(PartDirectories, DoubleByteCharactersAreNeverCut) {
    // The second byte of 表 (95 5C) is a backslash and that of ダ (83 5F) an underscore:
    // neither may cut a segment or start a suffix.
    const std::string hyo = text::Utf8ToSjis("表");
    // Stops here if the conversion gave some other trail byte, since the checks below would then
    // prove nothing.
    ASSERT_EQ(static_cast<unsigned char>(hyo[1]), 0x5C);
    const std::string path = "A\\" + hyo + "\\m.x";
    EXPECT_EQ(OwnDirNameOf(path), hyo);
    EXPECT_EQ(ParentDirOf(path), "A\\");
    // The trail byte must not count as a trailing separator, so one backslash is still added.
    EXPECT_EQ(WithTrailingBackslash("A\\" + hyo), "A\\" + hyo + "\\");
    const std::string withUnderscore = text::Utf8ToSjis("ダ") + "X\\m.x";
    EXPECT_EQ(NormalizeDir(withUnderscore), text::Utf8ToSjis("ダ") + "X\\");
}

TEST(PartDirectories, MatchIgnoresSuffixesAndCase) {
    // Both sides normalize to "BODY\\" and case is ignored, so different suffixes still match.
    EXPECT_TRUE(DirsMatch("BODY_B\\", "body_a\\"));
    EXPECT_TRUE(DirsMatch(ParentDirOf("BODY_B\\ARM_L\\arm.x"), "BODY_A\\"));
    EXPECT_FALSE(DirsMatch("BODY\\", "BODY\\ARM\\"));
    EXPECT_FALSE(DirsMatch("BODYX\\", "BODY\\"));
}

struct FrameNameCase {
    const char* search;
    const char* frame;
    bool found;
};

// Search and frame names both lose an "@nnnn" suffix and any "X3DS_" and then "FRM-" prefix, and
// case is ignored. A name that is only a suffix is compared whole ("@0007" against "@0008" fails).
// Underscore tails are not cut here, unlike directory segments ("EYE" does not find "EYE_L").
constexpr FrameNameCase kFrameNames[] = {
    {"arm_l", "FRM-ARM_L@0003", true},
    {"arm_l@0001", "X3DS_FRM-arm_l", true},
    {"arm_l@0001", "ARM_L", true},
    {"ARM_L", "X3DS_ARM_L@0012", true},
    {"ARM_L", "FRM-X3DS_ARM_L", false},  // the prefixes come off in one order only
    {"@0007", "@0007", true},
    {"@0007", "@0008", false},
    {"x", "@0007", false},
    {"EYE", "EYE_L", false},
};

TEST(FindFrameByName, IgnoresPrefixesSuffixesAndCase) {
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    for (const FrameNameCase& c : kFrameNames) {
        SCOPED_TRACE(std::string(c.search) + " / " + c.frame);
        // A fresh tree per case, so a child from an earlier case cannot answer.
        Ref<rm::Frame> root = rmObject->CreateFrame(nullptr);
        root->SetName("root");
        Ref<rm::Frame> child = rmObject->CreateFrame(root.Get());
        child->SetName(c.frame);
        EXPECT_EQ(FindFrameByName(c.search, root.Get()).Get(), c.found ? child.Get() : nullptr);
    }
}

TEST(FindFrameByName, FirstHitOfADepthFirstWalkWins) {
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    Ref<rm::Frame> root = rmObject->CreateFrame(nullptr);
    Ref<rm::Frame> a = rmObject->CreateFrame(root.Get());
    Ref<rm::Frame> deep = rmObject->CreateFrame(a.Get());
    Ref<rm::Frame> b = rmObject->CreateFrame(root.Get());
    deep->SetName("HAND@0001");
    b->SetName("HAND@0002");
    // The frame under the first child is found before the root's second child, so the walk goes
    // deep before it goes across.
    EXPECT_EQ(FindFrameByName("hand", root.Get()).Get(), deep.Get());
    // The root is tested before its children, so naming it makes it the hit.
    root->SetName("FRM-HAND");
    EXPECT_EQ(FindFrameByName("hand", root.Get()).Get(), root.Get());
}

}  // namespace
}  // namespace corvina::scene
