#pragma once
// Thumbnails drawn the way the program draws a scene: each model's text goes through the
// model reader into retained-mode frames, and the software device renders them.
#include <vector>

#include "figure.h"
#include "pictures.h"

namespace corvina::demogen {

// `eye` is put on the meshes of the frames EYE_L and EYE_R, as the program does with the
// eye texture. The picture is rendered at twice the size and averaged down.
Image RenderWithRetainedMode(const std::vector<PlacedModel>& models, const Image& eye, int size);

}  // namespace corvina::demogen
