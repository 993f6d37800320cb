/*
 * Float helpers for rm tests: a vector-closeness assertion and pi.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/rm/math.h"

namespace corvina::rm {

inline constexpr float kTolerance = 1e-4f;

// Bounds the length of a - b, not each axis on its own; a failure prints both vectors.
inline ::testing::AssertionResult Near(Vector a, Vector b, float tolerance = kTolerance) {
    if (Modulus(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

inline constexpr float kPi = 3.14159265358979f;

}  // namespace corvina::rm
