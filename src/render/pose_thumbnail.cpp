#include "render/pose_thumbnail.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "imaging/bmp.h"
#include "platform/os/files.h"

namespace corvina::render {

namespace {

// The render is drawn this many times larger than the thumbnail, so that the figure, which
// fills only part of the view, still has the thumbnail's pixels once it is framed.
constexpr int kOversize = 4;

// The figure framed in a square (what differs from the background, the colour of the
// corner, with a margin), each thumbnail pixel the mean of the rendered pixels it covers.
// The whole picture when nothing differs.
Ref<dd::Surface> Framed(const dd::Surface& picture) {
    const int w = picture.Width(), h = picture.Height();
    const auto at = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(picture.Row(y))[x] & 0xFFFFFF; };
    const uint32_t background = at(0, 0);
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (at(x, y) != background) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    int side = std::max(w, h), x0 = 0, y0 = 0;
    if (right >= 0) {
        side = std::min(std::max(right - left, bottom - top) * 11 / 10 + 2, std::min(w, h));
        x0 = std::clamp((left + right) / 2 - side / 2, 0, w - side);
        y0 = std::clamp((top + bottom) / 2 - side / 2, 0, h - side);
    }
    Ref<dd::Surface> out = dd::Surface::Create(kPoseThumbnailSide, kPoseThumbnailSide, dd::kFormatXrgb32);
    if (!out) return nullptr;
    for (int ty = 0; ty < kPoseThumbnailSide; ++ty)
        for (int tx = 0; tx < kPoseThumbnailSide; ++tx) {
            const int sx0 = x0 + tx * side / kPoseThumbnailSide, sx1 = std::max(sx0 + 1, x0 + (tx + 1) * side / kPoseThumbnailSide);
            const int sy0 = y0 + ty * side / kPoseThumbnailSide, sy1 = std::max(sy0 + 1, y0 + (ty + 1) * side / kPoseThumbnailSide);
            uint32_t sum[3] = {0, 0, 0}, n = 0;
            for (int y = sy0; y < std::min(sy1, h); ++y)
                for (int x = sx0; x < std::min(sx1, w); ++x, ++n)
                    for (int c = 0; c < 3; ++c) sum[c] += at(x, y) >> (16 - 8 * c) & 0xFF;
            uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c) pixel |= (n ? sum[c] / n : 0) << (16 - 8 * c);
            reinterpret_cast<uint32_t*>(out->Row(ty))[tx] = pixel;
        }
    return out;
}

}  // namespace

std::vector<uint8_t> RenderPoseThumbnail(scene::CMainDoc& doc, const RenderView* view) {
    // The render code writes files: the picture goes through one in a folder of our own,
    // which no one else can have made or be watching, and is read back.
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) return {};
    std::string pattern = (temp / "corvina-pose-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    const std::filesystem::path folder(pattern);
    const std::filesystem::path file = folder / "thumbnail.bmp";
    ui::RenderChoices choices;
    choices.name = file.string();
    choices.width = kPoseThumbnailSide * kOversize;
    choices.height = kPoseThumbnailSide * kOversize;
    choices.antialias = true;
    choices.smooth = false;
    std::vector<uint8_t> bytes;
    if (RenderToFile(doc, choices, view, nullptr, AfterRender::Nothing) == RenderResult::Written)
        if (std::optional<std::vector<uint8_t>> read = os::ReadWholeFile(file))
            if (const Ref<dd::Surface> picture = imaging::DecodeBmp(*read))
                if (const Ref<dd::Surface> framed = Framed(*picture)) bytes = imaging::EncodeBmp24(*framed);
    std::filesystem::remove_all(folder, error);
    return bytes;
}

}  // namespace corvina::render
