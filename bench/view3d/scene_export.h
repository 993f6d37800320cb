#pragma once
// A retained-mode scene as the peer's plain scene: every mesh below a frame in world
// coordinates, one part per mesh and face colour, with the lights the peer can draw.
#include <string>

#include "peer/scenes.h"
#include "platform/rm/frame.h"

namespace corvina::bench {

struct ExportNotes {
    size_t pointLightsLeftOut = 0;  // the peer draws one point light
    size_t texturedFaces = 0;       // drawn with their face colour by the peer
};

// The camera sits at the world's origin looking along +z, as the 3D view's does.
scenes::Scene ExportScene(const rm::Frame& root, float front, float back, float field, ExportNotes* notes);

}  // namespace corvina::bench
