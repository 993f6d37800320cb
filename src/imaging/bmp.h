#pragma once
// BMP files: the reader that stands in for the window system's bitmap loader, and the
// writer of uncompressed 24-bit bottom-up files.
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "platform/base/ref.h"
#include "platform/dd/surface.h"

namespace corvina::imaging {

// A BMP (1, 4, 8, 16, 24 or 32 bits; bottom-up or top-down; bit-field masks for 16 and 32
// bits; 4- and 8-bit run-length encoding, bottom-up) as a 32-bit bitmap
// (dd::kFormatXrgb32). Pixels a run-length stream skips or never reaches show palette
// entry 0. Null for other compressions or damaged files; never reads outside `data`.
[[nodiscard]] Ref<dd::Surface> DecodeBmp(std::span<const uint8_t> data);

// The surface as a 24-bit bottom-up BMP: 54 header bytes, then rows of
// (3 * width + 3) / 4 * 4 bytes (blue, green, red, zero padding), bottom row first.
std::vector<uint8_t> EncodeBmp24(const dd::Surface& surface);

// Writes EncodeBmp24 to a temporary file and renames it over path. False on failure, the
// old file then untouched, and the system's reason in *error when given.
bool WriteBmp24(const std::filesystem::path& path, const dd::Surface& surface, std::error_code* error = nullptr);

}  // namespace corvina::imaging
