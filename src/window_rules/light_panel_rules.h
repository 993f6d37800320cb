#pragma once
// The light panel without its window: which swatch stands for which light, from the top of
// the panel down. The colours themselves are the scene's (scene/light_colors.h).
#include <array>

#include "scene/light_colors.h"

namespace corvina::window_rules {

struct LightSwatch {
    int light;        // number of the light object "LIGHTOBJECT@n"
    int id;           // the swatch's control id
    const char* label;  // UTF-8; shown beside the swatch
};
inline constexpr std::array<LightSwatch, scene::kLightCount> kLightSwatches{{
    {0, 1016, "環境光"},
    {4, 1015, "太陽光"},
    {1, 1012, "点光源１"},
    {2, 1013, "点光源２"},
    {3, 1014, "点光源３"},
}};

}  // namespace corvina::window_rules
