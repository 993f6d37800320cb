#pragma once
// Pictures on disk (BMP or JPEG) into surfaces of the display's format.
#include <filesystem>
#include <string>

#include "platform/base/ref.h"
#include "platform/dd/surface.h"

namespace corvina::imaging {

// Why a picture file gave no picture.
enum class PictureError {
    None,
    Missing,         // no file at that path
    NotRegularFile,  // a folder, FIFO, device or socket: never opened in a way that could wait
    Unreadable,      // the system refused to open or read it (systemError says why)
    NotAPicture,     // not a BMP or baseline JPEG the decoders take (or damaged inside)
    Truncated,       // a picture that ends before its pixels do
    TooLarge,        // sides beyond what a surface may have, or a file longer than any picture
};

struct PictureRead {
    Ref<dd::Surface> surface;  // null unless error is None
    PictureError error = PictureError::None;
    int systemError = 0;       // errno, for Missing and Unreadable
};

// A file whose extension is ".bmp" (any case) is read as a BMP, any other as a JPEG. With
// width and height both non-zero the picture is stretched to that size; with either 0 it
// keeps its own. Only a regular file is read. The picture, or why there is none.
[[nodiscard]] PictureRead ReadPicture(const std::filesystem::path& path, int width = 0, int height = 0,
                                      const dd::PixelFormat& display = dd::kFormatXrgb32);

// ReadPicture without the reason: null when the file is missing, refused or damaged.
[[nodiscard]] Ref<dd::Surface> LoadPicture(const std::filesystem::path& path, int width = 0, int height = 0,
                                           const dd::PixelFormat& display = dd::kFormatXrgb32);

// The window system's bitmap loader: a BMP file as a 32-bit bitmap, each side stretched to
// the size given unless that size is 0.
[[nodiscard]] Ref<dd::Surface> LoadBitmapFile(const std::filesystem::path& path, int width = 0, int height = 0);

// A BMP file as a surface of the display's format (through LoadBitmapFile and
// CopyBitmapToSurface).
[[nodiscard]] Ref<dd::Surface> LoadBitmapSurface(const std::filesystem::path& path, int width, int height,
                                                 const dd::PixelFormat& display = dd::kFormatXrgb32);

// Stretches the rectangle (x, y, w, h) of the bitmap onto the whole surface; a w or h of 0
// means the bitmap's own. False when either is missing or the rectangle leaves the bitmap.
bool CopyBitmapToSurface(dd::Surface* surface, const dd::Surface* bitmap, int x, int y, int w, int h);

// A picture file at its own size in 32 bits, in the shape of the retained-mode object's
// texture file loader: programs install it at start with
// rm::SetTextureFileLoader(imaging::LoadTexturePicture).
[[nodiscard]] Ref<dd::Surface> LoadTexturePicture(const std::string& path);

}  // namespace corvina::imaging
