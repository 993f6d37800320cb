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

}  // namespace
}  // namespace corvina::rm
