#pragma once
// Shapes of the demo figures: surfaces of revolution, ellipsoids and rings, each with
// vertex normals taken from the surface itself so that shading is smooth.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvina::demogen {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Normalized(Vec3 v);

// Row-vector 4x4 transform (translation in the last row), the layout model files store.
struct Mat4 {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 Translation(Vec3 t);
    static Mat4 RotationX(double radians);
    static Mat4 RotationY(double radians);
    static Mat4 RotationZ(double radians);
    static Mat4 Scale(Vec3 s);
    Vec3 Point(Vec3 p) const;
    Vec3 Direction(Vec3 d) const;
};
Mat4 operator*(const Mat4& a, const Mat4& b);  // a first, then b

struct Mesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position
    std::vector<std::array<double, 2>> uvs;  // empty, or one per position
    std::vector<std::vector<int>> faces;  // triangles and quads
    size_t TriangleCount() const;
    void Append(const Mesh& other);
    // Points through m, normals through its inverse transpose; a mirroring transform
    // also reverses the faces so they keep facing outwards.
    void Transform(const Mat4& m);
};

// One ring of a surface of revolution around the y axis: an ellipse of radii rx, rz
// centred at (cx, y, cz). A ring with both radii 0 is a pole.
struct Ring {
    double y, rx, rz, cx = 0, cz = 0;
};

// Interpolates key rings with a Catmull-Rom spline, `steps` rings per key interval; the
// keys themselves are hit exactly, so a joint ring given as a key lands where it is
// given.
std::vector<Ring> SmoothProfile(const std::vector<Ring>& keys, int steps);

// Surface through the rings (bottom to top), `segments` vertices per ring starting at
// angle 0 on +x, so two lathes with the same segment count share a ring vertex for
// vertex. Poles become one vertex with a fan of triangles.
Mesh Lathe(const std::vector<Ring>& rings, int segments);

Mesh Ellipsoid(Vec3 centre, Vec3 radii, int segments, int rings);
// Capsule between two points (rounded ends).
Mesh Capsule(Vec3 a, Vec3 b, double radius, int segments, int rings);
// Ring around the z axis (major radius R, tube radius r) at the origin.
Mesh Torus(double major, double minor, int segments, int sides);

// Orients every face so that its winding agrees with its vertex normals, in the
// clockwise-front convention of the renderer.
void OrientFaces(Mesh& mesh);

}  // namespace corvina::demogen
