// PNG files through libpng's simplified writing interface.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "imaging/png.h"
#include "platform/os/files.h"

namespace corvina::imaging {

// Packs the surface into rows of 8-bit R, G, B (and A when alpha is given), then lets libpng's
// simplified interface compress them.
std::vector<uint8_t> EncodePng(const dd::Surface& surface, std::span<const uint8_t> alpha) {
    const int width = surface.Width(), height = surface.Height();
    const size_t pixels = static_cast<size_t>(width) * height;  // sides are bounded: no overflow
    const bool withAlpha = !alpha.empty();
    if (withAlpha && alpha.size() != pixels) return {};
    const int channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> rows(pixels * channels);
    // An XRGB pixel is read straight from the row as a 32-bit word, with red in bits 16-23. Other
    // formats go through GetRgb, whose result is split the same way.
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
    // The simplified interface needs a zeroed png_image with its version set.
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
    // Called first with a null buffer, the function only measures and stores the required size.
    // The second call fills a buffer of that size and may lower size, which is why the vector is
    // resized afterwards. A stride of 0 means packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr)) {
        // Releases anything libpng kept in the image's internal state after the failure.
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

namespace {

// Collects libpng's output in memory. Write appends each chunk as it is produced; Flush has
// nothing to do because no bytes are held anywhere else.
struct MemorySink {
    std::vector<uint8_t> bytes;
    static void Write(png_structp png, png_bytep data, png_size_t length) {
        auto* sink = static_cast<MemorySink*>(png_get_io_ptr(png));
        sink->bytes.insert(sink->bytes.end(), data, data + length);
    }
    static void Flush(png_structp) {}
};

// libpng reports errors by a long jump; nothing with a destructor may live across it, so
// the rows are handed in ready and the caller owns every buffer.
bool EncodeGrey16Rows(MemorySink& sink, const std::vector<uint8_t>& rows, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // setjmp returns non-zero when a later libpng call jumps back on an error; the structures are
    // then destroyed and the encode fails.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, &MemorySink::Write, &MemorySink::Flush);
    // Level 1 is zlib's fastest setting: it trades file size for writing time.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 16, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 2;
    // A row is width samples of two bytes each. libpng takes a non-const pointer but only reads
    // from it.
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rows.data() + stride * y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodePngGrey16(std::span<const uint16_t> samples, int width, int height) {
    // Sides below 1, or a sample count other than width x height, give an empty result before any
    // buffer is made.
    if (width < 1 || height < 1 || samples.size() != static_cast<size_t>(width) * height) return {};
    // The file keeps each sample big-end first.
    std::vector<uint8_t> rows(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        rows[2 * i] = static_cast<uint8_t>(samples[i] >> 8);
        rows[2 * i + 1] = static_cast<uint8_t>(samples[i]);
    }
    MemorySink sink;
    if (!EncodeGrey16Rows(sink, rows, width, height)) return {};
    return std::move(sink.bytes);
}

bool WritePngGrey16(const std::filesystem::path& path, std::span<const uint16_t> samples, int width, int height,
                    std::error_code* error) {
    // Cleared first, so an encoding failure leaves it empty, which tells the caller that no
    // file-system error was involved.
    if (error) error->clear();
    const std::vector<uint8_t> file = EncodePngGrey16(samples, width, height);
    // An empty encode fails here without touching the file.
    return !file.empty() && os::WriteFileAtomic(path, file, error);
}

bool WritePng(const std::filesystem::path& path, const dd::Surface& surface, std::span<const uint8_t> alpha,
              std::error_code* error) {
    if (error) error->clear();
    const std::vector<uint8_t> file = EncodePng(surface, alpha);
    return !file.empty() && os::WriteFileAtomic(path, file, error);
}

bool IsPngPath(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // Only ASCII A-Z are lowered (by adding 32), so ".PNG" matches and other bytes stay as they
    // are.
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == ".png";
}

}  // namespace corvina::imaging
