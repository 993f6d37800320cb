#pragma once
// Thumbnails drawn the way the program draws a scene: each model's text goes through the
// model reader into retained-mode frames, and the software device renders them.
#include <vector>

#include "figure.h"
#include "pictures.h"

namespace corvina::demogen {

// How a thumbnail looks at its models: turned by `yaw` about the vertical and tipped by
// `pitch`, framed on all of them, or on the box `focus` (a part and what hangs on it) when
// it is given.
struct ThumbnailView {
    double yaw = -0.35, pitch = 0.12;
    bool framed = false;
    Vec3 focusLo, focusHi;
};

// `eye` is put on the meshes of the frames EYE_L and EYE_R, as the program does with the
// eye texture. The picture is rendered at twice the size and averaged down.
Image RenderWithRetainedMode(const std::vector<PlacedModel>& models, const Image& eye, int size,
                             const ThumbnailView& view = {});

// The box of the models in character-root coordinates.
void ModelBounds(const std::vector<PlacedModel>& models, Vec3& lo, Vec3& hi);

}  // namespace corvina::demogen
