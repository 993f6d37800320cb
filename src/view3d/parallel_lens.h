#pragma once
// The parallel projection's scale, shared by the 3D view and the render so both show the
// figure alike: as large as the 50 mm lens shows it at the figure's distance from the camera.
#include "platform/rm/frame.h"

namespace corvina::view3d {

// The centre of the box about the mesh vertices of `figure` and every frame below it, in
// world space (the root of `figure`'s hierarchy); the origin when it has no vertex.
rm::Vector FigureCentre(const rm::Frame& figure);

// The half extent for rm::Viewport::SetOrthographic that shows what lies at `centre` (world
// space) as large as the 50 mm lens does through `camera` with the front plane at `front`.
// A centre not beyond the front plane counts as twice its distance.
float ParallelHalfExtent(const rm::Frame& camera, const rm::Vector& centre, float front);

}  // namespace corvina::view3d
