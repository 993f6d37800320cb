#pragma once
// The marks of pinned hands and feet in the 3D view: a small pin at each wrist or ankle,
// drawn over the view's picture only (a rendered picture never shows it).
#include "platform/dd/surface.h"
#include "platform/rm/viewport.h"
#include "view3d/reach.h"

namespace corvina::view3d {

inline constexpr uint32_t kPinHeadColor = 0x002020E0;  // RGB(224, 32, 32)
inline constexpr uint32_t kPinNeedleColor = 0x00202020;

void DrawPinMarks(dd::Surface& target, const rm::Viewport& viewport, const PinSet& pins);

}  // namespace corvina::view3d
