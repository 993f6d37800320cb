// Our row-vector maths against glm's column-vector maths. glm stores m[column][row]; a
// row-vector matrix is the transpose of the column-vector one, so the two agree element for
// element: ours.m[i][j] == glm.m[i][j].
#include <gtest/gtest.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/rm/math.h"

namespace corvina::rm {
namespace {

// A fixed sequence, so a failure reproduces.
struct Lcg {
    uint32_t state = 12345;
    float Next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    Vector NextVector(float lo, float hi) { return {Next(lo, hi), Next(lo, hi), Next(lo, hi)}; }
};

glm::vec3 G(Vector v) { return {v.x, v.y, v.z}; }

void ExpectSame(const Matrix& ours, const glm::mat4& peer, float tolerance) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(ours.m[i][j], peer[i][j], tolerance) << i << "," << j;
}

TEST(RmMathPeer, MatricesAgreeWithGlm) {
    Lcg rng;
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        const Vector scale = rng.NextVector(0.2f, 3), axis = rng.NextVector(-1, 1), move = rng.NextVector(-50, 50);
        const float angle = rng.Next(-6.3f, 6.3f);
        // Ours: scale, then turn, then move (left to right). glm: the same, right to left.
        const Matrix ours = Matrix::Scale(scale) * Matrix::RotationAxis(axis, angle) * Matrix::Translation(move);
        const glm::mat4 peer = glm::scale(glm::rotate(glm::translate(glm::mat4(1), G(move)), angle, G(axis)),
                                          G(scale));
        ExpectSame(ours, peer, 1e-4f * 50);

        const auto inverse = Inverse(ours);
        ASSERT_TRUE(inverse);
        ExpectSame(*inverse, glm::inverse(peer), 1e-3f);

        const Vector p = rng.NextVector(-10, 10);
        const glm::vec4 q = peer * glm::vec4(G(p), 1);
        const Vector t = TransformPoint(p, ours);
        EXPECT_NEAR(t.x, q.x, 1e-3f);
        EXPECT_NEAR(t.y, q.y, 1e-3f);
        EXPECT_NEAR(t.z, q.z, 1e-3f);
    }
}

TEST(RmMathPeer, QuaternionsAndSlerpAgreeWithGlm) {
    Lcg rng;
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        const Vector axisA = Normalize(rng.NextVector(-1, 1)), axisB = Normalize(rng.NextVector(-1, 1));
        const float angleA = rng.Next(-3, 3), angleB = rng.Next(-3, 3), t = rng.Next(0, 1);
        const Quaternion a = Quaternion::FromRotation(axisA, angleA);
        const Quaternion b = Quaternion::FromRotation(axisB, angleB);
        const glm::quat ga = glm::angleAxis(angleA, G(axisA));
        const glm::quat gb = glm::angleAxis(angleB, G(axisB));
        ExpectSame(Matrix::FromQuaternion(a), glm::mat4_cast(ga), 1e-5f);
        // glm::slerp also takes the shorter arc; compare the turns, not the signs.
        ExpectSame(Matrix::FromQuaternion(Slerp(a, b, t)), glm::mat4_cast(glm::slerp(ga, gb, t)), 1e-3f);
    }
}

}  // namespace
}  // namespace corvina::rm
