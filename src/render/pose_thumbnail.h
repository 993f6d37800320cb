#pragma once
// The picture a kept pose carries: the figure drawn by the render code at the size of the
// collection's thumbnails, as the view shows it.
#include <cstdint>
#include <vector>

#include "render/render_to_file.h"

namespace corvina::render {

inline constexpr int kPoseThumbnailSide = 64;

// A 24-bit BMP of the scene, or empty when it could not be drawn (the pose is kept without
// a picture then). `view` as for RenderToFile.
std::vector<uint8_t> RenderPoseThumbnail(scene::CMainDoc& doc, const RenderView* view = nullptr);

}  // namespace corvina::render
