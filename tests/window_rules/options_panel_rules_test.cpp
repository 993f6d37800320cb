// The options panel's rules: the lens table, the background switches and what they imply,
// the pictures, the hardware permission, and what each tells the 3D view.
#include "window_rules/options_panel_rules.h"

#include <gtest/gtest.h>

#include "../scene/scene_fixture.h"
#include "imaging/bmp.h"
#include "platform/text/sjis.h"
#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene/light_colors.h"
#include "services/communicator.h"
#include "window_rules/render_dialog_rules.h"

namespace corvina::scene::testing {
using namespace corvina::window_rules;
namespace {

// The settings live in the process-wide communicator, so the constructor clears them to keep each
// test independent of the ones run before.
class OptionsRulesTest : public ::testing::Test {
protected:
    OptionsRulesTest() { Settings().Clear(); }
    static services::SettingsMap& Settings() { return services::GetCommunicator().m_mapSettings; }
    // Returns the stored string as written, bypassing any default; "(missing)" tells an absent key
    // apart from an empty value.
    static std::string Raw(const char* key) {
        const std::string* value = Settings().Find(key);
        return value ? *value : "(missing)";
    }
    // Counts only the SettingsChanged notices posted to the fixture's ports, which is what the 3D
    // view would receive.
    size_t ToView() const {
        size_t n = 0;
        for (const ui::Notice& m : f.ports.notices.notices) n += !m.sent && m.kind == ui::Notice::Kind::SettingsChanged;
        return n;
    }
    SceneFixture f{false};
};

TEST_F(OptionsRulesTest, LensShownForAStoredFieldAndWrittenWhenChosen) {
    struct Case {
        float field;
        int lens;
    };
    // 4.2 gives lens 0 but 4.1 gives lens 1. Likewise 2.11 gives 1 but 2.1 gives 2, and 1.11 gives
    // 2 but 1.1 gives 3. Anything at or below 1.1, negatives included, is lens 3.
    const Case cases[] = {{7.0f, 0}, {4.2f, 0}, {4.1f, 1}, {4.0f, 1}, {3.0f, 1}, {2.11f, 1}, {2.1f, 2},
                          {1.5f, 2}, {1.11f, 2}, {1.1f, 3}, {1.0f, 3}, {0.5f, 3}, {-3.0f, 3}};
    for (const Case& c : cases) EXPECT_EQ(LensForField(c.field), c.lens) << c.field;
    // Each table entry's own field maps back to its own index, so the table and the thresholds
    // agree.
    for (size_t i = 0; i < kLenses.size(); ++i) EXPECT_EQ(LensForField(kLenses[i].field), int(i)) << kLenses[i].text;

    EXPECT_EQ(RefreshOptions(nullptr, false).lens, 1) << "no field stored: 50mm";
    ChooseLens(0);
    // The field is stored as text with six decimals.
    EXPECT_EQ(Raw("view/field"), "7.000000");
    EXPECT_EQ(ToView(), 1u);
    EXPECT_EQ(RefreshOptions(nullptr, false).lens, 0);
    // Both indices fall outside the list, so neither writes a setting nor posts a notice.
    ChooseLens(kOrthoLens + 1);
    ChooseLens(-1);
    EXPECT_EQ(Raw("view/field"), "7.000000") << "an index out of the list writes nothing";
    EXPECT_EQ(ToView(), 1u);
}

// The parallel projection is a setting of its own: choosing it keeps the field the four
// lenses map, so going back to a lens by its field still works, and any of the four lenses
// turns it off again.
TEST_F(OptionsRulesTest, ParallelProjectionIsALensOfItsOwn) {
    ChooseLens(2);
    EXPECT_EQ(Raw("view/ortho"), "0");
    ChooseLens(kOrthoLens);
    EXPECT_EQ(Raw("view/ortho"), "1");
    // Choosing the parallel projection keeps the field that lens 2 wrote.
    EXPECT_EQ(Raw("view/field"), "2.000000");
    // One notice per lens choice.
    EXPECT_EQ(ToView(), 2u);
    EXPECT_EQ(RefreshOptions(nullptr, false).lens, kOrthoLens);
    // Starting from the parallel projection each time, any of the four lenses writes ortho back to
    // 0.
    for (int lens : {0, 1, 2, 3}) {
        SCOPED_TRACE(lens);
        ChooseLens(kOrthoLens);
        ChooseLens(lens);
        EXPECT_EQ(Raw("view/ortho"), "0");
        EXPECT_EQ(RefreshOptions(nullptr, false).lens, lens);
    }
}

TEST_F(OptionsRulesTest, WithNoSettingsTheBackgroundIsOffAndDisableIsWritten) {
    // Reading with no settings stores bg/disable as 1 but posts nothing.
    const OptionsView view = RefreshOptions(nullptr, true);
    EXPECT_FALSE(view.backgroundForRender);
    EXPECT_FALSE(view.backgroundWhileEditing);
    EXPECT_FALSE(view.backgroundEnabled);
    EXPECT_EQ(Raw("bg/disable"), "1");
    EXPECT_EQ(view.background, "");
    EXPECT_EQ(view.eyeLeft, "");
    EXPECT_EQ(ToView(), 0u) << "reading posts nothing";
}

TEST_F(OptionsRulesTest, EitherSwitchEnablesThePictureAndBothOffDisableIt) {
    ToggleBackgroundForRender();
    EXPECT_EQ(Raw("bg/render"), "1") << "a missing value counts as off, as the box shows it";
    EXPECT_EQ(Raw("bg/disable"), "0");
    EXPECT_TRUE(UpdateBackgroundControls().backgroundEnabled);
    EXPECT_EQ(ToView(), 0u) << "the 3D view does not show the render switch";

    // With the rendering-size display already on, the editing switch issues no frame command.
    WriteSettingInt("view", "mask", 1);
    ToggleBackgroundWhileEditing();
    EXPECT_EQ(Raw("bg/edit"), "1");
    ToggleBackgroundForRender();
    // The picture stays enabled while the editing switch is on, even with the render switch off.
    EXPECT_EQ(Raw("bg/disable"), "0") << "editing still on";
    ToggleBackgroundWhileEditing();
    EXPECT_EQ(Raw("bg/edit"), "0");
    EXPECT_EQ(Raw("bg/disable"), "1");
    EXPECT_FALSE(UpdateBackgroundControls().backgroundEnabled);
    // Both posts come from the editing switch; the render switch posted none.
    EXPECT_EQ(ToView(), 2u);
    EXPECT_EQ(f.ports.requests.Count(ui::WindowRequest::Kind::RunFrameCommand), 0u) << "the rendering-size display was already on";
}

TEST_F(OptionsRulesTest, EditingSwitchTurnsTheRenderingSizeDisplayOnThroughTheFrameCommand) {
    struct Case {
        const char* mask;  // nullptr: missing
        size_t commands, posts;
    };
    // A missing or zero mask makes the switch run the frame command and post nothing itself; a
    // mask of 1 skips the command and posts once.
    const Case cases[] = {{nullptr, 1, 0}, {"0", 1, 0}, {"1", 0, 1}};
    for (const Case& c : cases) {
        // Settings, notices and requests are reset for each case because the fixture is shared
        // across the loop.
        Settings().Clear();
        f.ports.notices.notices.clear();
        f.ports.requests.calls.clear();
        if (c.mask) Settings().Set("view/mask", c.mask);
        ToggleBackgroundWhileEditing();
        EXPECT_EQ(Raw("bg/edit"), "1");
        EXPECT_EQ(Raw("bg/disable"), "0");
        ASSERT_EQ(f.ports.requests.Count(ui::WindowRequest::Kind::RunFrameCommand), c.commands) << (c.mask ? c.mask : "missing");
        for (const ui::WindowRequest& r : f.ports.requests.calls) {
            if (r.kind == ui::WindowRequest::Kind::RunFrameCommand) {
                // Every frame-command request carries this same command id.
                EXPECT_EQ(r.command, 32788u);
            }
        }
        EXPECT_EQ(ToView(), c.posts) << "the command tells the view itself";
    }
}

TEST_F(OptionsRulesTest, HardwareBoxFollowsTheDeviceAndTheSetting) {
    struct Case {
        bool hasHardware;
        const char* disabled;  // "system"/"disable_d3dhal"; nullptr: missing
        bool enabled, checked;
    };
    // Without hardware, the box is disabled and unchecked whatever is stored. With hardware, it is
    // enabled and checked unless the setting is "1".
    const Case cases[] = {{true, nullptr, true, true}, {true, "0", true, true},  {true, "1", true, false},
                          {false, "0", false, false},  {false, nullptr, false, false}};
    for (const Case& c : cases) {
        Settings().Clear();
        if (c.disabled) Settings().Set("system/disable_d3dhal", c.disabled);
        const OptionsView view = RefreshOptions(nullptr, c.hasHardware);
        EXPECT_EQ(view.hardwareEnabled, c.enabled);
        EXPECT_EQ(view.hardwareChecked, c.checked);
    }
    // The stored value is the inverse of the permission, and each call posts one notice.
    SetHardwareAllowed(false);
    EXPECT_EQ(Raw("system/disable_d3dhal"), "1");
    SetHardwareAllowed(true);
    EXPECT_EQ(Raw("system/disable_d3dhal"), "0");
    EXPECT_EQ(ToView(), 2u);
}

// The options tab's ground shadow is the render dialog's switch: one setting, the view told.
TEST_F(OptionsRulesTest, GroundShadowIsTheRenderDialogsSwitch) {
    Settings().Clear();
    EXPECT_FALSE(RefreshOptions(nullptr, false).groundShadow);
    SetGroundShadow(true);
    EXPECT_EQ(Raw("render/ground_shadow"), "1");
    EXPECT_TRUE(RefreshOptions(nullptr, false).groundShadow);
    // The render dialog reads the same setting, so both places agree.
    EXPECT_TRUE(ReadRenderChoices(services::GetCommunicator()).groundShadow);
    SetGroundShadow(false);
    EXPECT_EQ(Raw("render/ground_shadow"), "0");
    EXPECT_EQ(ToView(), 2u);
}

TEST(OptionsRulesFilters, TheDialogsFiltersInTheirOwnForm) {
    // The background filter is Shift-JIS text and is converted for comparison; the eye filter is
    // plain ASCII.
    EXPECT_EQ(text::SjisToUtf8(BackgroundFilter()), "画像ファイル|*.JPG; *.BMP|JPEG (*.JPG)|*.JPG|BITMAP (*.BMP)|*.BMP||");
    EXPECT_EQ(EyeFilter(), "BITMAP (*.BMP)|*.BMP||");
    EXPECT_STREQ(EyeKey(Eye::Left), "eye_L");
    EXPECT_STREQ(EyeKey(Eye::Right), "eye_R");
}

// A character whose eyes take the texture, and whose markers glow in their lights' colours.
TEST(OptionsRulesEyes, ChoosingAnEyePictureRetexturesTheEyesAndKeepsTheMarkersTint) {
    SceneFixture f;
    f.LoadCharacter();
    // The light colour is set before the eye change, so the test can check that the change leaves
    // it alone.
    SetLightColor(&f.doc, 1, 0x0000FF);
    // A 2×2 green picture, written as a 24-bit BMP into the fixture's base folder.
    Ref<dd::Surface> green = dd::Surface::Create(2, 2, dd::kFormatXrgb32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) green->SetRaw(x, y, 0x00FF00);
    f.AddBaseFile("mine/green.bmp", imaging::EncodeBmp24(*green));
    const std::string path = (f.root / "mine/green.bmp").string();
    // Notices from loading and from the light colour are dropped, so only the eye change's posts
    // are counted.
    f.ports.notices.notices.clear();

    // The path is stored under render/eye_R, and the EYE_R frame of the head is retextured from
    // the file.
    SetEyePicture(&f.doc, Eye::Right, path);
    EXPECT_EQ(ReadSettingString("render", "eye_R", ""), path);
    CPartObject* head = f.doc.FindPartByPath("BODY\\HEAD\\head.x");
    Ref<rm::Frame> eye = FindFrameByName("EYE_R", head->GetModel());
    Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(eye->GetVisuals().front());
    ASSERT_TRUE(mesh->Faces().front()->GetTexture());
    EXPECT_EQ(mesh->Faces().front()->GetTexture()->GetSurface()->GetRgb(1, 1), 0x00FF00u);
    // The stored light colour is unchanged by the retexturing.
    EXPECT_EQ(ReadLightColor(nullptr, 1), 0x0000FFu);
    CPartObject* marker = f.doc.FindPartByPath("LIGHT1\\");
    marker->Show();
    Ref<rm::Frame> iro = FindFrameByName("IRO", marker->GetModel());
    Ref<rm::Material> tint = rm::RefCast<rm::MeshBuilder>(iro->GetVisuals().front())->Faces().front()->GetMaterial();
    ASSERT_TRUE(tint);
    // The marker still carries its light's tint: 0x0000FF, with red in the low byte, gives an
    // emissive red of 1.0.
    EXPECT_EQ(tint->GetEmissive().r, 1.0f);
    size_t posts = 0;
    for (const ui::Notice& m : f.ports.notices.notices) posts += !m.sent && m.kind == ui::Notice::Kind::SettingsChanged;
    // Exactly one notice is posted for the eye change.
    EXPECT_EQ(posts, 1u);
}

}  // namespace
}  // namespace corvina::scene::testing
