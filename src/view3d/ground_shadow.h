#pragma once
// The soft shadow of the figure on the floor under its feet, cast along the sun (straight
// down without one): the figure's faces laid on the floor, a pool of contact shade round the
// feet, softened on a grid over the floor. Both the render and the 3D view draw it, over what
// nothing of the scene covers.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/dd/surface.h"
#include "platform/rm/device.h"
#include "platform/rm/frame.h"
#include "platform/rm/math.h"
#include "platform/rm/viewport.h"

namespace corvina::view3d {

// The figure's faces in world space, fanned into triangles.
struct FigureGeometry {
    std::vector<rm::Vector> points;
    std::vector<uint32_t> triangles;
    std::optional<rm::Box> box;
};

void GatherFigure(const rm::Frame& frame, const rm::Matrix& world, FigureGeometry& out);

// Where the sun's light travels, from straight above when there is no sun or it is off;
// kept steep enough that the shadow ends on the floor. (0, 0, 0) without a sun.
rm::Vector SunDirection(const rm::Frame& frame, const rm::Matrix& world);

// The shadow on the floor of one view: the figure's faces laid on the floor along the sun,
// and a pool of contact shade around the feet, drawn on a grid over the floor and softened
// there, so that the penumbra has the same width in the scene whatever the lens.
struct FloorShadow {
    float floor = 0;           // the floor's height: the figure's lowest point
    float x0 = 0, z0 = 0;      // the grid's corner on the floor
    float cell = 1;            // its cells' side
    int width = 0, height = 0;
    std::vector<float> mask;   // 0..1
    float At(float x, float z) const {
        const float gx = (x - x0) / cell - 0.5f, gz = (z - z0) / cell - 0.5f;
        if (!(gx >= 0 && gz >= 0 && gx < static_cast<float>(width - 1) && gz < static_cast<float>(height - 1))) return 0;
        const int ix = static_cast<int>(gx), iz = static_cast<int>(gz);
        const float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
        const float* row = mask.data() + static_cast<size_t>(iz) * width + ix;
        return (row[0] * (1 - fx) + row[1] * fx) * (1 - fz) + (row[width] * (1 - fx) + row[width + 1] * fx) * fz;
    }
};

// The shadow of `figure` with the light travelling along `fall` (pointing down), on a grid
// about `cells` cells across the shadow's longer side: the render's grid, or a coarser one
// for a view redrawn at every mouse move (the penumbra hides the difference).
inline constexpr int kRenderShadowCells = 320;
inline constexpr int kViewShadowCells = 128;
FloorShadow MakeFloorShadow(const FigureGeometry& figure, rm::Vector fall, int cells = kRenderShadowCells);

// The rays of a viewport's samples: the points at the front and back planes (or at two depths
// of a parallel projection) are affine in the sample's position, so three corners give all.
struct SampleRays {
    rm::Vector a0, ax, ay, b0, bx, by;
    bool ok = false;
    static SampleRays Of(const rm::Viewport& viewport);
};

// How much of the floor shadow the sample at (sx, sy) shows: where its ray meets the floor.
float ShadowAt(const FloorShadow& shadow, const SampleRays& rays, float sx, float sy);

// The picture pixels (of scale x scale samples) where the shadow's grid can show, within
// `within`: the box of the grid's corners on the screen, or all of `within` when a corner
// lies behind the camera.
dd::Rect ShadowBox(const FloorShadow& shadow, const rm::Viewport& viewport, int scale, const dd::Rect& within);

// The ground shadow: triangles already projected onto the floor and onto the screen (x, y
// in pixels of a mask of width x height, three corners each), filled, then softened by a
// blur of `radius` pixels. Values 0..1.
std::vector<float> ShadowMask(std::span<const float> corners, int width, int height, float radius);
// How dark the shadow is where the mask is full.
inline constexpr float kShadowStrength = 0.5f;


// The shadow of `figure` in a picture the viewport has just drawn: the device's colour
// darkens where nothing opaque was drawn (its depth still clear) within the viewport. The
// sun is looked for under `scene`.
void DrawGroundShadow(const rm::Viewport& viewport, rm::Device& device, const rm::Frame& scene, const rm::Frame& figure);

}  // namespace corvina::view3d
