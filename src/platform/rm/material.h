#pragma once
// Surface response beyond the face colour: a specular highlight of a colour and power, and
// light the surface gives off itself. Ambient and diffuse reflectance are the face colour.
#include "platform/rm/math.h"
#include "platform/rm/object.h"

namespace corvina::rm {

class Material : public Object {
public:
    Material(Ref<ObjectRegistry> registry, float power) : Object(std::move(registry)), m_power(power) {}

    float GetPower() const { return m_power; }
    void SetPower(float power) { m_power = power; }
    Color GetSpecular() const { return m_specular; }
    void SetSpecular(float r, float g, float b) { m_specular = {r, g, b}; }
    Color GetEmissive() const { return m_emissive; }
    void SetEmissive(float r, float g, float b) { m_emissive = {r, g, b}; }

private:
    float m_power;
    Color m_specular;  // black: no highlight
    Color m_emissive;
};

}  // namespace corvina::rm
