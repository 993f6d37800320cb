// Uncompressed 24-bit bottom-up BMP files.
#include <cstring>

#include "imaging/bmp.h"
#include "platform/base/little_endian.h"
#include "platform/os/files.h"

namespace corvina::imaging {

std::vector<uint8_t> EncodeBmp24(const dd::Surface& surface) {
    const int width = surface.Width(), height = surface.Height();
    // Rows are padded to a multiple of four bytes: width 5 needs 15 bytes, and (15 + 3) / 4 * 4 =
    // 16.
    const size_t rowSize = (3 * static_cast<size_t>(width) + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header plus the 40-byte info header; zero filling leaves
    // row padding and unset header fields at 0.
    std::vector<uint8_t> file(54 + rowSize * height, 0);
    uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    StoreLe32(h + 2, static_cast<uint32_t>(file.size()));
    StoreLe32(h + 10, 54);
    StoreLe32(h + 14, 40);
    StoreLe32(h + 18, static_cast<uint32_t>(width));
    StoreLe32(h + 22, static_cast<uint32_t>(height));  // positive: bottom row first
    StoreLe16(h + 26, 1);
    StoreLe16(h + 28, 24);
    // Compression, image size, resolutions and colour counts stay 0.
    const bool bgrx = surface.Format() == dd::kFormatXrgb32;
    for (int r = 0; r < height; ++r) {
        // The first stored row is the surface's bottom row, as the positive height requires.
        const int y = height - 1 - r;
        uint8_t* out = file.data() + 54 + static_cast<size_t>(r) * rowSize;
        const uint8_t* in = surface.Row(y);
        for (int x = 0; x < width; ++x) {
            if (bgrx) {
                // Xrgb32 pixels already hold B, G, R in their first three bytes, so these are
                // copied as they are and the fourth byte is dropped.
                std::memcpy(out + 3 * x, in + 4 * x, 3);
            } else {
                // Other formats go through GetRgb; its low byte is written as blue, then green,
                // then red.
                uint32_t rgb = surface.GetRgb(x, y);
                out[3 * x] = static_cast<uint8_t>(rgb);
                out[3 * x + 1] = static_cast<uint8_t>(rgb >> 8);
                out[3 * x + 2] = static_cast<uint8_t>(rgb >> 16);
            }
        }
    }
    return file;
}

bool WriteBmp24(const std::filesystem::path& path, const dd::Surface& surface, std::error_code* error) {
    // The whole file is encoded in memory before the write.
    return os::WriteFileAtomic(path, EncodeBmp24(surface), error);
}

}  // namespace corvina::imaging
