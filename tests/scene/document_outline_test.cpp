// The document driven through its outline alone, as the picking in the 3D view, the drag
// of a hand and a pose library will drive it: no tree, no window, only the items the
// document owns and the notices it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/sjis.h"
#include "scene/main_doc.h"
#include "scene_fixture.h"

namespace corvina::scene::testing {
namespace {

// Each item of the outline as "label|folder|kind|x" (x: checked), depth first, labels and
// kinds in UTF-8.
std::vector<std::string> Items(const Outline& outline) {
    std::vector<std::string> out;
    for (OutlineId item : outline.AllItems()) {
        const std::string* dir = outline.Dir(item);
        const std::string* kind = outline.Kind(item);
        std::string depth;
        for (OutlineId p = outline.Parent(item); p != kNoItem; p = outline.Parent(p)) depth += "  ";
        out.push_back(depth + text::SjisToUtf8(outline.Label(item)) + "|" + (dir ? *dir : "-") + "|" +
                      (kind ? *kind : "-") + "|" + (outline.IsChecked(item) ? "x" : " "));
    }
    return out;
}

TEST(DocumentThroughTheOutline, LoadSelectSwapAndAddWithoutAWindow) {
    SceneFixture f;
    f.AddModel("BODY\\ARM_L\\arm2.x", {"ARM2", true, {}, {{"HAND"}}});
    f.AddModel("OPTION\\cup.x", {"CUP"});
    Outline& outline = f.doc.GetOutline();
    // The main view's part in it: select what the document asks to be selected.
    f.ports.notices.onDeliver = [&](const ui::Notice& n) {
        if (n.kind == ui::Notice::Kind::SelectPart) outline.Select(n.item);
    };

    // A fresh document shows the character item alone and asks for it to be selected.
    ASSERT_EQ(Items(outline), std::vector<std::string>{"キャラクタ|-|-|x"});
    EXPECT_EQ(f.ports.notices.notices,
              (std::vector<ui::Notice>{{ui::Notice::Kind::SelectPart, outline.CharacterItem(), true}}));
    outline.Select(outline.CharacterItem());
    f.doc.OpenCollectionFile("CHR\\test.OBJ", "test");
    ASSERT_TRUE(f.ports.messageBox.shown.empty()) << ::testing::PrintToString(f.ShownTexts());
    const std::vector<std::string> loaded = {
        "太陽光|LIGHT4\\|-| ",   "点光源１|LIGHT1\\|-| ", "点光源２|LIGHT2\\|-| ", "点光源３|LIGHT3\\|-| ",
        "キャラクタ|-|-|x",      "  体|BODY\\|-|x",       "  左腕|BODY\\ARM_L\\|-|x", "  右腕|BODY\\ARM_R\\|-|x",
        "  頭|BODY\\HEAD\\|-|x", "  帽子|HAT\\|-|x",      "小物|OPTION\\|ADD|x"};
    EXPECT_EQ(Items(outline), loaded);
    EXPECT_EQ(outline.Selected(), outline.CharacterItem());
    EXPECT_EQ(text::SjisToUtf8(outline.Label(outline.OptionItem())), "小物");
    EXPECT_TRUE(f.doc.BasePoseLoaded());

    // Select a body part and swap its model from its collection: the items stay as they
    // were (same ids), the selection with them, and the item stands for the new model.
    const OutlineId arm = f.doc.FindItemByLabel(text::Utf8ToSjis("左腕"));
    ASSERT_NE(arm, kNoItem);
    ASSERT_TRUE(outline.Select(arm));
    const std::vector<OutlineId> ids = outline.AllItems();
    f.ports.notices.notices.clear();
    f.ports.requests.calls.clear();
    f.doc.OpenCollectionFile("BODY\\ARM_L\\arm2.x", "A2");
    EXPECT_EQ(outline.AllItems(), ids);
    EXPECT_EQ(Items(outline), loaded);
    EXPECT_EQ(outline.Selected(), arm);
    CPartObject* part = f.doc.FindPartForItem(arm);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->m_strPath, "BODY\\ARM_L\\arm2.x");
    EXPECT_EQ(f.doc.GetEditTarget(), f.doc.m_lpfCharacter.Get());  // a body part moves the whole character
    // The windows are told later that the scene changed, and the material panel follows
    // the selection now.
    EXPECT_FALSE(f.ports.notices.notices.empty());
    for (const ui::Notice& n : f.ports.notices.notices) EXPECT_EQ(n, (ui::Notice{ui::Notice::Kind::SceneChanged}));
    ASSERT_EQ(f.ports.requests.Count(ui::WindowRequest::Kind::RefreshMaterialPanel), 1u);
    for (const ui::WindowRequest& r : f.ports.requests.calls)
        if (r.kind == ui::WindowRequest::Kind::RefreshMaterialPanel) EXPECT_EQ(r.item, arm);

    // An added part gets an item of its own under the group that takes them, selected.
    outline.Select(outline.OptionItem());
    f.doc.OpenCollectionFile("OPTION\\cup.x", text::Utf8ToSjis("カップ\\大"));
    const OutlineId cup = outline.Selected();
    ASSERT_NE(cup, outline.OptionItem());
    EXPECT_EQ(outline.Parent(cup), outline.OptionItem());
    EXPECT_EQ(outline.Children(outline.OptionItem()), std::vector<OutlineId>{cup});
    EXPECT_EQ(text::SjisToUtf8(outline.Label(cup)), "カップ");
    EXPECT_EQ(outline.Kind(cup), nullptr);
    EXPECT_EQ(f.doc.FindPartForItem(cup), outline.BoundPart(cup));
    EXPECT_EQ(f.doc.GetEditTarget(), outline.BoundPart(cup)->GetModel());

    // A new document empties the scene but keeps knowing a base pose was loaded, so the
    // next one asks before it replaces edits.
    ASSERT_TRUE(f.doc.OnNewDocument());
    EXPECT_TRUE(f.doc.BasePoseLoaded());
    EXPECT_TRUE(outline.ItemsWithPart().empty());
}

}  // namespace
}  // namespace corvina::scene::testing
