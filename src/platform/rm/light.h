#pragma once
// Lights shine from the frame they are attached to: a directional light along the frame's
// +z, a point light from the frame's origin, an ambient light everywhere.
#include <cstdint>

#include "platform/rm/math.h"
#include "platform/rm/object.h"

namespace corvina::rm {

enum class LightType { Ambient, Point, Spot, Directional, ParallelPoint };

class Light : public Object {
public:
    Light(Ref<ObjectRegistry> registry, LightType type, Color color)
        : Object(std::move(registry)), m_type(type), m_color(color) {}

    LightType GetType() const { return m_type; }
    void SetType(LightType type) { m_type = type; }

    // 0xAARRGGBB, alpha full.
    uint32_t GetColor() const { return ArgbFromColor(m_color); }
    void SetColor(uint32_t argb) { m_color = ColorFromArgb(argb); }
    Color GetColorRGB() const { return m_color; }
    void SetColorRGB(float r, float g, float b) { m_color = {r, g, b}; }

    // Point and spot lights fade as min(1, 1 / (constant + linear·d + quadratic·d²)).
    float GetConstantAttenuation() const { return m_constant; }
    float GetLinearAttenuation() const { return m_linear; }
    float GetQuadraticAttenuation() const { return m_quadratic; }
    void SetAttenuation(float constant, float linear, float quadratic) {
        m_constant = constant; m_linear = linear; m_quadratic = quadratic;
    }

private:
    LightType m_type;
    Color m_color;
    float m_constant = 1, m_linear = 0, m_quadratic = 0;
};

}  // namespace corvina::rm
