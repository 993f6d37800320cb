#pragma once
// PNG files, for pictures that keep a transparent background: 8-bit RGB, or RGBA when an
// alpha plane comes with the colours; and 16-bit greyscale, for measurements kept as pictures.
#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "platform/dd/surface.h"

namespace corvina::imaging {

// The surface (any format) as a PNG file's bytes. With `alpha` (one byte a pixel, top row
// first, width x height of them) the file is RGBA with those opacities over the surface's
// colours, which are not premultiplied; without, RGB. Empty when alpha has the wrong size
// or the encoder fails.
std::vector<uint8_t> EncodePng(const dd::Surface& surface, std::span<const uint8_t> alpha = {});

// Writes EncodePng to a temporary file and renames it over path. False on failure, the old
// file then untouched, and the system's reason in *error when the file could not be written.
bool WritePng(const std::filesystem::path& path, const dd::Surface& surface, std::span<const uint8_t> alpha = {},
              std::error_code* error = nullptr);

// A 16-bit greyscale PNG file's bytes: width x height samples, top row first. Empty when
// the sizes do not match or the encoder fails.
std::vector<uint8_t> EncodePngGrey16(std::span<const uint16_t> samples, int width, int height);

// Writes EncodePngGrey16 as WritePng writes its file.
bool WritePngGrey16(const std::filesystem::path& path, std::span<const uint16_t> samples, int width, int height,
                    std::error_code* error = nullptr);

// True when path names a PNG file by its extension, in any case; other names are BMP files.
bool IsPngPath(const std::filesystem::path& path);

}  // namespace corvina::imaging
