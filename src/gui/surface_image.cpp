/*
 * Turns 32-bit surfaces into Format_RGB32 images, either copying each row with its top byte forced
 * to 0xFF or pointing a QImage at the surface's own rows and pitch.
 */
#include "gui/surface_image.h"

#include <cstdint>

namespace corvina::gui {

QImage CopySurfaceImage(const dd::Surface& surface) {
    if (surface.Format().bitCount != 32) return {};
    QImage image(surface.Width(), surface.Height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(surface.Row(y));
        auto* to = reinterpret_cast<uint32_t*>(image.scanLine(y));
        // OR-ing sets the top byte: 0x00336699 becomes 0xFF336699.
        for (int x = 0; x < image.width(); ++x) to[x] = from[x] | 0xFF000000u;
    }
    return image;
}

QImage WrapSurfaceImage(const dd::Surface& surface) {
    if (surface.Format().bitCount != 32) return {};
    return QImage(surface.Pixels(), surface.Width(), surface.Height(), surface.Pitch(), QImage::Format_RGB32);
}

}  // namespace corvina::gui
