#pragma once
// The lenses the options panel offers, each a field of view the 3D view and the renderer
// read from "view"/"field".
#include <array>

#include "services/setting_keys.h"

namespace corvina::scene {

struct Lens {
    const char* text;
    float field;  // "view"/"field" written when it is chosen
};
inline constexpr std::array<Lens, 4> kLenses{{{"35mm", 7.0f}, {"50mm", 4.0f}, {"200mm", 2.0f}, {"300mm", 1.0f}}};
// What a missing "view"/"field" stands for, in the panel, the 3D view and the renderer alike.
inline constexpr float kDefaultField = services::kLensField.fallback;
inline constexpr int kDefaultLens = 1;

// The lens shown for a stored field: each lens covers the fields up to a little above its
// own, so values written by any version still land on the nearest choice.
int LensForField(float field);

}  // namespace corvina::scene
