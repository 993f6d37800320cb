#pragma once
// Value types for the retained-mode layer. The coordinate system is left-handed (+x right,
// +y up, +z into the screen) and points are row vectors: a point maps from a frame to its
// parent as p' = p · M, so matrices compose left to right from the innermost frame out.
#include <cmath>
#include <cstdint>
#include <optional>

namespace corvina::rm {

struct Vector {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vector&, const Vector&) = default;
};

constexpr Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector operator-(Vector a, Vector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector operator-(Vector a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector operator*(Vector a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector operator*(float s, Vector a) { return a * s; }
constexpr float Dot(Vector a, Vector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector Cross(Vector a, Vector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Modulus(Vector a) { return std::sqrt(Dot(a, a)); }
// A zero vector has no direction: it comes back as it went in, never as NaNs.
Vector Normalize(Vector a);

// A homogeneous point, as the viewport hands out screen coordinates.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 1;
    friend bool operator==(const Vector4&, const Vector4&) = default;
};

// Colour channels in 0..1.
struct Color {
    float r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

// 0xAARRGGBB colour values as the scene code passes them around.
constexpr uint32_t PackArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}
// Channels are clamped to 0..1 and rounded; alpha is full.
uint32_t ArgbFromColor(Color c);
Color ColorFromArgb(uint32_t argb);

struct Quaternion;

struct Matrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix Identity() { return {}; }
    static Matrix Translation(Vector t);
    static Matrix Scale(Vector s);
    // Turns by `radians` about `axis` (need not be unit length); positive angles turn
    // clockwise when looking down the axis towards the origin.
    static Matrix RotationAxis(Vector axis, float radians);
    static Matrix FromQuaternion(const Quaternion& q);

    Vector Position() const { return {m[3][0], m[3][1], m[3][2]}; }
    void SetPosition(Vector p) { m[3][0] = p.x; m[3][1] = p.y; m[3][2] = p.z; }
    // Row i of the 3x3 part: where the frame's own x, y or z axis points in its parent.
    Vector Row(int i) const { return {m[i][0], m[i][1], m[i][2]}; }
    void SetRow(int i, Vector v) { m[i][0] = v.x; m[i][1] = v.y; m[i][2] = v.z; }

    friend bool operator==(const Matrix&, const Matrix&) = default;
};

// a · b: first a, then b.
Matrix Multiply(const Matrix& a, const Matrix& b);
inline Matrix operator*(const Matrix& a, const Matrix& b) { return Multiply(a, b); }
// Singular matrices have no inverse: nullopt, never NaNs.
std::optional<Matrix> Inverse(const Matrix& m);
// [p 1] · m, divided by w when w is neither 0 nor 1.
Vector TransformPoint(Vector p, const Matrix& m);
// [d 0] · m: directions ignore the translation.
Vector TransformDirection(Vector d, const Matrix& m);
Vector4 TransformPoint4(Vector p, const Matrix& m);
// The 3x3 part transposed, translation dropped. Of a frame's inverse matrix, it carries the
// frame's normals into its parent (they stay perpendicular under scaling); of the matrix
// itself, it carries them back.
Matrix Transposed3x3(const Matrix& m);

// A rotation as scalar s and vector v; the unit quaternion for a turn of angle a about unit
// axis u is {cos(a/2), sin(a/2)·u}, and turns exactly as Matrix::RotationAxis(u, a).
struct Quaternion {
    float s = 1;
    Vector v;

    static Quaternion FromRotation(Vector axis, float radians);
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

Quaternion Normalize(const Quaternion& q);
// Spherical interpolation along the shorter arc; t = 0 gives a, t = 1 gives b.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

struct Box {
    Vector min;
    Vector max;
    friend bool operator==(const Box&, const Box&) = default;
};

Box Union(const Box& a, const Box& b);
// The box around the eight corners of `b` carried through `m`.
Box TransformBox(const Box& b, const Matrix& m);

}  // namespace corvina::rm
