#include "render/pose_thumbnail.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "platform/os/files.h"

namespace corvina::render {

std::vector<uint8_t> RenderPoseThumbnail(scene::CMainDoc& doc, const RenderView* view) {
    // The render code writes files; the picture goes through one of our own, then is read back.
    static std::atomic<int> serial{0};
    std::error_code error;
    const std::filesystem::path file = std::filesystem::temp_directory_path(error) /
                                       ("corvina-pose-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".bmp");
    if (error) return {};
    ui::RenderChoices choices;
    choices.name = file.string();
    choices.width = kPoseThumbnailSide;
    choices.height = kPoseThumbnailSide;
    choices.antialias = true;
    choices.smooth = false;
    std::vector<uint8_t> bytes;
    if (RenderToFile(doc, choices, view) == RenderResult::Written)
        if (std::optional<std::vector<uint8_t>> read = os::ReadWholeFile(file)) bytes = std::move(*read);
    std::filesystem::remove(file, error);
    return bytes;
}

}  // namespace corvina::render
