// Picture files into surfaces: BMP through the bitmap loader and a copy, everything else
// through the JPEG decoder.
#include "imaging/picture.h"

#include <algorithm>
#include <cctype>

#include "imaging/bmp.h"
#include "imaging/jpeg.h"
#include "platform/dd/draw.h"
#include "platform/os/files.h"

namespace corvina::imaging {

namespace {

bool HasBmpExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".bmp";
}

Ref<dd::Surface> MakeDisplaySurface(int width, int height, const dd::PixelFormat& display) {
    Ref<dd::Surface> surface = dd::Surface::Create(width, height, display);
    if (surface && display.bitCount == 8) SetCubePalette(*surface);
    return surface;
}

}  // namespace

Ref<dd::Surface> LoadBitmapFile(const std::filesystem::path& path, int width, int height) {
    auto bytes = os::ReadWholeFile(path);
    if (!bytes) return nullptr;
    Ref<dd::Surface> bitmap = DecodeBmp(*bytes);
    if (!bitmap || (width == 0 && height == 0)) return bitmap;
    Ref<dd::Surface> sized = dd::Surface::Create(width ? width : bitmap->Width(), height ? height : bitmap->Height(),
                                                 dd::kFormatXrgb32);
    if (!sized || !dd::StretchCopy(*sized, sized->Bounds(), *bitmap, bitmap->Bounds())) return nullptr;
    return sized;
}

bool CopyBitmapToSurface(dd::Surface* surface, const dd::Surface* bitmap, int x, int y, int w, int h) {
    if (!surface || !bitmap) return false;
    if (w == 0) w = bitmap->Width();
    if (h == 0) h = bitmap->Height();
    return dd::StretchCopy(*surface, surface->Bounds(), *bitmap, dd::Rect{x, y, x + w, y + h});
}

Ref<dd::Surface> LoadBitmapSurface(const std::filesystem::path& path, int width, int height,
                                   const dd::PixelFormat& display) {
    Ref<dd::Surface> bitmap = LoadBitmapFile(path, width, height);
    if (!bitmap) return nullptr;
    Ref<dd::Surface> surface = MakeDisplaySurface(bitmap->Width(), bitmap->Height(), display);
    if (!surface) return nullptr;
    CopyBitmapToSurface(surface.Get(), bitmap.Get(), 0, 0, 0, 0);
    return surface;
}

Ref<dd::Surface> LoadPicture(const std::filesystem::path& path, int width, int height,
                             const dd::PixelFormat& display) {
    const bool ownSize = width == 0 || height == 0;
    if (HasBmpExtension(path)) return LoadBitmapSurface(path, ownSize ? 0 : width, ownSize ? 0 : height, display);
    auto bytes = os::ReadWholeFile(path);
    if (!bytes) return nullptr;
    Ref<dd::Surface> decoded = DecodeJpeg(*bytes, display);
    if (!decoded || ownSize) return decoded;
    Ref<dd::Surface> surface = MakeDisplaySurface(width, height, display);
    if (!surface || !dd::StretchCopy(*surface, surface->Bounds(), *decoded, decoded->Bounds())) return nullptr;
    return surface;
}

Ref<dd::Surface> LoadTexturePicture(const std::string& path) { return LoadPicture(path, 0, 0, dd::kFormatXrgb32); }

}  // namespace corvina::imaging
