#include <gtest/gtest.h>

#include "platform/rm/math.h"
#include "test_util.h"

namespace corvina::rm {
namespace {

TEST(RmMath, PositiveTurnsAreClockwiseSeenFromTheAxis) {
    // Left-handed: seen from +x, +y is up and +z to the right, so a quarter turn takes y to z.
    struct Case { Vector axis; Vector in; Vector out; };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 2}, {1, 0, 0}, {0, 1, 0}},  // axis length does not matter
    };
    for (const auto& c : cases) {
        const Matrix r = Matrix::RotationAxis(c.axis, kPi / 2);
        EXPECT_TRUE(Near(TransformDirection(c.in, r), c.out));
        // A quaternion for the same turn gives the same matrix.
        const Matrix q = Matrix::FromQuaternion(Quaternion::FromRotation(c.axis, kPi / 2));
        EXPECT_TRUE(Near(TransformDirection(c.in, q), c.out));
    }
}

TEST(RmMath, InverseUndoesAndSingularIsRefused) {
    const Matrix m = Matrix::Scale({2, 3, 0.5f}) * Matrix::RotationAxis({1, 2, 3}, 0.7f) *
                     Matrix::Translation({4, -5, 6});
    const auto inv = Inverse(m);
    ASSERT_TRUE(inv);
    const Matrix id = m * *inv;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(id.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);

    EXPECT_FALSE(Inverse(Matrix::Scale({1, 0, 1})));
    Matrix zero;
    zero.m[0][0] = zero.m[1][1] = zero.m[2][2] = zero.m[3][3] = 0;
    EXPECT_FALSE(Inverse(zero));
}

// A frame far from the origin is no less invertible: its translation says where it is, not
// how it is turned or scaled. Refusing it left every placement relative to such a frame
// unreadable (zero) and unsettable.
TEST(RmMath, FarTranslationsStillInvert) {
    struct Case {
        const char* what;
        Vector translation;
        float scale;
    };
    const Case cases[] = {
        {"1e4", {1e4f, 3, 55}, 1},
        {"1e5 across", {1e5f, 3, 55}, 1},
        {"1e6 in depth, scaled down", {0, -2, 1e6f}, 0.01f},
        {"3e7 everywhere", {3e7f, -3e7f, 3e7f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Matrix m = Matrix::Scale({c.scale, c.scale, c.scale}) * Matrix::RotationAxis({0.3f, 1, 0.2f}, 0.9f) *
                         Matrix::Translation(c.translation);
        const auto inv = Inverse(m);
        ASSERT_TRUE(inv);
        const Matrix id = m * *inv;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(id.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f) << i << j;
        // The origin of the far frame comes back to the origin, within the grid of floats there.
        const Vector origin = TransformPoint(c.translation, *inv);
        EXPECT_LT(Modulus(origin), Modulus(c.translation) * 1e-6f / c.scale);
    }
    // Singular stays singular however far it is.
    EXPECT_FALSE(Inverse(Matrix::Scale({1, 0, 1}) * Matrix::Translation({1e5f, 0, 0})));
}

TEST(RmMath, SlerpFollowsTheShortArc) {
    const Vector y{0, 1, 0};
    const Quaternion a = Quaternion::FromRotation(y, 0);
    const Quaternion b = Quaternion::FromRotation(y, kPi / 2);
    const Quaternion mid = Slerp(a, b, 0.5f);
    EXPECT_TRUE(Near(TransformDirection({0, 0, 1}, Matrix::FromQuaternion(mid)),
                     {std::sin(kPi / 4), 0, std::cos(kPi / 4)}));
    // -b is the same turn; the result must not go the long way round.
    const Quaternion negB{-b.s, -b.v};
    const Quaternion mid2 = Slerp(a, negB, 0.5f);
    EXPECT_TRUE(Near(TransformDirection({0, 0, 1}, Matrix::FromQuaternion(mid2)),
                     {std::sin(kPi / 4), 0, std::cos(kPi / 4)}));
}

TEST(RmMath, ColoursRoundTripThroughArgb) {
    EXPECT_EQ(ArgbFromColor({1, 0.5f, 0}), 0xFFFF8000u);
    EXPECT_EQ(ArgbFromColor({2, -1, 0}), 0xFFFF0000u);  // clamped
    EXPECT_EQ(ArgbFromColor(ColorFromArgb(0x00363636)), 0xFF363636u);
    EXPECT_TRUE(Near(Normalize(Vector{}), Vector{}, 0));  // no NaNs for a zero vector
}

}  // namespace
}  // namespace corvina::rm
