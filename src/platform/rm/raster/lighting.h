#pragma once
// Vertex lighting in the retained-mode RGB manner: the surface colour lit by ambient,
// directional and point lights, plus the material's emissive colour and a specular
// highlight, each channel clamped to 0..1 at the end.
//
//   colour = emissive + ambient·C + Σ att·max(0, N·L)·light·C + Σ att·max(0, N·H)^power·light·S
//
// C is the face colour (ambient and diffuse reflectance both), S the specular colour, L the
// unit direction towards the light, H the unit half-way vector between L and the direction
// towards the eye, and att = min(1, 1 / (constant + linear·d + quadratic·d²)) for point
// lights at distance d, 1 for directional ones. The highlight shows only on the lit side.
#include <cstddef>
#include <vector>

#include "platform/rm/math.h"

namespace corvina::rm::raster {

struct LightSet {
    struct Directional {
        Vector toLight;  // unit, against the direction the light travels
        Color color;
    };
    struct Point {
        Vector position;
        Color color;
        float constant = 1, linear = 0, quadratic = 0;
    };
    Color ambient;
    std::vector<Directional> directionals;
    std::vector<Point> points;
    Vector eye;  // the camera's position, for the highlights

    void Reset() {
        ambient = {};
        directionals.clear();
        points.clear();
    }
};

struct SurfaceParams {
    Color color{1, 1, 1};
    Color emissive;
    Color specular;  // black: no highlight
    float power = 0;
};

// Lights n vertices given in the lights' space (world); normals need not be unit length.
// Writes 3 floats per vertex to out.
void LightVertices(const LightSet& lights, const SurfaceParams& surface, const Vector* positions,
                   const Vector* normals, size_t n, float* out);

// One vertex, for faces lit as a whole.
Color LightPoint(const LightSet& lights, const SurfaceParams& surface, Vector position, Vector normal);

}  // namespace corvina::rm::raster
