#pragma once
// One colour object of a part: a frame of the part's model and the material put on that
// frame's own meshes. Objects with equal general names stand for one material of the scene.
#include <cstdint>
#include <string>

#include "platform/rm/frame.h"
#include "scene/record_io.h"

namespace corvina::scene {

class CPartObject;

inline constexpr uint32_t kColorObjectRecordId = 0x434F4C31;  // "1LOC" on disk

class ColorObject {
public:
    CPartObject* owner = nullptr;
    std::string targetFrame;
    std::string generalName;
    std::string extraName;
    float power = 50.0f;
    uint32_t emissiveColor = 0x000000;   // 0x00RRGGBB
    uint32_t specularColor = 0x5A5A5A;   // 0x00RRGGBB
    uint32_t objectColor = 0xFFFFFF;     // 0xAARRGGBB; alpha becomes 0xFF once applied

    // The colours of one material, as a colour object holds them.
    struct Colours {
        uint32_t objectColor = 0xFFFFFF;
        uint32_t specularColor = 0x5A5A5A;
        uint32_t emissiveColor = 0x000000;
        float power = 50.0f;
    };
    Colours GetColours() const { return {objectColor, specularColor, emissiveColor, power}; }
    void SetColours(const Colours& c) {
        objectColor = c.objectColor;
        specularColor = c.specularColor;
        emissiveColor = c.emissiveColor;
        power = c.power;
    }
    // Starts the object at the material its target frame's meshes carry in `model`, the
    // model file's own colours; a frame without meshes, or meshes without a material, leave
    // the object as it is.
    void TakeModelMaterial(rm::Frame* model);

    // Puts the material and colour on the meshes that hang directly on the target frame.
    // A hidden owner is shown for the time of the step and hidden again.
    void Apply();

    void Write(os::SerialWriter& out) const;
};

// Windows colour values (red in the low byte) and retained-mode ones (red in bits 16-23).
constexpr uint32_t SwapRedBlue(uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace corvina::scene
