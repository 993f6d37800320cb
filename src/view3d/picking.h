#pragma once
// What the 3D view shows under a pixel: the parts drawn there, front to back. A pick tests
// the triangles the view draws against the pixel, in the view's own transforms, rather than
// rendering again: a click or a hover then costs a walk over the shown meshes, no raster
// work, and finds every part along the ray (what is behind the front one, transparent ones)
// where the rasterizer's per-pixel tags keep only the front opaque face.
#include <optional>
#include <vector>

#include "platform/rm/frame.h"
#include "platform/rm/viewport.h"
#include "scene/main_doc.h"
#include "scene/outline.h"
#include "scene/part_object.h"
#include "view3d/mouse_point.h"

namespace corvina::view3d {

// Points and wireframe pick what is drawn within this many pixels of the cursor; so far may
// the cursor go with the button down before a press becomes a drag.
inline constexpr int kPickSlop = 3;

// How the view fills faces (rm::kFillPoints, kFillWireframe or kFillSolid).
struct PickQuery {
    MousePoint point;
    uint32_t fill = 0;
};

struct PickHit {
    scene::CPartObject* part = nullptr;
    float depth = 0;     // z/w of the nearest point found of the part
    float distance = 0;  // pixels from the cursor (0 for a solid face under it)
};

// The parts under the point as `viewport` draws `scene`: each once, nearest first (for
// points and wireframe the nearest to the cursor first). Only what is drawn counts: hidden
// parts have given up their meshes; transparent faces count like opaque ones.
std::vector<PickHit> PartsUnder(const rm::Viewport& viewport, const rm::Frame& scene, const scene::CMainDoc& doc,
                                const PickQuery& query);

// The outline item a click on the part selects: the item bound to it or the one naming its
// folder (a light marker's is its light's item).
scene::OutlineId ItemForPick(const scene::CMainDoc& doc, const scene::CPartObject* part);

// World to homogeneous screen (x/w, y/w device pixels, z/w depth) through `viewport`, as one
// matrix; nothing when the camera cannot be inverted.
std::optional<rm::Matrix> WorldToScreen(const rm::Viewport& viewport);

// Second and later clicks at the same spot go one part further back, round.
class PickCycle {
public:
    // The part a click at `p` picks among `hits`, and remembers it.
    scene::CPartObject* Next(MousePoint p, const std::vector<PickHit>& hits);
    void Forget() { m_parts.clear(); }

private:
    MousePoint m_at;
    std::vector<scene::CPartObject*> m_parts;
    size_t m_index = 0;
};

}  // namespace corvina::view3d
