#pragma once
// A scene of scenes.h built as retained-mode frames and meshes, with a device and viewport
// of its own drawing it into a 32-bit surface as the peer program frames it.
#include <cstdint>

#include "peer/scenes.h"
#include "platform/dd/surface.h"
#include "platform/rm/device.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/viewport.h"

namespace corvina::scenes {

struct RmScene {
    Ref<rm::RetainedMode> rm;
    Ref<rm::Frame> root, camera;
    Ref<dd::Surface> surface;
    Ref<rm::Device> device;
    Ref<rm::Viewport> viewport;

    // Clears, draws and presents one frame; false when the viewport refuses to draw.
    bool Frame();
};

// threads 0: the device's own choice (one per core).
RmScene BuildRmScene(const Scene& scene, int width, int height, uint32_t quality, int threads = 0);

}  // namespace corvina::scenes
