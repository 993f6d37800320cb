#include <gtest/gtest.h>

#include "platform/rm/retained_mode.h"

namespace corvina::rm {
namespace {

TEST(RmNamedObjects, OnlyLiveObjectsAreFound) {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<Frame> frame = rm->CreateFrame(nullptr);
    frame->SetName("m_lpfBoundingBox(0)_By3DView");
    Ref<Light> light = rm->CreateLight(LightType::Point, 1, 1, 1);
    light->SetName("LIGHTOBJECT@4");
    rm->CreateMaterial(5)->SetName("gone");  // released at once

    EXPECT_EQ(RefCast<Frame>(rm->GetNamedObject("m_lpfBoundingBox(0)_By3DView")), frame);
    EXPECT_EQ(RefCast<Light>(rm->GetNamedObject("LIGHTOBJECT@4")), light);
    EXPECT_FALSE(RefCast<Frame>(rm->GetNamedObject("LIGHTOBJECT@4")));
    EXPECT_FALSE(rm->GetNamedObject("gone"));
    EXPECT_FALSE(rm->GetNamedObject("lightobject@4"));  // exact names
    EXPECT_FALSE(rm->GetNamedObject(""));

    // Renaming leaves the old name; the latest holder of a shared name answers, and when it
    // goes the earlier one answers again.
    light->SetName("LIGHTOBJECT@5");
    EXPECT_FALSE(rm->GetNamedObject("LIGHTOBJECT@4"));
    Ref<Light> sun = rm->CreateLight(LightType::Directional, 0x444444u);
    sun->SetName("LIGHTOBJECT@5");
    EXPECT_EQ(rm->GetNamedObject("LIGHTOBJECT@5"), Ref<Object>(sun));
    sun.Reset();
    EXPECT_EQ(rm->GetNamedObject("LIGHTOBJECT@5"), Ref<Object>(light));

    // A frame held only by its parent lives, and is found, until the parent lets it go.
    Ref<Frame> child = rm->CreateFrame(frame);
    child->SetName("child");
    Frame* raw = child.Get();
    child.Reset();
    EXPECT_EQ(rm->GetNamedObject("child").Get(), raw);
    frame->DeleteChild(raw);
    EXPECT_FALSE(rm->GetNamedObject("child"));

    // Another RetainedMode has its own names; objects outlive the RetainedMode that made them.
    Ref<RetainedMode> other = RetainedMode::Create();
    EXPECT_FALSE(other->GetNamedObject("LIGHTOBJECT@5"));
    rm.Reset();
    EXPECT_EQ(light->GetName(), "LIGHTOBJECT@5");
    light->SetAppData(reinterpret_cast<uintptr_t>(&other));
    EXPECT_EQ(light->GetAppData(), reinterpret_cast<uintptr_t>(&other));
}

TEST(RmMaterialsAndLights, KeepWhatTheyAreGiven) {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<Material> material = rm->CreateMaterial(5);
    material->SetSpecular(1, 0.5f, 0);
    material->SetEmissive(0, 0.25f, 1);
    material->SetName("skin");
    EXPECT_EQ(material->GetPower(), 5);
    EXPECT_EQ(material->GetSpecular(), (Color{1, 0.5f, 0}));
    EXPECT_EQ(material->GetEmissive(), (Color{0, 0.25f, 1}));
    EXPECT_EQ(RefCast<Material>(rm->GetNamedObject("skin")), material);

    struct Case { LightType type; uint32_t set; uint32_t get; };
    const Case cases[] = {
        {LightType::Ambient, 0x363636, 0xFF363636},
        {LightType::Directional, 0x444444, 0xFF444444},
        {LightType::Point, 0x12FFFFFF, 0xFFFFFFFF},  // alpha is not a light's business
    };
    for (const auto& c : cases) {
        Ref<Light> light = rm->CreateLight(c.type, c.set);
        EXPECT_EQ(light->GetType(), c.type);
        EXPECT_EQ(light->GetColor(), c.get);
        light->SetColor(0x000000);
        EXPECT_EQ(light->GetColorRGB(), (Color{0, 0, 0}));
        light->SetColorRGB(1.5f, 0.5f, -1);  // clamped when read back as a colour value
        EXPECT_EQ(light->GetColor(), 0xFFFF8000u);
        EXPECT_EQ(light->GetConstantAttenuation(), 1);
        EXPECT_EQ(light->GetLinearAttenuation(), 0);
    }
}

}  // namespace
}  // namespace corvina::rm
