// The document with a small character in a folder source: loading, attaching, replacing,
// hiding, colours, lights and eyes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "imaging/bmp.h"
#include "platform/text/sjis.h"
#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene/messages.h"
#include "scene_fixture.h"
#include "services/communicator.h"

namespace corvina::scene::testing {
namespace {

using ::testing::ElementsAre;

// Turns Shift-JIS text from the document into UTF-8 so it can be compared with readable literals.
std::string U(const std::string& sjis) { return text::SjisToUtf8(sjis); }

// Records a failure for a path that names no part but still returns the null, so callers check it
// before use.
CPartObject* Part(CMainDoc& doc, const char* path) {
    CPartObject* p = doc.FindPartByPath(path);
    EXPECT_NE(p, nullptr) << path;
    return p;
}

// Walks the children of parent from FirstChild through NextSibling until id 0; passing kNoItem as
// the parent lists the top-level items.
std::vector<std::string> TopLevelLabels(const Outline& tree, OutlineId parent) {
    std::vector<std::string> out;
    for (OutlineId i = tree.FirstChild(parent); i; i = tree.NextSibling(i)) out.push_back(U(tree.Label(i)));
    return out;
}

TEST(ResetScene, BuildsTheFourFramesAndClearsEverything) {
    SceneFixture f;
    f.LoadCharacter();
    services::CCommunicator& c = services::GetCommunicator();
    // Both settings are set to 1 first, so the checks below show that ResetScene writes them back
    // to 0.
    c.WriteSettingInt("view", "mask", 1);
    c.WriteSettingInt("bg", "render", 1);
    ASSERT_TRUE(f.doc.ResetScene());

    EXPECT_EQ(f.doc.m_lpfRoot->GetName(), "m_lpfRoot_ByMainDoc");
    EXPECT_EQ(f.doc.m_lpfScene->GetParent(), f.doc.m_lpfRoot.Get());
    EXPECT_EQ(f.doc.m_lpfScene->GetName(), "m_lpfScene_ByMainDoc");
    EXPECT_EQ(f.doc.m_lpfCharacter->GetParent(), f.doc.m_lpfScene.Get());
    EXPECT_EQ(f.doc.m_lpfCharacter->GetName(), "frm-_root");
    EXPECT_EQ(f.doc.m_lpfOption->GetParent(), f.doc.m_lpfCharacter.Get());
    EXPECT_EQ(f.doc.m_lpfOption->GetName(), "m_lpfOption_ByMainDoc");
    // The character frame stands 55 units along z from the root; the option frame sits at the
    // character's origin.
    EXPECT_EQ(f.doc.m_lpfCharacter->GetPosition(f.doc.m_lpfRoot.Get()), (rm::Vector{0, 0, 55}));
    EXPECT_EQ(f.doc.m_lpfOption->GetPosition(f.doc.m_lpfCharacter.Get()), (rm::Vector{0, 0, 0}));
    // No mesh is left anywhere below the root, and no part is left in either list.
    EXPECT_EQ(CountVisuals(f.doc.m_lpfRoot.Get()), 0u);
    EXPECT_TRUE(f.doc.m_rootParts.empty() && f.doc.m_allParts.empty());
    // The items stay, standing for nothing, until the outline is built again.
    EXPECT_GT(f.outline.Count(), 1u);
    EXPECT_TRUE(f.outline.ItemsWithDir().empty() && f.outline.ItemsWithPart().empty());
    for (OutlineId item : f.outline.AllItems()) EXPECT_EQ(f.outline.Kind(item), nullptr);
    EXPECT_EQ(f.outline.OptionItem(), kNoItem);
    // The default 9 passed to each read would show if the setting had been removed instead of
    // reset.
    EXPECT_EQ(c.ReadSettingInt("view", "mask", 9), 0);
    EXPECT_EQ(c.ReadSettingInt("bg", "edit", 9), 0);
    EXPECT_EQ(c.ReadSettingInt("bg", "render", 9), 0);
    // eye_01a.bmp exists only in the base directory's TEXTURE folder.
    EXPECT_EQ(c.ReadSettingString("render", "eye_L", ""), (f.root / "TEXTURE" / "eye_01a.bmp").string());
    // The shared communicator now points at this document and its new root frame.
    EXPECT_EQ(c.m_lpfRoot, f.doc.m_lpfRoot.Get());
    EXPECT_EQ(c.m_pDoc, &f.doc);
}

TEST(LoadBasePose, BuildsTheTreeAndLoadsEveryPart) {
    SceneFixture f;
    f.LoadCharacter();
    EXPECT_TRUE(f.ports.messageBox.shown.empty()) << ::testing::PrintToString(f.ShownTexts());

    EXPECT_THAT(TopLevelLabels(f.outline, scene::kNoItem),
                ElementsAre("太陽光", "点光源１", "点光源２", "点光源３", "キャラクタ", "小物"));
    EXPECT_THAT(TopLevelLabels(f.outline, f.doc.GetOutline().CharacterItem()), ElementsAre("体", "左腕", "右腕", "頭", "帽子"));
    // The character item is left expanded after the load.
    EXPECT_TRUE(f.outline.IsExpanded(f.doc.GetOutline().CharacterItem()));
    EXPECT_EQ(U(f.outline.Label(f.doc.GetOutline().OptionItem())), "小物");
    // The option item's kind comes from the definition's third column.
    EXPECT_EQ(*f.doc.GetItemKind(f.doc.GetOutline().OptionItem()), "ADD");
    // Definition items are checked, except the lights' items.
    EXPECT_TRUE(f.outline.IsChecked(f.doc.GetOutline().CharacterItem()));
    EXPECT_TRUE(f.outline.IsChecked(f.doc.FindItemForPath("BODY\\body.x")));
    EXPECT_FALSE(f.outline.IsChecked(f.doc.FindItemByLabel(Sjis("太陽光"))));

    // Five character parts and four markers; the progress went 0, 20, 40, 60, 80 %.
    EXPECT_EQ(f.doc.m_allParts.size(), 9u);
    ASSERT_FALSE(f.ports.progress.dialogs.empty());
    std::vector<std::string> texts;
    for (const std::string& t : f.ports.progress.dialogs.front()->texts) texts.push_back(U(t));
    EXPECT_THAT(texts, ElementsAre("オブジェクトを読み込んでいます。 (0%)", "オブジェクトを読み込んでいます。 (20%)",
                                   "オブジェクトを読み込んでいます。 (40%)", "オブジェクトを読み込んでいます。 (60%)",
                                   "オブジェクトを読み込んでいます。 (80%)"));
    // The progress dialog is gone once loading ends, and the global pointer to it is cleared.
    EXPECT_EQ(ui::g_pCurrentProgress, nullptr);

    // Body and hat are root parts on the character root; the arms and head hang on the
    // body's link frames at their origins.
    CPartObject* body = Part(f.doc, "BODY\\body.x");
    CPartObject* arm = Part(f.doc, "BODY\\ARM_L\\arm.x");
    CPartObject* hat = Part(f.doc, "HAT\\hat.x");
    ASSERT_TRUE(body && arm && hat);
    EXPECT_EQ(body->GetModel()->GetParent(), f.doc.m_lpfCharacter.Get());
    EXPECT_EQ(hat->GetModel()->GetParent(), f.doc.m_lpfCharacter.Get());
    EXPECT_EQ(hat->m_pParent, nullptr);
    EXPECT_EQ(arm->m_pParent, body);
    EXPECT_EQ(arm->m_strLinkName, "ARM_L");
    // The link frame in the body model carries a unique suffix, so the arm hangs on a frame named
    // ARM_L@ followed by a number.
    EXPECT_TRUE(arm->GetModel()->GetParent()->GetName().starts_with("ARM_L@"));
    EXPECT_EQ(arm->GetModel()->GetPosition(arm->GetModel()->GetParent()), (rm::Vector{0, 0, 0}));
    // The body owns the two arms and the head as child parts.
    EXPECT_EQ(body->m_children.size(), 3u);
    EXPECT_EQ(body->m_strDir, "BODY\\");
    EXPECT_EQ(f.doc.FindPartForItem(f.doc.FindItemByLabel(Sjis("左腕"))), arm);
}

TEST(LoadBasePose, FrameSuffixesCountUpAcrossModels) {
    SceneFixture f;
    // The counter is read before the load: the body model is named first and so takes this value,
    // written with four digits.
    const int32_t first = g_nUniqueName;
    f.LoadCharacter();
    CPartObject* body = Part(f.doc, "BODY\\body.x");
    char expected[16];
    std::snprintf(expected, sizeof expected, "FRM-BODY@%04d", first);
    EXPECT_EQ(body->GetModel()->GetName(), expected);
    // Every frame below a loaded model carries exactly one suffix.
    std::vector<Ref<rm::Frame>> leaves;
    CollectLeafFrames(body->GetModel(), leaves);
    // Each leaf carries exactly one '@', so no frame is suffixed twice.
    for (const Ref<rm::Frame>& leaf : leaves) EXPECT_EQ(std::count(leaf->GetName().begin(), leaf->GetName().end(), '@'), 1);
}

TEST(LoadBasePose, ColourObjectsAndMarkerFrames) {
    SceneFixture f;
    f.LoadCharacter();
    CPartObject* body = Part(f.doc, "BODY\\body.x");
    // NOSUCH names no frame of the model: no colour object.
    ASSERT_EQ(body->m_colorObjects.size(), 2u);
    EXPECT_EQ(body->m_colorObjects[0]->generalName, Sjis("肌"));
    // Each colour object points back at the part that owns it.
    EXPECT_EQ(body->m_colorObjects[0]->owner, body);
    // The PAPA frame lost its meshes.
    EXPECT_EQ(ChildNamed(body->GetModel(), "PAPA")->GetVisuals().size(), 0u);
    // The right arm has no arm.txt; its folder's default.txt serves.
    EXPECT_EQ(Part(f.doc, "BODY\\ARM_R\\arm.x")->m_colorObjects.size(), 2u);
    // The hat has no colour list, neither its own nor a default one, so it has no colour objects.
    EXPECT_TRUE(Part(f.doc, "HAT\\hat.x")->m_colorObjects.empty());
    // Applied: white with full alpha, the material from the object.
    const ColorObject& skin = *body->m_colorObjects[0];
    // Without a model material an object starts white with full alpha, power 50 and a specular of
    // 0x5A in each channel.
    EXPECT_EQ(skin.objectColor, 0xFFFFFFFFu);
    Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(body->GetModel()->GetVisuals().front());
    EXPECT_EQ(mesh->Faces().front()->GetColor(), 0xFFFFFFFFu);
    ASSERT_TRUE(mesh->Faces().front()->GetMaterial());
    EXPECT_EQ(mesh->Faces().front()->GetMaterial()->GetPower(), 50.0f);
    EXPECT_EQ(mesh->Faces().front()->GetMaterial()->GetSpecular(), (rm::Color{0x5A / 255.0f, 0x5A / 255.0f, 0x5A / 255.0f}));
}

TEST(LoadBasePose, ChildListedBeforeItsParentStaysUnattached) {
    SceneFixture f;
    // The arm comes before its parent body in this pose file, so no body part exists yet when the
    // arm is loaded.
    f.AddEntry("CHR\\rev.OBJ", "BODY\\ARM_L\\arm.x\r\nBODY\\body.x\r\n");
    f.AddEntry("CHR\\rev.tre", "BODY|B\r\n");
    f.LoadCharacter("CHR\\rev.OBJ");
    // Two character parts plus the four marker parts.
    ASSERT_EQ(f.doc.m_allParts.size(), 2u + 4u);
    CPartObject* arm = f.doc.m_allParts[0];
    // The early child is kept as a part but gets no model and no colour objects, and no message is
    // shown for it.
    EXPECT_EQ(arm->GetModel(), nullptr);
    EXPECT_TRUE(arm->m_colorObjects.empty());
    EXPECT_EQ(arm->m_pParent, nullptr);
    EXPECT_TRUE(f.ports.messageBox.shown.empty());
}

TEST(LoadPart, MissingModelIsReportedAndChangesNothing) {
    SceneFixture f;
    f.LoadCharacter();
    const size_t parts = f.doc.m_allParts.size();
    // A null result means the part was not created; the part list is unchanged.
    EXPECT_EQ(f.doc.LoadPart("NONE\\none.x", nullptr, f.doc.m_lpfCharacter.Get()), nullptr);
    ASSERT_EQ(f.ports.messageBox.shown.size(), 1u);
    EXPECT_EQ(U(f.ports.messageBox.shown[0].text), "データブロック\"NONE\\none.x\"が見つかりません。");
    EXPECT_EQ(U(f.ports.messageBox.shown[0].caption), "致命的エラー");
    // The missing data block is reported once, as an error.
    EXPECT_EQ(f.ports.messageBox.shown[0].icon, ui::MsgIcon::Error);
    EXPECT_EQ(f.doc.m_allParts.size(), parts);
}

TEST(LoadBasePose, MissingTreeFileIsReportedAndTheCharacterStillLoads) {
    SceneFixture f;
    f.RemoveEntry("CHR\\test.tre");
    f.LoadCharacter();
    ASSERT_EQ(f.ports.messageBox.shown.size(), 1u);
    EXPECT_EQ(U(f.ports.messageBox.shown[0].text), "パーツ定義が見つかりません");
    EXPECT_EQ(U(f.ports.messageBox.shown[0].caption), "内部エラー");
    // With no tree file the character item gets no children, but all nine parts are still loaded.
    EXPECT_EQ(f.outline.FirstChild(f.doc.GetOutline().CharacterItem()), 0u);
    EXPECT_EQ(f.doc.m_allParts.size(), 9u);
}

TEST(LoadBasePose, SecondBasePoseAsksAndCancelKeepsTheScene) {
    SceneFixture f;
    f.LoadCharacter();
    CPartObject* body = Part(f.doc, "BODY\\body.x");
    // The second load of the same run asks with OK and Cancel; Cancel is scripted.
    f.ports.messageBox.Script({ui::MsgAnswer::Cancel});
    f.LoadCharacter();
    ASSERT_EQ(f.ports.messageBox.shown.size(), 1u);
    EXPECT_EQ(U(f.ports.messageBox.shown[0].caption), "基本ポーズの読み込み");
    EXPECT_EQ(f.ports.messageBox.shown[0].buttons, ui::MsgButtons::OkCancel);
    // The same part object is still in place, so the scene was not rebuilt.
    EXPECT_EQ(Part(f.doc, "BODY\\body.x"), body);

    f.ports.messageBox.Script({ui::MsgAnswer::Ok});
    f.LoadCharacter();
    // After OK the scene is rebuilt with the same nine parts.
    EXPECT_EQ(f.doc.m_allParts.size(), 9u);
}

// The first base pose of a run asks too when the scene holds edits not saved: a scene opened
// from its file and changed would otherwise be replaced without a word.
TEST(LoadBasePose, AFirstBasePoseAsksWhenTheSceneHasUnsavedEdits) {
    struct Case {
        const char* what;
        bool edited;
        ui::MsgAnswer answer;
        bool asked, replaced;
    };
    const Case cases[] = {
        {"opened, not edited", false, ui::MsgAnswer::Ok, false, true},
        {"opened and edited, cancelled", true, ui::MsgAnswer::Cancel, true, false},
        {"opened and edited, confirmed", true, ui::MsgAnswer::Ok, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture f;
        f.LoadCharacter();
        const std::filesystem::path file = f.root / "scene.cvn";
        // The scene is saved first so it can be opened again as a file with no edits pending.
        ASSERT_TRUE(f.doc.OnSaveDocument(file));
        // A process that has loaded no base pose yet opens the scene, and the user edits it.
        f.doc.SetBasePoseLoaded(false);
        ASSERT_TRUE(f.doc.OnOpenDocument(file));
        ASSERT_FALSE(f.doc.IsModified());
        if (c.edited) f.doc.SetModifiedFlag(true);
        // By its model frame's name: a new part may take the freed part's address.
        const std::string body = Part(f.doc, "BODY\\body.x")->GetModel()->GetName();
        f.ports.messageBox.shown.clear();
        f.ports.messageBox.Script({c.answer});
        f.LoadCharacter();
        // Only an edited scene asks; an unedited opened scene is replaced at once.
        ASSERT_EQ(f.ports.messageBox.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(f.ports.messageBox.shown[0].shownText, msg::DiscardEditsQuestion());
            EXPECT_EQ(U(f.ports.messageBox.shown[0].caption), "基本ポーズの読み込み");
        }
        // A replaced model is named anew from the counter, so a changed frame name shows the
        // replacement.
        EXPECT_EQ(Part(f.doc, "BODY\\body.x")->GetModel()->GetName() != body, c.replaced);
        // The document is modified after the load if the load replaced the scene, or if it was
        // edited and kept.
        EXPECT_EQ(f.doc.IsModified(), c.replaced || c.edited);
    }
}

TEST(Reattach, ChildPartsMoveToTheNewModelsLeaves) {
    SceneFixture f;
    // BODY_B's left arm frame is named FRM-ARM_L and lies at -3 on x; ARM_R and HEAD match the old
    // link names as they stand.
    f.AddModel("BODY_B\\body.x", {"BODY2", true, {}, {{"FRM-ARM_L", false, {-3, 0, 0}}, {"ARM_R", false}, {"HEAD", false}}});
    f.LoadCharacter();
    CPartObject* body = Part(f.doc, "BODY\\body.x");
    CPartObject* arm = Part(f.doc, "BODY\\ARM_L\\arm.x");
    // A pose given to the arm is lost when its parent's model changes.
    arm->GetModel()->SetPosition(arm->GetModel()->GetParent(), {1, 2, 3});

    f.outline.Select(f.doc.FindItemByLabel(Sjis("体")));
    f.doc.OpenCollectionFile("BODY_B\\body.x", "B");
    EXPECT_TRUE(f.ports.messageBox.shown.empty()) << ::testing::PrintToString(f.ShownTexts());
    // The body keeps its part object and takes the new path.
    EXPECT_EQ(body->m_strPath, "BODY_B\\body.x");
    EXPECT_TRUE(body->GetModel()->GetName().starts_with("BODY2@"));
    EXPECT_EQ(body->GetModel()->GetParent(), f.doc.m_lpfCharacter.Get());
    rm::Frame* hang = arm->GetModel()->GetParent();
    // The arm's link name is ARM_L, yet it now hangs on the new model's FRM-ARM_L frame.
    EXPECT_TRUE(hang->GetName().starts_with("FRM-ARM_L@"));
    EXPECT_EQ(hang->GetParent(), body->GetModel());
    // The pose given above is gone: the arm sits at its new hang frame's origin.
    EXPECT_EQ(arm->GetModel()->GetPosition(hang), (rm::Vector{0, 0, 0}));
    // The old model left the scene: one body model below the character root.
    EXPECT_EQ(ChildNamed(f.doc.m_lpfRoot.Get(), "FRM-BODY"), nullptr);
    // The body's item now finds no part by its old directory; the part keeps its children.
    EXPECT_EQ(body->m_children.size(), 3u);
}

TEST(Reattach, MissingLeafIsReportedOncePerLeaf) {
    SceneFixture f;
    // body2 has only an ARM_L leaf, so the right arm and the head each have nothing to hang on.
    f.AddModel("BODY\\body2.x", {"BODY2", true, {}, {{"ARM_L", false}}});
    f.LoadCharacter();
    CPartObject* armR = Part(f.doc, "BODY\\ARM_R\\arm.x");
    f.outline.Select(f.doc.FindItemByLabel(Sjis("体")));
    f.doc.OpenCollectionFile("BODY\\body2.x", "B");
    // ARM_R and HEAD have no namesake.
    ASSERT_EQ(f.ports.messageBox.shown.size(), 2u);
    EXPECT_EQ(U(f.ports.messageBox.shown[0].caption), "内部情報に矛盾");
    EXPECT_EQ(U(f.ports.messageBox.shown[0].text),
              "管理不能オブジェクトが発生しました。\nパーツアタッチの際、親を失う子パーツが存在します。");
    // The arm went with the old model, out of the scene; it is still the body's child part.
    EXPECT_FALSE(f.doc.m_lpfRoot->IsAncestorOf(armR->GetModel()));
    // The orphan stays listed as a child of the body part, which now has the body2 path.
    EXPECT_EQ(armR->m_pParent, f.doc.FindPartByPath("BODY\\body2.x"));
}

TEST(Reattach, ColoursSurviveByGeneralName) {
    SceneFixture f;
    f.AddModel("BODY\\ARM_L\\arm2.x", {"ARM2", true, {}, {{"HAND"}, {"CUFF"}}});
    // The new arm keeps skin and gloves and adds a general name, CUFF's, that no part had before.
    f.AddEntry("BODY\\ARM_L\\arm2.txt", Sjis("ARM2|肌\r\nHAND|手袋\r\nCUFF|袖\r\n"));
    f.LoadCharacter();
    // The body's skin is coloured later than the arm's: later matches win.
    Part(f.doc, "BODY\\ARM_L\\arm.x")->m_colorObjects[0]->objectColor = 0xFF112233;
    Part(f.doc, "BODY\\HEAD\\head.x")->m_colorObjects[0]->objectColor = 0xFF445566;
    Part(f.doc, "BODY\\ARM_R\\arm.x")->m_colorObjects[1]->power = 7.0f;

    f.outline.Select(f.doc.FindItemByLabel(Sjis("左腕")));
    f.doc.OpenCollectionFile("BODY\\ARM_L\\arm2.x", "A2");
    CPartObject* arm = Part(f.doc, "BODY\\ARM_L\\arm2.x");
    ASSERT_EQ(arm->m_colorObjects.size(), 3u);
    // The head's skin colour, set after the arm's, is the one the new arm's skin takes.
    EXPECT_EQ(arm->m_colorObjects[0]->objectColor, 0xFF445566u);
    // The power set on the right arm's glove carries over to the new arm's glove by general name.
    EXPECT_EQ(arm->m_colorObjects[1]->power, 7.0f);
    EXPECT_EQ(arm->m_colorObjects[2]->objectColor, 0xFFFFFFFFu);  // a new general name starts white
    EXPECT_EQ(arm->m_colorObjects[2]->specularColor, 0x5A5A5Au);
}

// The body's mesh in the colours its model file gives it; the arms' meshes have no material.
void GiveTheBodyAMaterial(SceneFixture& f) {
    const ModelMaterial skin{{1.0f, 0.5f, 0.25f}, 12.0f, {0.2f, 0.4f, 0.6f}, {0.0f, 0.0f, 1.0f}};
    // The same body model with a material given to its frame; the link frames keep their names and
    // sit at distinct offsets.
    f.AddModel("BODY\\body.x", {"FRM-BODY", true, {}, {{"ARM_L", false, {-1, 0, 0}}, {"ARM_R", false, {1, 0, 0}},
                                                        {"HEAD", false, {0, 2, 0}}, {"PAPA"}}, skin});
}

// The reader truncates each diffuse channel: 0.5 gives 0x7F, 0.25 gives 0x3F.
constexpr uint32_t kBodySkin = 0xFFFF7F3Fu;

TEST(ColourObjects, StartInTheirModelsMaterialAndWhiteWithoutOne) {
    SceneFixture f;
    GiveTheBodyAMaterial(f);
    f.LoadCharacter();
    const ColorObject& skin = *Part(f.doc, "BODY\\body.x")->m_colorObjects[0];
    EXPECT_EQ(skin.objectColor, kBodySkin);
    // The specular channels 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153, that is 0x33, 0x66
    // and 0x99; the emissive {0,0,1} gives 0x0000FF.
    EXPECT_EQ(skin.specularColor, 0x336699u);
    EXPECT_EQ(skin.emissiveColor, 0x0000FFu);
    EXPECT_EQ(skin.power, 12.0f);
    Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(Part(f.doc, "BODY\\body.x")->GetModel()->GetVisuals().front());
    // The face is coloured from the model's material, not from the default white.
    EXPECT_EQ(mesh->Faces().front()->GetColor(), kBodySkin);
    EXPECT_EQ(mesh->Faces().front()->GetMaterial()->GetPower(), 12.0f);
    // The arm's meshes carry no material: its colour objects start as they always did.
    const ColorObject& glove = *Part(f.doc, "BODY\\ARM_L\\arm.x")->m_colorObjects[1];
    EXPECT_EQ(glove.objectColor, 0xFFFFFFFFu);
    EXPECT_EQ(glove.specularColor, 0x5A5A5Au);
    EXPECT_EQ(glove.power, 50.0f);
}

TEST(LoadBasePose, AnotherPoseOfTheFigureKeepsItsColoursAnotherCharacterBringsItsOwn) {
    SceneFixture f;
    GiveTheBodyAMaterial(f);
    // pose2 uses the same model paths as the test character, in a different line layout.
    f.AddEntry("CHR\\pose2.OBJ", "BODY\\body.x\r\nBODY\\ARM_L\\arm.x;BODY\\ARM_R\\arm.x|BODY\\HEAD\\head.x\r\n");
    f.AddEntry("CHR\\pose2.tre", Sjis("BODY|体\r\nBODY\\ARM_L|左腕\r\nBODY\\ARM_R|右腕\r\nBODY\\HEAD|頭\r\n"));
    // other.OBJ belongs to another character folder, OTH, though it names the same model files.
    f.AddEntry("OTH\\other.OBJ", "BODY\\body.x\r\nBODY\\ARM_L\\arm.x\r\n");
    f.AddEntry("OTH\\other.tre", Sjis("BODY|体\r\nBODY\\ARM_L|左腕\r\n"));
    f.LoadCharacter();
    // The user's colours: the skin (the arms and the head share it) and the gloves.
    for (CPartObject* part : f.doc.m_allParts)
        for (const auto& object : part->m_colorObjects) {
            // Every skin object, on whichever part, is given the same colour; every glove the same
            // power.
            if (object->generalName == Sjis("肌")) object->objectColor = 0xFF112233;
            if (object->generalName == Sjis("手袋")) object->power = 7.0f;
        }

    f.ports.messageBox.Script({ui::MsgAnswer::Ok});
    f.LoadCharacter("chr\\pose2.OBJ");  // the character's folder in any case
    for (const char* path : {"BODY\\body.x", "BODY\\ARM_R\\arm.x", "BODY\\HEAD\\head.x"}) {
        SCOPED_TRACE(path);
        // The new pose of the same figure keeps the user's skin colour on each part that has one.
        EXPECT_EQ(Part(f.doc, path)->m_colorObjects[0]->objectColor, 0xFF112233u);
    }
    EXPECT_EQ(Part(f.doc, "BODY\\ARM_L\\arm.x")->m_colorObjects[1]->power, 7.0f);
    Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(Part(f.doc, "BODY\\body.x")->GetModel()->GetVisuals().front());
    // The kept colour also reaches the body's mesh, not only the colour object.
    EXPECT_EQ(mesh->Faces().front()->GetColor(), 0xFF112233u);
    // The models' own material for the rest: the right eye's frame has no material.
    EXPECT_EQ(Part(f.doc, "BODY\\HEAD\\head.x")->m_colorObjects[1]->objectColor, 0xFFFFFFFFu);

    f.ports.messageBox.Script({ui::MsgAnswer::Ok});
    f.LoadCharacter("OTH\\other.OBJ");
    // Another character's body starts from the model's own material again, not from the colour set
    // for the first character.
    EXPECT_EQ(Part(f.doc, "BODY\\body.x")->m_colorObjects[0]->objectColor, kBodySkin);
    // The glove's power falls back to the default 50.
    EXPECT_EQ(Part(f.doc, "BODY\\ARM_L\\arm.x")->m_colorObjects[1]->power, 50.0f);
}

TEST(HideShow, HidesOwnMeshesOnlyAndBringsThemBack) {
    SceneFixture f;
    f.LoadCharacter();
    CPartObject* body = Part(f.doc, "BODY\\body.x");
    CPartObject* arm = Part(f.doc, "BODY\\ARM_L\\arm.x");
    const size_t armVisuals = CountVisuals(arm->GetModel());
    std::vector<rm::Visual*> before;
    // The body's own visuals are kept by address, to check that showing restores the very same
    // objects.
    for (const auto& v : body->GetModel()->GetVisuals()) before.push_back(v.Get());

    f.doc.SetPartShown(f.doc.FindItemByLabel(Sjis("体")), 0);
    EXPECT_FALSE(body->IsShown());
    // Hiding empties the body frame's own visual list, while the arm below keeps all its visuals.
    EXPECT_TRUE(body->GetModel()->GetVisuals().empty());
    EXPECT_EQ(CountVisuals(arm->GetModel()), armVisuals);
    body->Hide();  // hiding again sets nothing further aside
    f.doc.SetPartShown(f.doc.FindItemByLabel(Sjis("体")), 1);
    EXPECT_TRUE(body->IsShown());
    std::vector<rm::Visual*> after;
    for (const auto& v : body->GetModel()->GetVisuals()) after.push_back(v.Get());
    // Showing restores the same visuals in the same order, with nothing added by the second Hide.
    EXPECT_EQ(after, before);
}

TEST(ColorObject, ApplyOnAHiddenPartKeepsItHidden) {
    SceneFixture f;
    f.LoadCharacter();
    CPartObject* arm = Part(f.doc, "BODY\\ARM_L\\arm.x");
    Ref<rm::MeshBuilder> hand = rm::RefCast<rm::MeshBuilder>(ChildNamed(arm->GetModel(), "HAND")->GetVisuals().front());
    Ref<rm::MeshBuilder> armMesh = rm::RefCast<rm::MeshBuilder>(arm->GetModel()->GetVisuals().front());
    // The arm is hidden before Apply, so the colour must reach meshes that are out of the frame's
    // visual list.
    arm->Hide();
    ColorObject& skin = *arm->m_colorObjects[0];
    skin.objectColor = 0x00123456;  // no alpha: it is applied with 0xFF
    skin.Apply();
    EXPECT_FALSE(arm->IsShown());
    EXPECT_EQ(skin.objectColor, 0xFF123456u);
    // The hidden arm mesh still receives the colour, with alpha forced to 0xFF.
    EXPECT_EQ(armMesh->Faces().front()->GetColor(), 0xFF123456u);
    // Only the target frame's own meshes: the hand below keeps its colour.
    EXPECT_EQ(hand->Faces().front()->GetColor(), 0xFFFFFFFFu);
}

TEST(AddedParts, AddAnInstanceThenDeleteIt) {
    SceneFixture f;
    f.AddModel("OPTION\\cup.x", {"CUP"});
    f.LoadCharacter();
    const size_t parts = f.doc.m_allParts.size();
    f.outline.Select(f.doc.GetOutline().OptionItem());
    f.doc.OpenCollectionFile("OPTION\\cup.x", Sjis("カップ\\大"));
    const OutlineId added = f.outline.Selected();
    ASSERT_NE(added, f.doc.GetOutline().OptionItem());
    EXPECT_EQ(f.outline.Parent(added), f.doc.GetOutline().OptionItem());
    EXPECT_EQ(U(f.outline.Label(added)), "カップ");
    EXPECT_TRUE(f.outline.IsChecked(added));
    CPartObject* cup = f.doc.FindPartForItem(added);
    ASSERT_NE(cup, nullptr);
    // An added part hangs on the option frame, not on the character frame.
    EXPECT_EQ(cup->GetModel()->GetParent(), f.doc.m_lpfOption.Get());
    EXPECT_EQ(f.doc.m_allParts.size(), parts + 1);
    // A new added part becomes the edit target, its own model.
    EXPECT_EQ(f.doc.GetEditTarget(), cup->GetModel());
    bool postedPartSelected = false;
    for (const ui::Notice& m : f.ports.notices.notices)
        postedPartSelected |= m == ui::Notice{ui::Notice::Kind::PartSelected, added, false};
    EXPECT_TRUE(postedPartSelected);

    // Deleting removes the item, the part and its model frame, and the wait cursor is left
    // balanced at depth 0.
    EXPECT_TRUE(f.doc.DeleteSelectedPart());
    EXPECT_FALSE(f.outline.Contains(added));
    EXPECT_EQ(f.doc.m_allParts.size(), parts);
    EXPECT_EQ(ChildNamed(f.doc.m_lpfRoot.Get(), "CUP"), nullptr);
    EXPECT_EQ(f.ports.waitCursor.depth, 0);
}

TEST(AddedParts, OnlyAddedPartsCanBeDeleted) {
    SceneFixture f;
    f.LoadCharacter();
    const size_t parts = f.doc.m_allParts.size();
    // The character item, a definition item and no selection (id 0) each refuse deletion.
    for (OutlineId item : {f.doc.GetOutline().CharacterItem(), f.doc.FindItemByLabel(Sjis("体")), OutlineId(0)}) {
        f.outline.Select(item);
        EXPECT_FALSE(f.doc.DeleteSelectedPart());
    }
    EXPECT_EQ(f.doc.m_allParts.size(), parts);
}

TEST(EditTarget, FollowsTheSelection) {
    SceneFixture f;
    f.LoadCharacter();
    f.outline.Select(0);
    // With nothing selected, edits go to the scene frame.
    EXPECT_EQ(f.doc.GetEditTarget(), f.doc.m_lpfScene.Get());
    f.outline.Select(f.doc.GetOutline().OptionItem());
    EXPECT_EQ(f.doc.GetEditTarget(), f.doc.m_lpfOption.Get());
    f.outline.Select(f.doc.GetOutline().CharacterItem());
    EXPECT_EQ(f.doc.GetEditTarget(), f.doc.m_lpfCharacter.Get());
    // A marker part: its item is shown and checked when it is edited.
    const OutlineId sun = f.doc.FindItemByLabel(Sjis("太陽光"));
    CPartObject* marker = f.doc.FindPartForItem(sun);
    ASSERT_NE(marker, nullptr);
    // The light's marker starts hidden.
    EXPECT_FALSE(marker->IsShown());
    f.outline.Select(sun);
    EXPECT_EQ(f.doc.GetEditTarget(), marker->GetModel());
    // Selecting the marker's item makes it the edit target and shows and checks it.
    EXPECT_TRUE(marker->IsShown());
    EXPECT_TRUE(f.outline.IsChecked(sun));
}

TEST(DeletePart, ParentTakesItsSubtree) {
    SceneFixture f;
    f.LoadCharacter();
    CPartObject* body = Part(f.doc, "BODY\\body.x");
    // Make the body an added part so the document will delete it.
    f.outline.Select(f.doc.FindItemByLabel(Sjis("体")));
    // Binding the body to its own item makes it look like an added part, which DeleteSelectedPart
    // accepts.
    f.outline.BindPart(f.outline.Selected(), body);
    EXPECT_TRUE(f.doc.DeleteSelectedPart());
    // The body goes with its three child parts: 9 parts minus 4 leaves 5, the four markers and the
    // hat.
    EXPECT_EQ(f.doc.m_allParts.size(), 9u - 4u);
    for (CPartObject* p : f.doc.m_allParts) EXPECT_EQ(p->m_strDir.rfind("BODY", 0), std::string::npos) << p->m_strDir;
    // No frame of the deleted arms stays in the scene.
    EXPECT_EQ(ChildNamed(f.doc.m_lpfRoot.Get(), "ARM@"), nullptr);
}

TEST(SceneLights, FiveLightsAtTheirDefaults) {
    SceneFixture f;
    f.LoadCharacter();
    uint32_t colors[5];
    for (int n = 0; n < 5; ++n) {
        Ref<rm::Light> light = rm::RefCast<rm::Light>(f.rmObject->GetNamedObject("LIGHTOBJECT@" + std::to_string(n)));
        ASSERT_TRUE(light) << n;
        // The mask drops the alpha byte, so only the RGB channels are compared.
        colors[n] = light->GetColor() & 0xFFFFFF;
    }
    EXPECT_EQ(colors[0], 0x363636u);
    EXPECT_EQ(colors[1], 0x888888u);
    EXPECT_EQ(colors[2], 0u);
    EXPECT_EQ(colors[3], 0u);
    EXPECT_EQ(colors[4], 0x444444u);
    // Light 4 is directional, and the character frame holds one light.
    EXPECT_EQ(rm::RefCast<rm::Light>(f.rmObject->GetNamedObject("LIGHTOBJECT@4"))->GetType(), rm::LightType::Directional);
    EXPECT_EQ(f.doc.m_lpfCharacter->GetLights().size(), 1u);

    CPartObject* sun = Part(f.doc, "LIGHT4\\arrow.x");
    EXPECT_FALSE(sun->IsShown());
    // The sun's marker hangs on the scene frame; its pose is read relative to the character frame.
    EXPECT_EQ(sun->GetModel()->GetParent(), f.doc.m_lpfScene.Get());
    const rm::Vector p = sun->GetModel()->GetPosition(f.doc.m_lpfCharacter.Get());
    EXPECT_NEAR(p.x, -4.101194f, 1e-4);
    EXPECT_NEAR(p.y, 6.578267f, 1e-4);
    EXPECT_NEAR(p.z, -5.596172f, 1e-4);
    const rm::Orientation o = sun->GetModel()->GetOrientation(f.doc.m_lpfCharacter.Get());
    EXPECT_NEAR(o.dir.x, 0.17286f, 1e-4);
    EXPECT_NEAR(o.dir.y, -0.699985f, 1e-4);
    EXPECT_NEAR(o.dir.z, 0.692922f, 1e-4);
    const rm::Vector p2 = Part(f.doc, "LIGHT2\\POINT.X")->GetModel()->GetPosition(f.doc.m_lpfCharacter.Get());
    EXPECT_NEAR(p2.z, -7.865974f, 1e-4);
    EXPECT_EQ(f.outline.Image(f.doc.FindItemByLabel(Sjis("点光源２"))), 12);
    EXPECT_EQ(f.outline.Image(f.doc.FindItemByLabel(Sjis("太陽光"))), 10);
}

TEST(SceneLights, MissingMarkerModelSkipsItsLight) {
    SceneFixture f;
    // Without the marker model for point light 2 its light object is never created; the other
    // lights load, and one message names the missing block.
    f.RemoveEntry("LIGHT2\\POINT.X");
    f.LoadCharacter();
    EXPECT_FALSE(f.rmObject->GetNamedObject("LIGHTOBJECT@2"));
    EXPECT_TRUE(f.rmObject->GetNamedObject("LIGHTOBJECT@3"));
    ASSERT_EQ(f.ports.messageBox.shown.size(), 1u);
    EXPECT_EQ(U(f.ports.messageBox.shown[0].text), "データブロック\"LIGHT2\\POINT.X\"が見つかりません。");
}

TEST(EyeTextures, EyesGetTheTexturesOfTheSettings) {
    SceneFixture f;
    f.LoadCharacter();
    CPartObject* head = Part(f.doc, "BODY\\HEAD\\head.x");
    auto textureOf = [&](const char* frame) {
        Ref<rm::MeshBuilder> m = rm::RefCast<rm::MeshBuilder>(ChildNamed(head->GetModel(), frame)->GetVisuals().front());
        return m->Faces().front()->GetTexture();
    };
    ASSERT_TRUE(textureOf("X3DS_EYE_L"));
    // The left eye's face takes a texture 2 pixels wide from the eye setting, and the right eye
    // has one too.
    EXPECT_EQ(textureOf("X3DS_EYE_L")->GetWidth(), 2);
    ASSERT_TRUE(textureOf("EYE_R"));
    // The head's own mesh gets no texture: only the eye frames are textured.
    EXPECT_FALSE(rm::RefCast<rm::MeshBuilder>(head->GetModel()->GetVisuals().front())->Faces().front()->GetTexture());

    // A new right eye: only that eye changes.
    Ref<dd::Surface> other = dd::Surface::Create(3, 1, dd::kFormatXrgb32);
    f.AddBaseFile("IMAGE/eye_02.bmp", imaging::EncodeBmp24(*other));
    // The setting holds the resolved full path of the new picture.
    services::GetCommunicator().WriteSettingString("render", "eye_R", ResolvePicturePath("eye_02.bmp"));
    f.doc.ApplyEyeTextures(nullptr);
    EXPECT_EQ(textureOf("EYE_R")->GetWidth(), 3);
    // Only the right eye's texture is replaced; the left one keeps its width of 2.
    EXPECT_EQ(textureOf("X3DS_EYE_L")->GetWidth(), 2);
}

TEST(ResolvePicturePath, SearchesTheBaseFolders) {
    SceneFixture f;
    f.AddBaseFile("BACKGROUND/Sky.JPG", {1});
    f.AddBaseFile("pic.bmp", {1});
    // The name matches in any case and is found in a base subfolder.
    EXPECT_EQ(ResolvePicturePath("sky.jpg"), (f.root / "BACKGROUND" / "Sky.JPG").string());
    // A foreign directory is ignored: only the file name is looked up in the base folders.
    EXPECT_EQ(ResolvePicturePath("C:\\old\\place\\sky.jpg"), (f.root / "BACKGROUND" / "Sky.JPG").string());
    EXPECT_EQ(ResolvePicturePath("/nowhere/pic.bmp"), (f.root / "pic.bmp").string());
    const std::string existing = (f.root / "pic.bmp").string();
    // A path to a file that exists is returned unchanged.
    EXPECT_EQ(ResolvePicturePath(existing), existing);
    EXPECT_EQ(ResolvePicturePath("missing.bmp"), "");
    // A missing name, a relative path with "..", and an empty string all resolve to "".
    EXPECT_EQ(ResolvePicturePath("../data"), "");
    EXPECT_EQ(ResolvePicturePath(""), "");
}

}  // namespace
}  // namespace corvina::scene::testing

namespace corvina::scene::testing {
namespace {

TEST(MarkerFrames, OnlyTheFirstFrameOfEachNameIsCleared) {
    SceneFixture f;
    f.AddModel("BODY\\body.x", {"FRM-BODY", true, {}, {{"ARM_L", false}, {"ARM_R", false}, {"HEAD", false},
                                                      {"FRM-A", true, {}, {{"KEEP"}}}, {"A@0003"}, {"PAPA"}}});
    f.LoadCharacter();
    rm::Frame* model = f.doc.FindPartByPath("BODY\\body.x")->GetModel();
    // FRM-A and PAPA lose their own meshes; KEEP and A@0003 keep one each.
    EXPECT_TRUE(ChildNamed(model, "FRM-A")->GetVisuals().empty());
    EXPECT_EQ(ChildNamed(model, "KEEP")->GetVisuals().size(), 1u);  // a child of a marker frame keeps its meshes
    EXPECT_EQ(ChildNamed(model, "A@0003")->GetVisuals().size(), 1u);
    EXPECT_TRUE(ChildNamed(model, "PAPA")->GetVisuals().empty());
}

TEST(GiveUniqueNames, NamesEveryFrameBelowOnceInWalkOrder) {
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    Ref<rm::Frame> root = rmObject->CreateFrame(nullptr);
    Ref<rm::Frame> a = rmObject->CreateFrame(root.Get());
    Ref<rm::Frame> a1 = rmObject->CreateFrame(a.Get());
    Ref<rm::Frame> b = rmObject->CreateFrame(root.Get());
    Ref<rm::Frame> c = rmObject->CreateFrame(root.Get());
    root->SetName("ROOT");
    a->SetName("A");
    a1->SetName("");
    b->SetName("B@77");
    c->SetName("C");
    const int32_t n = g_nUniqueName;
    // The root keeps its name; the frames below are numbered depth first, a before its child a1
    // and both before b and c.
    GiveUniqueNames(root.Get());
    char expected[3][16];
    std::snprintf(expected[0], 16, "A@%04d", n);
    std::snprintf(expected[1], 16, "@%04d", n + 1);
    std::snprintf(expected[2], 16, "C@%04d", n + 2);
    EXPECT_EQ(root->GetName(), "ROOT");
    EXPECT_EQ(a->GetName(), expected[0]);
    // An empty name still takes a number: "@" and the four-digit counter.
    EXPECT_EQ(a1->GetName(), expected[1]);
    // B@77 already has a suffix, so it is left as it is and takes no number.
    EXPECT_EQ(b->GetName(), "B@77");
    EXPECT_EQ(c->GetName(), expected[2]);
    // Three frames named, so the counter moved on by three.
    EXPECT_EQ(g_nUniqueName, n + 3);
}

// A document that goes leaves no dangling pointer to itself or its frames behind; one that
// is not the published document leaves the published one alone.
TEST(CMainDoc, DestructionTakesTheDocumentOutOfTheSharedServices) {
    SceneFixture f;
    services::CCommunicator& c = services::GetCommunicator();
    {
        CMainDoc other;
        other.OnNewDocument();
        // OnNewDocument publishes the document it runs on to the communicator.
        EXPECT_EQ(c.m_pDoc, &other);
        // f.doc is published again, so the destruction of other must leave the pointer alone.
        f.doc.OnNewDocument();
    }
    EXPECT_EQ(c.m_pDoc, &f.doc);
    {
        CMainDoc gone;
        gone.OnNewDocument();
    }
    // The published document's destruction clears the document, root and character root pointers.
    EXPECT_EQ(c.m_pDoc, nullptr);
    EXPECT_EQ(c.m_lpfRoot, nullptr);
    EXPECT_EQ(c.m_lpfCharRoot, nullptr);
}

}  // namespace
}  // namespace corvina::scene::testing
