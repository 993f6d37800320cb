/*
 * Implements the math value types: vector and quaternion normalising, ARGB conversion, matrix
 * construction, multiplication and inversion, point and direction transforms, slerp and box
 * bounds. Matrices follow the row-vector convention, so RotationAxis and FromQuaternion give the
 * same matrix for the same turn. Inverse sends matrices whose last column is 0, 0, 0, 1 to a
 * cofactor inverse and all others to Gauss-Jordan elimination. Both work in double and report a
 * singular matrix as nullopt. The normalising helpers return a harmless value on zero length
 * instead of NaNs, and RotationAxis, FromQuaternion and Slerp rely on that.
 */
#include "platform/rm/math.h"

#include <algorithm>
#include <cmath>

namespace corvina::rm {

Vector Normalize(Vector a) {
    const float len = Modulus(a);
    // A zero or non-finite length leaves the vector unchanged, so a caller such as RotationAxis
    // can test the result for zero rather than receive NaNs.
    if (len == 0 || !std::isfinite(len)) return a;
    return a * (1.0f / len);
}

uint32_t ArgbFromColor(Color c) {
    auto channel = [](float v) {
        // Clamping before the uint8_t cast keeps out-of-range channels from wrapping; 0.5 becomes
        // lround(127.5) = 128.
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return PackArgb(255, channel(c.r), channel(c.g), channel(c.b));
}

Color ColorFromArgb(uint32_t argb) {
    // Alpha is ignored and each byte maps back to 0..1, so 0xFF80FF00 gives r = 128/255, g = 1, b
    // = 0.
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((argb >> 8) & 0xFF) / 255.0f, static_cast<float>(argb & 0xFF) / 255.0f};
}

Matrix Matrix::Translation(Vector t) {
    Matrix r;
    r.SetPosition(t);
    return r;
}

Matrix Matrix::Scale(Vector s) {
    Matrix r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Matrix Matrix::RotationAxis(Vector axis, float radians) {
    const Vector u = Normalize(axis);
    // A zero axis stays zero after Normalize and has no direction, so the identity comes back.
    if (Dot(u, u) == 0) return {};
    const float c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    Matrix r;
    // Row-vector form: with p' = p · R a positive angle turns y towards z about x, clockwise
    // seen from +x looking back at the origin in a left-handed system.
    r.m[0][0] = t * u.x * u.x + c;
    // The s terms carry the signs of the transposed column-vector form, which is why m[0][1] adds
    // s·u.z while m[1][0] subtracts it.
    r.m[0][1] = t * u.x * u.y + s * u.z;
    r.m[0][2] = t * u.x * u.z - s * u.y;
    r.m[1][0] = t * u.x * u.y - s * u.z;
    r.m[1][1] = t * u.y * u.y + c;
    r.m[1][2] = t * u.y * u.z + s * u.x;
    r.m[2][0] = t * u.x * u.z + s * u.y;
    r.m[2][1] = t * u.y * u.z - s * u.x;
    r.m[2][2] = t * u.z * u.z + c;
    return r;
}

Matrix Matrix::FromQuaternion(const Quaternion& q0) {
    // Normalizing first accepts any non-unit quaternion and turns a zero one into the identity.
    // With w = cos(a/2) and x = sin(a/2), m[1][2] = 2wx = sin a, which is the entry RotationAxis
    // gives for a turn about x.
    const Quaternion q = Normalize(q0);
    const float w = q.s, x = q.v.x, y = q.v.y, z = q.v.z;
    Matrix r;
    r.m[0][0] = 1 - 2 * (y * y + z * z);
    r.m[0][1] = 2 * (x * y + w * z);
    r.m[0][2] = 2 * (x * z - w * y);
    r.m[1][0] = 2 * (x * y - w * z);
    r.m[1][1] = 1 - 2 * (x * x + z * z);
    r.m[1][2] = 2 * (y * z + w * x);
    r.m[2][0] = 2 * (x * z + w * y);
    r.m[2][1] = 2 * (y * z - w * x);
    r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            // Row i of a times column j of b, so p · (a · b) applies a first.
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    }
    return r;
}

namespace {

// A placement matrix (last column 0, 0, 0, 1): the 3x3 part inverted on its own and the
// translation carried through it. Whether it is singular is a question of the 3x3 part
// alone; mixed into one elimination, a translation far from the origin outweighs the axes
// and a sound frame would be taken for a singular one.
std::optional<Matrix> InverseAffine(const Matrix& m) {
    // Scale is the largest 3x3 entry and is the reference for the singularity tolerance.
    double a[3][3];
    double scale = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            a[i][j] = m.m[i][j];
            scale = std::max(scale, std::fabs(a[i][j]));
        }
    const double t[3] = {m.m[3][0], m.m[3][1], m.m[3][2]};
    if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(t[0]) || !std::isfinite(t[1]) || !std::isfinite(t[2]))
        return std::nullopt;
    // c is the adjugate, the transposed cofactors, of the 3x3 part, so A⁻¹ = c / det. The
    // determinant expands along row 0 using c's first column.
    const double c[3][3] = {
        {a[1][1] * a[2][2] - a[1][2] * a[2][1], a[0][2] * a[2][1] - a[0][1] * a[2][2], a[0][1] * a[1][2] - a[0][2] * a[1][1]},
        {a[1][2] * a[2][0] - a[1][0] * a[2][2], a[0][0] * a[2][2] - a[0][2] * a[2][0], a[0][2] * a[1][0] - a[0][0] * a[1][2]},
        {a[1][0] * a[2][1] - a[1][1] * a[2][0], a[0][1] * a[2][0] - a[0][0] * a[2][1], a[0][0] * a[1][1] - a[0][1] * a[1][0]},
    };
    const double det = a[0][0] * c[0][0] + a[0][1] * c[1][0] + a[0][2] * c[2][0];
    // The same tolerance as the general elimination, scaled to a determinant.
    if (!(std::fabs(det) > 1e-9 * scale * scale * scale)) return std::nullopt;
    // For a uniform scale of 2, scale is 2, the bound is 8e-9, det is 8, and the inverse has 0.5
    // on the diagonal.
    Matrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = static_cast<float>(c[i][j] / det);
    // Because p' = p·A + t, p = (p' − t)·A⁻¹, so the new translation row is −t·A⁻¹.
    for (int j = 0; j < 3; ++j)
        r.m[3][j] = static_cast<float>(-(t[0] * c[0][j] + t[1] * c[1][j] + t[2] * c[2][j]) / det);
    return r;
}

}  // namespace

std::optional<Matrix> Inverse(const Matrix& m) {
    // Only the last column decides the route: 0, 0, 0, 1 means no projection, so the affine
    // inverse applies.
    if (m.m[0][3] == 0 && m.m[1][3] == 0 && m.m[2][3] == 0 && m.m[3][3] == 1) return InverseAffine(m);
    // Gauss-Jordan with partial pivoting, in double so that chains of frames stay exact enough.
    double a[4][8];
    // The identity sits in the right half; the row operations that reduce the left half to the
    // identity turn the right half into the inverse.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m.m[i][j];
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    }
    double scale = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) scale = std::max(scale, std::fabs(a[i][j]));
    if (!(scale > 0) || !std::isfinite(scale)) return std::nullopt;
    // The tolerance is relative to the largest entry, so scaling the whole matrix uniformly does
    // not change whether it is judged singular.
    const double epsilon = scale * 1e-9;
    for (int col = 0; col < 4; ++col) {
        // The row with the largest magnitude in this column becomes the pivot, which keeps the
        // division well conditioned.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) <= epsilon) return std::nullopt;
        if (pivot != col)
            for (int j = 0; j < 8; ++j) std::swap(a[pivot][j], a[col][j]);
        const double inv = 1.0 / a[col][col];
        for (int j = 0; j < 8; ++j) a[col][j] *= inv;
        for (int r = 0; r < 4; ++r) {
            // A row already zero in this column needs no elimination.
            if (r == col || a[r][col] == 0) continue;
            const double f = a[r][col];
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[col][j];
        }
    }
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = static_cast<float>(a[i][j + 4]);
    return r;
}

Vector4 TransformPoint4(Vector p, const Matrix& m) {
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2],
            p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]};
}

Vector TransformPoint(Vector p, const Matrix& m) {
    const Vector4 h = TransformPoint4(p, m);
    // When w is 0, dividing would give infinities, so x, y and z are returned undivided. When w is
    // 1, no division is needed.
    if (h.w == 1 || h.w == 0) return {h.x, h.y, h.z};
    return {h.x / h.w, h.y / h.w, h.z / h.w};
}

Vector TransformDirection(Vector d, const Matrix& m) {
    return {d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0],
            d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
            d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]};
}

Quaternion Quaternion::FromRotation(Vector axis, float radians) {
    const Vector u = Normalize(axis);
    // A zero axis gives {cos(a/2), 0}, which is no turn once normalized.
    return {std::cos(radians / 2), u * std::sin(radians / 2)};
}

Quaternion Normalize(const Quaternion& q) {
    const float len = std::sqrt(q.s * q.s + Dot(q.v, q.v));
    // A zero or non-finite quaternion becomes the default {1, 0}, the identity.
    if (len == 0 || !std::isfinite(len)) return {};
    return {q.s / len, q.v * (1.0f / len)};
}

Quaternion Slerp(const Quaternion& a0, const Quaternion& b0, float t) {
    const Quaternion a = Normalize(a0);
    Quaternion b = Normalize(b0);
    float cosine = a.s * b.s + Dot(a.v, b.v);
    // q and -q are the same turn: go the short way.
    if (cosine < 0) {
        cosine = -cosine;
        b = {-b.s, -b.v};
    }
    float wa, wb;
    if (cosine > 0.9995f) {
        // Nearly the same rotation: the arc is a line, and sin would lose all precision.
        wa = 1 - t;
        wb = t;
    } else {
        const float angle = std::acos(std::min(cosine, 1.0f));
        const float sine = std::sin(angle);
        wa = std::sin((1 - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    // The final Normalize also restores unit length after the linear branch, whose blend is
    // shorter than unit.
    return Normalize(Quaternion{a.s * wa + b.s * wb, a.v * wa + b.v * wb});
}

Box Union(const Box& a, const Box& b) {
    // Component-wise min and max; either box may be the single-point box {p, p}.
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

Matrix Transposed3x3(const Matrix& m) {
    Matrix t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t.m[i][j] = m.m[j][i];
    return t;
}

Box TransformBox(const Box& b, const Matrix& m) {
    Box r;
    // Bits 0, 1 and 2 of i choose max or min for x, y and z, so i = 5 gives max.x, min.y, max.z.
    for (int i = 0; i < 8; ++i) {
        const Vector corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                            (i & 4) ? b.max.z : b.min.z};
        const Vector p = TransformPoint(corner, m);
        // The first corner seeds the box, because a default Box would pull the origin into the
        // bounds.
        r = i == 0 ? Box{p, p} : Union(r, Box{p, p});
    }
    return r;
}

}  // namespace corvina::rm
