#pragma once
// Keyframed animation of frames. An animation drives one frame from rotate, scale and
// position keys; an animation set passes one time to all its animations. Key times are in
// arbitrary units.
#include <cstdint>
#include <vector>

#include "platform/rm/frame.h"
#include "platform/rm/math.h"
#include "platform/rm/object.h"

namespace corvina::rm {

// Option bits, combinable.
enum AnimationOptions : uint32_t {
    kAnimationOpen = 0x01,              // plays once: outside the keys the end keys hold
    kAnimationClosed = 0x02,            // loops; the last key repeats the first, its time is the period
    kAnimationLinearPosition = 0x04,
    kAnimationSplinePosition = 0x08,    // accepted, interpolated linearly
    kAnimationScaleAndRotation = 0x10,  // SetTime writes the frame's scale and rotation
    kAnimationPosition = 0x20,          // SetTime writes the frame's position
};

template <typename T>
struct AnimationKey {
    float time = 0;
    T value;
};

class Animation : public Object {
public:
    explicit Animation(Ref<ObjectRegistry> registry) : Object(std::move(registry)) {}

    uint32_t GetOptions() const { return m_options; }
    void SetOptions(uint32_t options) { m_options = options; }
    // The frame SetTime poses; the animation holds a reference. Null unbinds.
    void SetFrame(Ref<Frame> frame) { m_frame = std::move(frame); }
    const Ref<Frame>& GetFrame() const { return m_frame; }

    // Keys are kept in time order; a key at the time of an existing one is added after it.
    void AddRotateKey(float time, const Quaternion& rotation);
    void AddScaleKey(float time, Vector scale);
    void AddPositionKey(float time, Vector position);

    // Poses the bound frame for `time`: local = S · R · T from the keys, each part only as
    // the options ask (without keys of a kind, that part of the frame is kept). Linear
    // between keys, spherical for rotations.
    void SetTime(float time);

    const std::vector<AnimationKey<Quaternion>>& RotateKeys() const { return m_rotate; }
    const std::vector<AnimationKey<Vector>>& ScaleKeys() const { return m_scale; }
    const std::vector<AnimationKey<Vector>>& PositionKeys() const { return m_position; }

private:
    uint32_t m_options = kAnimationClosed | kAnimationLinearPosition | kAnimationPosition |
                         kAnimationScaleAndRotation;
    Ref<Frame> m_frame;
    std::vector<AnimationKey<Quaternion>> m_rotate;
    std::vector<AnimationKey<Vector>> m_scale;
    std::vector<AnimationKey<Vector>> m_position;
};

class AnimationSet : public Object {
public:
    explicit AnimationSet(Ref<ObjectRegistry> registry) : Object(std::move(registry)) {}

    bool AddAnimation(const Ref<Animation>& animation);  // false for null or one already in
    bool DeleteAnimation(const Animation* animation);
    const std::vector<Ref<Animation>>& GetAnimations() const { return m_animations; }
    void SetTime(float time);

private:
    std::vector<Ref<Animation>> m_animations;
};

}  // namespace corvina::rm
