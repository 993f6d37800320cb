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
