// The material panel's rules on the small test character: which materials a part lists,
// what the panel shows, a change reaching every colour object of the same general name,
// the strength slider, the palette and its name limit.
#include "window_rules/material_panel_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../scene/scene_fixture.h"
#include "platform/text/sjis.h"
#include "scene/frame_search.h"

namespace corvina::scene::testing {
using namespace corvina::window_rules;
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> Utf8(const std::vector<std::string>& sjis) {
    std::vector<std::string> out;
    for (const std::string& s : sjis) out.push_back(text::SjisToUtf8(s));
    return out;
}

// The test character, with a hat whose crown and brim are one material ("布") and a band
// whose name differs from the body's cloth only in letter case.
class MaterialPanelTest : public ::testing::Test {
protected:
    MaterialPanelTest() {
        f.AddModel("HAT\\hat.x", {"HATFRM", true, {}, {{"BRIM"}, {"BAND"}}});
        f.AddEntry("HAT\\hat.txt", Sjis("HATFRM|布\r\nBRIM|布\r\nBAND|cloth\r\n"));
        f.AddEntry("BODY\\body.txt", Sjis("FRM-BODY|肌\r\nPAPA|Cloth\r\n"));
        f.LoadCharacter();
    }
    scene::OutlineId Item(const char* label) {
        const scene::OutlineId item =
            Sjis(label) == Sjis("キャラクタ") ? f.doc.GetOutline().CharacterItem() : f.doc.FindItemByLabel(Sjis(label));
        EXPECT_NE(item, 0u) << label;
        return item;
    }
    void Select(const char* label) { rules.Refresh(Item(label)); }
    // Every colour object of the scene with that general name.
    std::vector<ColorObject*> Objects(const char* generalName) {
        std::vector<ColorObject*> out;
        for (CPartObject* p : f.doc.m_allParts)
            for (const auto& o : p->m_colorObjects)
                if (o->generalName == Sjis(generalName)) out.push_back(o.get());
        return out;
    }
    // The colour on the meshes hanging directly on an object's target frame.
    static uint32_t MeshColor(const ColorObject& o) {
        Ref<rm::Frame> frame = FindFrameByName(o.targetFrame, o.owner->GetModel());
        Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(frame->GetVisuals().front());
        return mesh->Faces().front()->GetColor();
    }
    size_t PostedSceneChanges() const {
        size_t n = 0;
        for (const ui::Notice& m : f.ports.notices.notices) n += !m.sent && m.kind == ui::Notice::Kind::SceneChanged;
        return n;
    }

    SceneFixture f;
    MaterialPanelRules rules{f.doc};
};

TEST_F(MaterialPanelTest, ListsOneLinePerGeneralNameOfPartsWithoutChildItems) {
    struct Case {
        const char* label;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"体", {"肌", "Cloth"}},
        {"左腕", {"肌", "手袋"}},
        {"頭", {"肌", "左目", "右目"}},
        {"帽子", {"布", "cloth"}},  // crown and brim share one line
        {"キャラクタ", {}},         // a group: its item has children
        {"太陽光", {}},             // a light marker: no colour objects
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Select(c.label);
        EXPECT_EQ(Utf8(rules.View().lines), c.lines);
        EXPECT_EQ(rules.View().enabled, !c.lines.empty());
        EXPECT_EQ(rules.View().selected, c.lines.empty() ? -1 : 0);
    }

    // An item the document has no part for, and a part's item that has gained a child item.
    rules.Refresh(0);
    EXPECT_FALSE(rules.View().enabled);
    Select("体");
    f.outline.Insert("x", 0, 0, Item("体"));
    Select("体");
    EXPECT_FALSE(rules.View().enabled);
    EXPECT_THAT(rules.View().lines, IsEmpty());
}

TEST_F(MaterialPanelTest, ShowsTheSelectedMaterialAsWindowsColours) {
    // A new colour object: white, black emissive, 0x5A5A5A highlight, strength 50.
    Select("体");
    EXPECT_EQ(rules.View().objectColor, 0xFFFFFFu);
    EXPECT_EQ(rules.View().emissiveColor, 0x000000u);
    EXPECT_EQ(rules.View().specularColor, 0x5A5A5Au);
    EXPECT_EQ(rules.View().strength, 50);

    ColorObject& cloth = *Objects("Cloth").front();
    cloth.objectColor = 0xFF112233;  // red 0x11 in the colour object, in the low byte on a swatch
    cloth.emissiveColor = 0x00445566;
    cloth.specularColor = 0x00778899;
    cloth.power = 12.9f;
    rules.SelectLine(1);
    EXPECT_EQ(rules.View().selected, 1);
    EXPECT_EQ(rules.View().objectColor, 0x332211u);
    EXPECT_EQ(rules.View().emissiveColor, 0x665544u);
    EXPECT_EQ(rules.View().specularColor, 0x998877u);
    EXPECT_EQ(rules.View().strength, 12);
    EXPECT_EQ(rules.SwatchColor(MaterialSwatch::Emissive), 0x665544u);
    rules.SelectLine(7);  // no such line: nothing moves
    EXPECT_EQ(rules.View().selected, 1);
}

TEST_F(MaterialPanelTest, ASwatchChangeReachesEverySameNamedObjectOnly) {
    struct Case {
        MaterialSwatch swatch;
        uint32_t ColorObject::*field;
    };
    const Case cases[] = {
        {MaterialSwatch::Object, &ColorObject::objectColor},
        {MaterialSwatch::Emissive, &ColorObject::emissiveColor},
        {MaterialSwatch::Specular, &ColorObject::specularColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.swatch));
        Select("左腕");
        const uint32_t gloveBefore = Objects("手袋").front()->*c.field;
        const size_t posted = PostedSceneChanges();
        ASSERT_TRUE(rules.SetSwatchColor(c.swatch, 0x0000FF));  // pure red as a swatch holds it
        EXPECT_EQ(rules.SwatchColor(c.swatch), 0x0000FFu);
        const std::vector<ColorObject*> skin = Objects("肌");
        ASSERT_EQ(skin.size(), 4u);  // body, both arms, head
        for (const ColorObject* o : skin) EXPECT_EQ(o->*c.field & 0xFFFFFF, 0xFF0000u) << o->owner->m_strPath;
        EXPECT_EQ(Objects("手袋").front()->*c.field, gloveBefore);
        EXPECT_EQ(PostedSceneChanges(), posted + 1);
    }
    for (const ColorObject* o : Objects("肌")) EXPECT_EQ(MeshColor(*o), 0xFFFF0000u) << o->owner->m_strPath;

    // Within one part too, and names are compared byte for byte: "Cloth" is not "cloth".
    Select("帽子");
    ASSERT_TRUE(rules.SetSwatchColor(MaterialSwatch::Object, 0x00FF00));
    for (const ColorObject* o : Objects("布")) EXPECT_EQ(MeshColor(*o), 0xFF00FF00u) << o->targetFrame;
    rules.SelectLine(1);
    ASSERT_TRUE(rules.SetSwatchColor(MaterialSwatch::Object, 0xFF0000));
    EXPECT_EQ(Objects("cloth").front()->objectColor, 0xFF0000FFu);
    EXPECT_EQ(Objects("Cloth").front()->objectColor & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(MaterialPanelTest, TheSliderSetsThePowerOfTheWholeMaterial) {
    Select("頭");
    ASSERT_TRUE(rules.SliderReleased(73));
    for (const ColorObject* o : Objects("肌")) EXPECT_EQ(o->power, 73.0f) << o->owner->m_strPath;
    EXPECT_EQ(Objects("左目").front()->power, 50.0f);
    EXPECT_EQ(rules.View().strength, 73);
    // Let go where it stood: applied and redrawn all the same, but the material is as it was.
    const size_t posted = PostedSceneChanges();
    EXPECT_FALSE(rules.SliderReleased(73));
    EXPECT_EQ(PostedSceneChanges(), posted + 1);
    // The same values still change the scene where a material of the name lacks them (a
    // part loaded since with its own).
    ColorObject* body = Objects("肌").front();
    ASSERT_NE(body->owner, f.doc.FindPartForItem(Item("頭")));
    body->power = 20.0f;
    EXPECT_TRUE(rules.SliderReleased(73));
    for (const ColorObject* o : Objects("肌")) EXPECT_EQ(o->power, 73.0f) << o->owner->m_strPath;
    EXPECT_FALSE(rules.SliderReleased(73));

    struct Case {
        float power;
        int position;
    };
    const Case cases[] = {
        {50.0f, 50}, {12.9f, 12}, {1.0f, 1}, {0.5f, 1}, {0.0f, 1}, {-3.0f, 1}, {100.0f, 100}, {250.0f, 100},
        {std::numeric_limits<float>::infinity(), 100}, {std::numeric_limits<float>::quiet_NaN(), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(StrengthPosition(c.power), c.position) << c.power;
}

TEST_F(MaterialPanelTest, WithNoMaterialSelectedNothingChanges) {
    Select("帽子");
    rules.Refresh(Item("キャラクタ"));
    const size_t posted = PostedSceneChanges();
    EXPECT_FALSE(rules.SetSwatchColor(MaterialSwatch::Object, 0x123456));
    EXPECT_FALSE(rules.SliderReleased(5));
    rules.Palette().Save("A", {1, 2, 3, 4});
    EXPECT_FALSE(rules.LoadFromPalette("A"));
    EXPECT_EQ(rules.SwatchColor(MaterialSwatch::Object), std::nullopt);
    EXPECT_EQ(PostedSceneChanges(), posted);
    for (const ColorObject* o : Objects("布")) EXPECT_EQ(o->objectColor, 0xFFFFFFFFu);
}

TEST_F(MaterialPanelTest, AMaterialWhosePartWentIsNotTouched) {
    Select("体");
    f.doc.ClearParts();  // a new scene, before the panel was refreshed
    EXPECT_FALSE(rules.SetSwatchColor(MaterialSwatch::Object, 0x123456));
    EXPECT_FALSE(rules.SliderReleased(5));
}

TEST_F(MaterialPanelTest, ThePaletteKeepsNamedMaterialsAndLoadsThemIntoTheScene) {
    MaterialPalette& palette = rules.Palette();
    Select("左腕");
    rules.SetSwatchColor(MaterialSwatch::Object, 0x3050F0);
    rules.SetSwatchColor(MaterialSwatch::Specular, 0x101010);
    rules.SliderReleased(8);
    const PaletteEntry shown = rules.ShownEntry(9);  // the slider moved on by a key
    EXPECT_EQ(shown, (PaletteEntry{0x3050F0, 0x101010, 0x000000, 9.0f}));
    EXPECT_TRUE(palette.Save("tan", shown));
    EXPECT_TRUE(palette.Save("USER COLOR #01", {0x0000FF, 0, 0x202020, 90.0f}));
    // The same name again replaces the entry and keeps its one line.
    EXPECT_FALSE(palette.Save("tan", {0x00FF00, 0x111111, 0x222222, 33.0f}));
    EXPECT_THAT(palette.Names(), ElementsAre("tan", "USER COLOR #01"));

    rules.SelectLine(1);  // gloves
    ASSERT_TRUE(rules.LoadFromPalette("tan"));
    EXPECT_EQ(rules.View().objectColor, 0x00FF00u);
    EXPECT_EQ(rules.View().strength, 33);
    for (const ColorObject* o : Objects("手袋")) {
        EXPECT_EQ(o->objectColor, 0xFF00FF00u);
        EXPECT_EQ(o->specularColor, 0x111111u);
        EXPECT_EQ(o->emissiveColor, 0x222222u);
        EXPECT_EQ(o->power, 33.0f);
        EXPECT_EQ(MeshColor(*o), 0xFF00FF00u);
    }
    for (const ColorObject* o : Objects("肌")) EXPECT_EQ(o->objectColor, 0xFFF05030u);

    EXPECT_FALSE(rules.LoadFromPalette("missing"));
    EXPECT_FALSE(rules.DeleteFromPalette("missing"));
    EXPECT_TRUE(rules.DeleteFromPalette("tan"));
    EXPECT_FALSE(rules.LoadFromPalette("tan"));
    EXPECT_THAT(palette.Names(), ElementsAre("USER COLOR #01"));
}

TEST_F(MaterialPanelTest, AChangedMaterialIsInTheSavedScene) {
    Select("体");
    rules.SetSwatchColor(MaterialSwatch::Object, 0x0000FF);
    rules.SliderReleased(20);
    const std::filesystem::path file = f.root / "coloured.cvn";
    ASSERT_TRUE(f.doc.OnSaveDocument(file));
    rules.SetSwatchColor(MaterialSwatch::Object, 0xFFFFFF);

    ASSERT_TRUE(f.doc.OnOpenDocument(file));
    const std::vector<ColorObject*> skin = Objects("肌");
    ASSERT_EQ(skin.size(), 4u);
    for (const ColorObject* o : skin) {
        EXPECT_EQ(o->objectColor, 0xFFFF0000u) << o->owner->m_strPath;
        EXPECT_EQ(o->power, 20.0f);
        EXPECT_EQ(MeshColor(*o), 0xFFFF0000u);
    }
}

TEST(MaterialPalette, DefaultNamesCountEveryPress) {
    const std::pair<int, const char*> names[] = {
        {0, "USER COLOR #00"}, {7, "USER COLOR #07"}, {99, "USER COLOR #99"}, {100, "USER COLOR #100"}};
    for (const auto& [n, name] : names) EXPECT_EQ(DefaultPaletteName(n), name);
    MaterialPalette palette;
    EXPECT_EQ(palette.NextDefaultName(), "USER COLOR #00");
    EXPECT_EQ(palette.NextDefaultName(), "USER COLOR #01");  // the first was never saved
    EXPECT_THAT(palette.Names(), IsEmpty());
}

TEST(MaterialPalette, NamesAreLimitedInShiftJisBytes) {
    const std::string kanji = Sjis("質");  // two bytes
    struct Case {
        std::string name;
        size_t cutBytes;
    };
    const Case cases[] = {
        {std::string(80, 'a'), 80},
        {std::string(81, 'a'), 80},
        {[&] { std::string s; for (int i = 0; i < 40; ++i) s += kanji; return s; }(), 80},
        {[&] { std::string s; for (int i = 0; i < 41; ++i) s += kanji; return s; }(), 80},
        {std::string(79, 'a') + kanji, 79},  // the double-byte character is not split
        {Sjis("ﾊｲﾗｲﾄ") + std::string(75, 'a'), 80},  // half-width katakana count one each
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        EXPECT_EQ(FitsPaletteName(c.name), c.name.size() <= 80);
        const std::string cut = CutToPaletteName(c.name);
        EXPECT_EQ(cut.size(), c.cutBytes);
        EXPECT_EQ(cut, c.name.substr(0, c.cutBytes));
    }
}

}  // namespace
}  // namespace corvina::scene::testing
