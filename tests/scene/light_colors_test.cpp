// The lights on the small test character: the light panel's swatch table, the lights'
// colours in their objects, the markers' glow, and the colours in the scene file.
#include "scene/light_colors.h"

#include <gtest/gtest.h>

#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene_fixture.h"
#include "window_rules/light_panel_rules.h"

namespace corvina::scene::testing {
namespace {

uint32_t ObjectColor(SceneFixture& f, int light) {
    Ref<rm::Light> object = rm::RefCast<rm::Light>(f.rmObject->GetNamedObject(LightObjectName(light)));
    return object ? object->GetColor() & 0xFFFFFF : 0xDEADBEEF;
}

// The material on the first mesh of the marker's "IRO" frame, as the marker shows once
// shown (markers start hidden); null when it has none.
Ref<rm::Material> MarkerMaterial(SceneFixture& f, int light) {
    CPartObject* marker = f.doc.FindPartByPath(LightMarkerDirectory(light));
    if (!marker) return nullptr;
    marker->Show();
    Ref<rm::Frame> iro = FindFrameByName("IRO", marker->GetModel());
    Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(iro->GetVisuals().front());
    return mesh->Faces().front()->GetMaterial();
}

TEST(LightPanelRules, SwatchesFromTheTopStandForAmbientSunAndThePointLights) {
    const int lights[] = {0, 4, 1, 2, 3};
    const int ids[] = {1016, 1015, 1012, 1013, 1014};
    const char* labels[] = {"環境光", "太陽光", "点光源１", "点光源２", "点光源３"};
    for (size_t i = 0; i < window_rules::kLightSwatches.size(); ++i) {
        EXPECT_EQ(window_rules::kLightSwatches[i].light, lights[i]);
        EXPECT_EQ(window_rules::kLightSwatches[i].id, ids[i]);
        EXPECT_STREQ(window_rules::kLightSwatches[i].label, labels[i]);
    }
    EXPECT_EQ(LightObjectName(3), "LIGHTOBJECT@3");
    EXPECT_EQ(LightMarkerDirectory(4), "LIGHT4\\");
}

TEST(LightPanelRules, ReadsTheCharactersLightsAsWindowsColoursAndTintsTheMarkers) {
    SceneFixture f;
    f.LoadCharacter();
    rm::RefCast<rm::Light>(f.rmObject->GetNamedObject("LIGHTOBJECT@4"))->SetColor(0xFF102030);
    const std::array<uint32_t, kLightCount> colors = ReadLightColors(&f.doc);
    EXPECT_EQ(colors, (std::array<uint32_t, kLightCount>{0x363636, 0x888888, 0, 0, 0x302010}));
    Ref<rm::Material> sun = MarkerMaterial(f, 4);
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->GetEmissive().r, 0x10 / 255.0f);
    EXPECT_EQ(sun->GetEmissive().g, 0x20 / 255.0f);
    EXPECT_EQ(sun->GetEmissive().b, 0x30 / 255.0f);
    EXPECT_EQ(sun->GetSpecular().r + sun->GetSpecular().g + sun->GetSpecular().b, 0.0f);
    EXPECT_EQ(sun->GetPower(), 1000.0f);
    ASSERT_TRUE(MarkerMaterial(f, 2));
    EXPECT_EQ(MarkerMaterial(f, 2)->GetEmissive().r, 0.0f) << "a black light: a dark marker";
}

TEST(LightPanelRules, SettingAColourReachesTheLightAndItsMarker) {
    SceneFixture f;
    f.LoadCharacter();
    // Pure red on a swatch (0x0000FF) for point light 2.
    EXPECT_TRUE(SetLightColor(&f.doc, 2, 0x0000FF));
    EXPECT_EQ(ObjectColor(f, 2), 0xFF0000u);
    Ref<rm::Material> marker = MarkerMaterial(f, 2);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->GetEmissive().r, 1.0f);
    EXPECT_EQ(marker->GetEmissive().g, 0.0f);
    EXPECT_EQ(marker->GetEmissive().b, 0.0f);
    EXPECT_EQ(ReadLightColor(&f.doc, 2), 0x0000FFu);
    // The ambient light has no marker: only the light changes.
    EXPECT_TRUE(SetLightColor(&f.doc, 0, 0x112233));
    EXPECT_EQ(ObjectColor(f, 0), 0x332211u);
    // The colour a light has already is no change, whatever the byte above the colour.
    EXPECT_FALSE(SetLightColor(&f.doc, 2, 0x0000FF));
    EXPECT_FALSE(SetLightColor(&f.doc, 0, 0xFF112233));
    EXPECT_EQ(ObjectColor(f, 2), 0xFF0000u);
}

TEST(LightPanelRules, MissingLightsReadBlackAndMissingMarkersStayUntinted) {
    SceneFixture f;
    // Before any character: no light objects.
    EXPECT_FALSE(SetLightColor(&f.doc, 1, 0xFFFFFF));
    EXPECT_EQ(ReadLightColor(&f.doc, 1), 0u);
    EXPECT_EQ(ReadLightColor(nullptr, 4), 0u);

    // A marker without an "IRO" frame: the light changes, the marker keeps its looks.
    f.AddModel("LIGHT3\\POINT.X", {"POINT", true, {}, {{"OTHER"}}});
    f.LoadCharacter();
    EXPECT_TRUE(SetLightColor(&f.doc, 3, 0x00FF00));
    EXPECT_EQ(ObjectColor(f, 3), 0x00FF00u);
    CPartObject* marker = f.doc.FindPartByPath("LIGHT3\\");
    marker->Show();
    rm::Frame* model = marker->GetModel();
    for (rm::Frame* frame : {model, ChildNamed(model, "OTHER")})
        EXPECT_FALSE(rm::RefCast<rm::MeshBuilder>(frame->GetVisuals().front())->Faces().front()->GetMaterial());
    TintLightMarker(&f.doc, 7, 0x00FF00);  // no such light, no such marker
}

TEST(LightPanelRules, TheSceneFileKeepsTheColoursAndTheMarkersGlowAfterOpening) {
    SceneFixture f;
    f.LoadCharacter();
    SetLightColor(&f.doc, 2, 0x0000FF);
    SetLightColor(&f.doc, 4, 0x00FFFF);
    const std::filesystem::path file = f.root / "lit.cvn";
    ASSERT_TRUE(f.doc.OnSaveDocument(file));
    f.doc.OnNewDocument();
    ASSERT_TRUE(f.doc.OnOpenDocument(file));
    EXPECT_EQ(ObjectColor(f, 2), 0xFF0000u);
    EXPECT_EQ(ObjectColor(f, 4), 0xFFFF00u);
    EXPECT_EQ(ObjectColor(f, 1), 0x888888u);
    Ref<rm::Material> sun = MarkerMaterial(f, 4);
    ASSERT_TRUE(sun);
    EXPECT_EQ(sun->GetEmissive().r, 1.0f);
    EXPECT_EQ(sun->GetEmissive().g, 1.0f);
    EXPECT_EQ(sun->GetEmissive().b, 0.0f);
}

}  // namespace
}  // namespace corvina::scene::testing
