/*
 * Animation stores three sorted key lists and, for a given time, samples each and writes the
 * resulting pose into its bound frame. Sample clamps to the end keys and interpolates between
 * neighbours: slerp for quaternions, lerp for vectors. SetTime first wraps the time for looping
 * animations, then rebuilds only the parts of the frame's transform that the options and keys call
 * for. AnimationSet forwards one time to each animation it holds, in the order they were added.
 */
#include "platform/rm/animation.h"

#include <algorithm>
#include <cmath>

namespace corvina::rm {

namespace {

template <typename T>
void InsertKey(std::vector<AnimationKey<T>>& keys, float time, const T& value) {
    // upper_bound places a key after any key with the same time, so keys added at equal times keep
    // their insertion order.
    auto at = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey<T>& k) { return t < k.time; });
    keys.insert(at, AnimationKey<T>{time, value});
}

Vector Lerp(Vector a, Vector b, float t) { return a + (b - a) * t; }
Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float t) { return Slerp(a, b, t); }
Vector Interpolate(Vector a, Vector b, float t) { return Lerp(a, b, t); }

// The keys' value at `time`, which the caller has already brought into the key span.
template <typename T>
T Sample(const std::vector<AnimationKey<T>>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey<T>& k) { return t < k.time; });
    auto prev = next - 1;
    const float span = next->time - prev->time;
    const float t = span > 0 ? (time - prev->time) / span : 0.0f;
    return Interpolate(prev->value, next->value, t);
}

}  // namespace

void Animation::AddRotateKey(float time, const Quaternion& rotation) { InsertKey(m_rotate, time, rotation); }
void Animation::AddScaleKey(float time, Vector scale) { InsertKey(m_scale, time, scale); }
void Animation::AddPositionKey(float time, Vector position) { InsertKey(m_position, time, position); }

void Animation::SetTime(float time) {
    // With no bound frame, or a NaN or infinite time, nothing changes.
    if (!m_frame || !std::isfinite(time)) return;
    float first = INFINITY, last = -INFINITY;
    auto widen = [&](const auto& keys) {
        if (keys.empty()) return;
        first = std::min(first, keys.front().time);
        last = std::max(last, keys.back().time);
    };
    widen(m_rotate);
    widen(m_scale);
    widen(m_position);
    // first and last start inverted, so they stay that way only when all three key lists are
    // empty.
    if (first > last) return;  // no keys at all
    // A closed animation loops over the span of its keys; the last key repeats the first.
    if ((m_options & kAnimationClosed) && !(m_options & kAnimationOpen) && last > first) {
        const float period = last - first;
        time = first + std::fmod(time - first, period);
        if (time < first) time += period;
    }

    const Matrix current = m_frame->GetTransform();
    // Starting from the current transform keeps every part that is not rewritten below.
    Matrix pose = current;
    if (m_options & kAnimationScaleAndRotation) {
        Matrix scaleRotation;
        if (!m_scale.empty()) scaleRotation = Matrix::Scale(Sample(m_scale, time));
        else {
            // Keep the frame's present scale: the lengths of its axes.
            scaleRotation = Matrix::Scale(
                {Modulus(current.Row(0)), Modulus(current.Row(1)), Modulus(current.Row(2))});
        }
        if (!m_rotate.empty()) {
            scaleRotation = scaleRotation * Matrix::FromQuaternion(Sample(m_rotate, time));
        } else {
            Matrix rotation;
            for (int i = 0; i < 3; ++i) rotation.SetRow(i, Normalize(current.Row(i)));
            scaleRotation = scaleRotation * rotation;
        }
        // When neither scale nor rotation keys exist, the frame's rows are left exactly as they
        // were, not rebuilt from their lengths and directions.
        if (!m_scale.empty() || !m_rotate.empty()) {
            for (int i = 0; i < 3; ++i) pose.SetRow(i, scaleRotation.Row(i));
        }
    }
    // Only the position is replaced, so the rows written above stay as they are.
    if ((m_options & kAnimationPosition) && !m_position.empty()) pose.SetPosition(Sample(m_position, time));
    m_frame->AddTransform(CombineType::Replace, pose);
}

bool AnimationSet::AddAnimation(const Ref<Animation>& animation) {
    if (!animation) return false;
    // Ref equality rejects a second add of the same animation, so each animation appears at most
    // once.
    for (const auto& a : m_animations)
        if (a == animation) return false;
    m_animations.push_back(animation);
    return true;
}

// Matches by raw pointer, so a caller can remove an animation without holding a Ref to it.
bool AnimationSet::DeleteAnimation(const Animation* animation) {
    auto it = std::find_if(m_animations.begin(), m_animations.end(),
                           [&](const Ref<Animation>& a) { return a.Get() == animation; });
    if (it == m_animations.end()) return false;
    m_animations.erase(it);
    return true;
}

void AnimationSet::SetTime(float time) {
    for (const auto& animation : m_animations) animation->SetTime(time);
}

}  // namespace corvina::rm
