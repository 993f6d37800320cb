#pragma once
// Thumbnails drawn the way the program draws a scene: each model's text goes through the
// model reader into retained-mode frames, and the software device renders them.
#include <map>
#include <vector>

#include "platform/dd/surface.h"
#include "platform/rm/device.h"
#include "platform/rm/frame.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/texture.h"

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

// Draws thumbnails under the lights the program gives a loaded character. `eye` is put on
// the meshes of the frames EYE_L and EYE_R, as the program does with the eye texture. Each
// picture is rendered at twice its size and averaged down.
class ThumbnailRenderer {
public:
    explicit ThumbnailRenderer(const Image& eye);
    ~ThumbnailRenderer();
    Image Render(const std::vector<PlacedModel>& models, int size, const ThumbnailView& view = {});

private:
    Ref<rm::Frame> Loaded(const PlacedModel& model);

    Ref<rm::RetainedMode> m_rm;
    Ref<rm::Texture> m_eye;
    Ref<dd::Surface> m_target;  // one picture and device for every thumbnail of a size
    Ref<rm::Device> m_device;
    std::map<const XFrame*, Ref<rm::Frame>> m_loaded;
};

// The box of the models in character-root coordinates.
void ModelBounds(const std::vector<PlacedModel>& models, Vec3& lo, Vec3& hi);

}  // namespace corvina::demogen
