#include <gtest/gtest.h>

#include "platform/rm/retained_mode.h"
#include "test_util.h"

namespace corvina::rm {
namespace {

constexpr uint32_t kAll =
    kAnimationClosed | kAnimationLinearPosition | kAnimationPosition | kAnimationScaleAndRotation;

struct Rig {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<Frame> frame = rm->CreateFrame(nullptr);
    Ref<Animation> animation = rm->CreateAnimation();
    Ref<AnimationSet> set = rm->CreateAnimationSet();
    explicit Rig(uint32_t options) {
        animation->SetOptions(options);
        animation->SetFrame(frame);
        set->AddAnimation(animation);
        // Keys added out of order on purpose: they are kept in time order.
        animation->AddPositionKey(10, {10, 0, 0});
        animation->AddPositionKey(0, {0, 0, 0});
        animation->AddRotateKey(0, Quaternion::FromRotation({0, 1, 0}, 0));
        animation->AddRotateKey(10, Quaternion::FromRotation({0, 1, 0}, kPi / 2));
        animation->AddScaleKey(0, {1, 1, 1});
        animation->AddScaleKey(10, {3, 3, 3});
    }
};

TEST(RmAnimation, PosesAtKeysAndBetween) {
    struct Case { uint32_t options; float time; Vector position; float angle; float scale; };
    const float quarter = kPi / 2;
    const Case cases[] = {
        {kAll, 0, {0, 0, 0}, 0, 1},
        {kAll, 10, {0, 0, 0}, 0, 1},            // closed: the last key repeats the first
        {kAll, 5, {5, 0, 0}, quarter / 2, 2},    // linear, and half the turn by slerp
        {kAll, 2.5f, {2.5f, 0, 0}, quarter / 4, 1.5f},
        {kAll, 15, {5, 0, 0}, quarter / 2, 2},   // loops with period 10
        {kAll, -5, {5, 0, 0}, quarter / 2, 2},
        {kAnimationOpen | kAnimationPosition | kAnimationScaleAndRotation, 10, {10, 0, 0}, quarter, 3},
        {kAnimationOpen | kAnimationPosition | kAnimationScaleAndRotation, 99, {10, 0, 0}, quarter, 3},
        {kAnimationOpen | kAnimationPosition | kAnimationScaleAndRotation, -1, {0, 0, 0}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        Rig rig(c.options);
        rig.set->SetTime(c.time);
        const Matrix& m = rig.frame->GetTransform();
        EXPECT_TRUE(Near(m.Position(), c.position));
        // Scale first, then the turn about y: local z points to (sin a, 0, cos a) at length s.
        EXPECT_TRUE(Near(m.Row(2), Vector{std::sin(c.angle), 0, std::cos(c.angle)} * c.scale));
        EXPECT_TRUE(Near(m.Row(1), Vector{0, c.scale, 0}));
    }
}

TEST(RmAnimation, OptionsChooseWhatIsWritten) {
    Rig positionOnly(kAnimationOpen | kAnimationPosition);
    positionOnly.frame->AddTransform(CombineType::Replace, Matrix::Scale({4, 4, 4}));
    positionOnly.set->SetTime(5);
    EXPECT_TRUE(Near(positionOnly.frame->GetTransform().Position(), {5, 0, 0}));
    EXPECT_TRUE(Near(positionOnly.frame->GetTransform().Row(0), {4, 0, 0}));

    Rig turnOnly(kAnimationOpen | kAnimationScaleAndRotation);
    turnOnly.frame->SetPosition(nullptr, {7, 7, 7});
    turnOnly.set->SetTime(10);
    EXPECT_TRUE(Near(turnOnly.frame->GetPosition(nullptr), {7, 7, 7}));
    EXPECT_TRUE(Near(turnOnly.frame->GetOrientation(nullptr).dir, {1, 0, 0}));

    // An animation without a frame, or a set without animations, does nothing.
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<Animation> loose = rm->CreateAnimation();
    loose->AddPositionKey(0, {1, 1, 1});
    loose->SetTime(0);
    rm->CreateAnimationSet()->SetTime(3);
}

}  // namespace
}  // namespace corvina::rm
