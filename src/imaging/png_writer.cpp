// PNG files through libpng's simplified writing interface.
#include <png.h>

#include <cstring>

#include "imaging/png.h"
#include "platform/os/files.h"

namespace corvina::imaging {

std::vector<uint8_t> EncodePng(const dd::Surface& surface, std::span<const uint8_t> alpha) {
    const int width = surface.Width(), height = surface.Height();
    const size_t pixels = static_cast<size_t>(width) * height;  // sides are bounded: no overflow
    const bool withAlpha = !alpha.empty();
    if (withAlpha && alpha.size() != pixels) return {};
    const int channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> rows(pixels * channels);
    const bool xrgb = surface.Format() == dd::kFormatXrgb32;
    for (int y = 0; y < height; ++y) {
        uint8_t* out = rows.data() + static_cast<size_t>(y) * width * channels;
        const uint32_t* in = reinterpret_cast<const uint32_t*>(surface.Row(y));
        for (int x = 0; x < width; ++x, out += channels) {
            const uint32_t rgb = xrgb ? in[x] : surface.GetRgb(x, y);
            out[0] = static_cast<uint8_t>(rgb >> 16);
            out[1] = static_cast<uint8_t>(rgb >> 8);
            out[2] = static_cast<uint8_t>(rgb);
            if (withAlpha) out[3] = alpha[static_cast<size_t>(y) * width + x];
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A render is written once and read a few times: the fast deflate setting keeps a
    // 3200 x 2400 picture from taking longer to write than to draw.
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    std::vector<uint8_t> file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, rows.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    file.resize(size);
    return file;
}

bool WritePng(const std::filesystem::path& path, const dd::Surface& surface, std::span<const uint8_t> alpha,
              std::error_code* error) {
    if (error) error->clear();
    const std::vector<uint8_t> file = EncodePng(surface, alpha);
    return !file.empty() && os::WriteFileAtomic(path, file, error);
}

bool IsPngPath(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".png";
}

}  // namespace corvina::imaging
