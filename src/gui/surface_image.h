#pragma once
// Our 32-bit pixel surfaces (blue, green, red, then a byte nobody sets) as Qt images of
// Format_RGB32, whose fourth byte Qt takes to be 0xFF.
#include <QImage>

#include "platform/dd/surface.h"

namespace corvina::gui {

// An image of its own, the fourth byte made opaque: what a window keeps (thumbnails,
// previews). A null image for a surface that is not 32-bit.
QImage CopySurfaceImage(const dd::Surface& surface);

// The surface's memory seen as an image, no copy and the fourth byte as it is: for drawing
// at once with CompositionMode_Source, which takes it as it comes (the 3D view's frame).
// Valid while the surface is unchanged.
QImage WrapSurfaceImage(const dd::Surface& surface);

}  // namespace corvina::gui
