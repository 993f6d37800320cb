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

    // Renaming leaves the old name; the oldest holder of a shared name answers.
    light->SetName("LIGHTOBJECT@5");
    EXPECT_FALSE(rm->GetNamedObject("LIGHTOBJECT@4"));
    Ref<Frame> twin = rm->CreateFrame(frame.Get());
    twin->SetName("m_lpfBoundingBox(0)_By3DView");
    EXPECT_EQ(rm->GetNamedObject("m_lpfBoundingBox(0)_By3DView").Get(), frame.Get());
    frame.Reset();  // the oldest goes; the name now answers with the twin
    EXPECT_EQ(rm->GetNamedObject("m_lpfBoundingBox(0)_By3DView"), Ref<Object>(twin));
    EXPECT_EQ(twin->GetParent(), nullptr);

    // Another RetainedMode has its own names; objects outlive the RetainedMode that made them.
    Ref<RetainedMode> other = RetainedMode::Create();
    EXPECT_FALSE(other->GetNamedObject("LIGHTOBJECT@5"));
    rm.Reset();
    EXPECT_EQ(light->GetName(), "LIGHTOBJECT@5");
    light->SetAppData(reinterpret_cast<uintptr_t>(&other));
    EXPECT_EQ(light->GetAppData(), reinterpret_cast<uintptr_t>(&other));
}

}  // namespace
}  // namespace corvina::rm
