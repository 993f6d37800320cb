/*
 * Computes lit colours. Ambient light and each directional and point light add diffuse terms. When
 * the surface has a specular colour, each light also adds a Blinn-Phong highlight. The sums scale
 * the surface and specular colours, emissive is added, and each channel is clamped to 0..1.
 */
#include "platform/rm/raster/lighting.h"

#include <algorithm>
#include <cmath>

namespace corvina::rm::raster {

namespace {

inline Vector Unit(Vector v) {
    float len2 = Dot(v, v);
    if (len2 <= 0) return v;
    return v * (1.0f / std::sqrt(len2));
}

}  // namespace

Color LightPoint(const LightSet& lights, const SurfaceParams& s, Vector p, Vector normal) {
    const Vector n = Unit(normal);
    const bool specular = s.specular.r > 0 || s.specular.g > 0 || s.specular.b > 0;
    // Ambient seeds the diffuse sums, so it is scaled by the surface colour just as diffuse light
    // is.
    float dr = lights.ambient.r, dg = lights.ambient.g, db = lights.ambient.b;  // diffuse sums
    float sr = 0, sg = 0, sb = 0;                                               // specular sums
    Vector toEye{};
    if (specular) toEye = Unit(lights.eye - p);
    auto shine = [&](Vector l, Color c, float att) {
        float nl = Dot(n, l);
        if (nl <= 0) return;
        dr += att * nl * c.r; dg += att * nl * c.g; db += att * nl * c.b;
        if (!specular) return;
        // The half vector between the light and eye directions, raised to the material's power.
        float nh = Dot(n, Unit(l + toEye));
        if (nh <= 0) return;
        float k = att * std::pow(nh, s.power);
        sr += k * c.r; sg += k * c.g; sb += k * c.b;
    };
    for (const auto& d : lights.directionals) shine(d.toLight, d.color, 1.0f);
    for (const auto& pt : lights.points) {
        Vector toLight = pt.position - p;
        float dist = std::sqrt(Dot(toLight, toLight));
        if (dist <= 0) continue;
        float denom = pt.constant + pt.linear * dist + pt.quadratic * dist * dist;
        // Attenuation never exceeds 1. With constant 1 and linear 0.5, a distance of 2 gives a
        // denominator of 2 and half the light, while any denominator below 1 gives full light.
        float att = denom > 1.0f ? 1.0f / denom : 1.0f;
        shine(toLight * (1.0f / dist), pt.color, att);
    }
    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return {clamp01(s.emissive.r + dr * s.color.r + sr * s.specular.r),
            clamp01(s.emissive.g + dg * s.color.g + sg * s.specular.g),
            clamp01(s.emissive.b + db * s.color.b + sb * s.specular.b)};
}

void LightVertices(const LightSet& lights, const SurfaceParams& surface, const Vector* positions,
                   const Vector* normals, size_t n, float* out) {
    for (size_t i = 0; i < n; ++i) {
        Color c = LightPoint(lights, surface, positions[i], normals[i]);
        // Out holds three floats per vertex, in r, g, b order.
        out[3 * i] = c.r;
        out[3 * i + 1] = c.g;
        out[3 * i + 2] = c.b;
    }
}

}  // namespace corvina::rm::raster
