// Picture files into surfaces: BMP through the bitmap loader and a copy, everything else
// through the JPEG decoder.
#include "imaging/picture.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <vector>

#include "imaging/bmp.h"
#include "imaging/jpeg.h"
#include "platform/dd/draw.h"
#include "platform/os/files.h"

namespace corvina::imaging {

namespace {

// The extension is compared after each byte is lowered, so "a.BMP" and "a.Bmp" both count. A path
// with no extension gives an empty string and is not a BMP.
bool HasBmpExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    // The lambda takes unsigned char because passing a negative char to std::tolower is undefined.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".bmp";
}

// No picture a surface can hold takes more than this on disk (32-bit pixels at the largest
// sides, with room for headers); a longer file is refused before it is read into memory.
constexpr uint64_t kMaxPictureFileBytes =
    uint64_t(dd::kMaxSurfaceSide) * uint64_t(dd::kMaxSurfaceSide) * 4 + (uint64_t(1) << 20);

// Builds the value least significant byte first. The top byte is widened to uint32_t before the
// shift by 24, so the shift cannot overflow a promoted int. Bytes 28 00 00 00 (hex) give 40.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Builds the value most significant byte first, the order in which JPEG segment fields are stored:
// bytes 00 11 give 17.
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Why a BMP the decoder refused was refused, as far as its headers tell.
PictureError DiagnoseBmp(std::span<const uint8_t> d) {
    // This runs only after the decoder has failed, so every path returns an error. The checks move
    // from the file's outer shape inwards, and NotAPicture comes back when nothing explains the
    // refusal.
    if (d.size() < 2 || d[0] != 'B' || d[1] != 'M') return PictureError::NotAPicture;
    // The 14-byte file header plus 16 bytes of the info header are enough to hold the header size
    // and, for the 12-byte header, the sides and the bit count.
    if (d.size() < 14 + 16) return PictureError::Truncated;
    const uint32_t headerSize = Le32(&d[14]);
    // 12 is the core header; 40 to 124 covers the longer info headers. Any other size is not a
    // header that this code reads.
    if (headerSize != 12 && (headerSize < 40 || headerSize > 124)) return PictureError::NotAPicture;
    if (d.size() < 14 + uint64_t(headerSize)) return PictureError::Truncated;
    int64_t width, height, bitCount;
    if (headerSize == 12) {
        width = Le16(&d[18]);
        height = Le16(&d[20]);
        bitCount = Le16(&d[24]);
    } else {
        width = static_cast<int32_t>(Le32(&d[18]));
        height = static_cast<int32_t>(Le32(&d[22]));
        bitCount = Le16(&d[28]);
    }
    // A negative height marks a bottom-up/top-down flip only; its magnitude is what counts toward
    // size. height is int64_t, so negating INT32_MIN cannot overflow.
    if (height < 0) height = -height;
    if (width > dd::kMaxSurfaceSide || height > dd::kMaxSurfaceSide) return PictureError::TooLarge;
    const uint64_t fileSize = Le32(&d[2]);
    // Rows are padded to whole 32-bit words. Three pixels at 24 bits are 72 bits, (72 + 31) / 32
    // gives 3 words, so each row is 12 bytes. A negative width counts as no data.
    const uint64_t rowBytes = (uint64_t(width > 0 ? width : 0) * uint64_t(bitCount) + 31) / 32 * 4;
    // The pixel array's offset, stored at byte 10, plus every row gives where uncompressed pixels
    // must end.
    const uint64_t pixelsEnd = uint64_t(Le32(&d[10])) + rowBytes * uint64_t(height);
    // A compression field of 0 (plain) or 3 (bit fields) means the pixel length follows from the
    // sides. With any other value only the declared file size is checked.
    const bool compressed = headerSize >= 40 && Le32(&d[30]) != 0 && Le32(&d[30]) != 3;
    if (d.size() < fileSize || (!compressed && d.size() < pixelsEnd)) return PictureError::Truncated;
    // Headers and lengths all look complete, so the damage lies inside the data.
    return PictureError::NotAPicture;
}

// The same for a JPEG: the markers are walked up to the first scan.
PictureError DiagnoseJpeg(std::span<const uint8_t> d) {
    if (d.size() < 3 || d[0] != 0xFF || d[1] != 0xD8 || d[2] != 0xFF) return PictureError::NotAPicture;
    size_t at = 2;
    for (;;) {
        // Each segment needs its two marker bytes and a two-byte length before either is read.
        if (at + 4 > d.size()) return PictureError::Truncated;
        if (d[at] != 0xFF) return PictureError::NotAPicture;
        const uint8_t marker = d[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // The length counts its own two bytes but not the marker, so a segment spans 2 + length
        // bytes from at.
        const size_t length = Be16(&d[at + 2]);
        if (length < 2) return PictureError::NotAPicture;
        if (at + 2 + length > d.size()) return PictureError::Truncated;
        // The start-of-frame markers are C0 to CF, except C4, C8 and CC, which share that range.
        // The frame header has height at +5 and width at +7. With length >= 7 and the bounds check
        // above, both reads stay inside d.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame && length >= 7) {
            const int height = Be16(&d[at + 5]), width = Be16(&d[at + 7]);
            if (width > dd::kMaxSurfaceSide || height > dd::kMaxSurfaceSide) return PictureError::TooLarge;
        }
        if (marker == 0xDA) {  // the scan: its data must run up to an end-of-image marker
            const bool ended = d.size() >= 2 && d[d.size() - 2] == 0xFF && d[d.size() - 1] == 0xD9;
            return ended ? PictureError::NotAPicture : PictureError::Truncated;
        }
        if (marker == 0xD9) return PictureError::NotAPicture;  // ends before any scan
        at += 2 + length;
    }
}

// The return after the switch covers a value outside the listed enumerators.
PictureError FromFileError(os::FileError error) {
    switch (error) {
    case os::FileError::None: return PictureError::None;
    case os::FileError::Missing: return PictureError::Missing;
    case os::FileError::NotRegularFile: return PictureError::NotRegularFile;
    case os::FileError::Unreadable: return PictureError::Unreadable;
    case os::FileError::TooLarge: return PictureError::TooLarge;
    }
    return PictureError::Unreadable;
}

// The file's bytes, or the reason in *read.
std::optional<std::vector<uint8_t>> ReadPictureBytes(const std::filesystem::path& path, PictureRead* read) {
    os::FileProblem problem;
    // The cap lets the reader refuse an oversized file, which is mapped to TooLarge, before it
    // allocates memory for it. *read is written only on failure.
    auto bytes = os::ReadWholeFile(path, &problem, kMaxPictureFileBytes);
    if (!bytes) {
        read->error = FromFileError(problem.error);
        read->systemError = problem.systemError;
    }
    return bytes;
}

Ref<dd::Surface> MakeDisplaySurface(int width, int height, const dd::PixelFormat& display) {
    Ref<dd::Surface> surface = dd::Surface::Create(width, height, display);
    // An 8-bit surface gets the cube palette before any pixels are copied into it.
    if (surface && display.bitCount == 8) SetCubePalette(*surface);
    return surface;
}

}  // namespace

namespace {

// The bitmap loader's work on bytes already read.
Ref<dd::Surface> BitmapFromBytes(std::span<const uint8_t> bytes, int width, int height) {
    Ref<dd::Surface> bitmap = DecodeBmp(bytes);
    // With both sides 0, the decoder's own surface is returned. Otherwise a 0 side is taken from
    // the bitmap: width 200 and height 0 on a 640x480 file give 200x480.
    if (!bitmap || (width == 0 && height == 0)) return bitmap;
    Ref<dd::Surface> sized = dd::Surface::Create(width ? width : bitmap->Width(), height ? height : bitmap->Height(),
                                                 dd::kFormatXrgb32);
    // A failed creation or stretch gives null, which callers treat as no picture.
    if (!sized || !dd::StretchCopy(*sized, sized->Bounds(), *bitmap, bitmap->Bounds())) return nullptr;
    return sized;
}

}  // namespace

Ref<dd::Surface> LoadBitmapFile(const std::filesystem::path& path, int width, int height) {
    PictureRead read;
    auto bytes = ReadPictureBytes(path, &read);
    // The reason for a read failure is dropped here; only null remains.
    return bytes ? BitmapFromBytes(*bytes, width, height) : nullptr;
}

bool CopyBitmapToSurface(dd::Surface* surface, const dd::Surface* bitmap, int x, int y, int w, int h) {
    if (!surface || !bitmap) return false;
    // The source rectangle excludes its right and bottom edges, so it ends at x + w and y + h.
    if (w == 0) w = bitmap->Width();
    if (h == 0) h = bitmap->Height();
    return dd::StretchCopy(*surface, surface->Bounds(), *bitmap, dd::Rect{x, y, x + w, y + h});
}

Ref<dd::Surface> LoadBitmapSurface(const std::filesystem::path& path, int width, int height,
                                   const dd::PixelFormat& display) {
    Ref<dd::Surface> bitmap = LoadBitmapFile(path, width, height);
    if (!bitmap) return nullptr;
    // The display surface takes the size of the bitmap, which is already stretched, so the copy
    // below is one to one.
    Ref<dd::Surface> surface = MakeDisplaySurface(bitmap->Width(), bitmap->Height(), display);
    if (!surface) return nullptr;
    // The result is ignored: both surfaces exist and have the same size.
    CopyBitmapToSurface(surface.Get(), bitmap.Get(), 0, 0, 0, 0);
    return surface;
}

PictureRead ReadPicture(const std::filesystem::path& path, int width, int height, const dd::PixelFormat& display) {
    PictureRead read;
    // Stretching needs both sides. With only one given, the picture keeps its own size rather than
    // being stretched along one axis.
    const bool ownSize = width == 0 || height == 0;
    auto bytes = ReadPictureBytes(path, &read);
    if (!bytes) return read;
    if (HasBmpExtension(path)) {
        Ref<dd::Surface> bitmap = BitmapFromBytes(*bytes, ownSize ? 0 : width, ownSize ? 0 : height);
        if (bitmap) {
            read.surface = MakeDisplaySurface(bitmap->Width(), bitmap->Height(), display);
            if (read.surface) CopyBitmapToSurface(read.surface.Get(), bitmap.Get(), 0, 0, 0, 0);
        }
        // A bitmap that decoded but could not be placed on a display surface is reported as
        // TooLarge. One that did not decode is diagnosed from its headers.
        if (!read.surface) read.error = bitmap ? PictureError::TooLarge : DiagnoseBmp(*bytes);
        return read;
    }
    // Every other extension, or none at all, goes to the JPEG decoder, which produces the
    // display's format directly.
    Ref<dd::Surface> decoded = DecodeJpeg(*bytes, display);
    if (!decoded) {
        read.error = DiagnoseJpeg(*bytes);
        return read;
    }
    // At its own size, the decoded surface is handed back without a copy.
    if (ownSize) {
        read.surface = std::move(decoded);
        return read;
    }
    Ref<dd::Surface> surface = MakeDisplaySurface(width, height, display);
    if (!surface || !dd::StretchCopy(*surface, surface->Bounds(), *decoded, decoded->Bounds())) {
        read.error = PictureError::TooLarge;
        return read;
    }
    read.surface = std::move(surface);
    return read;
}

Ref<dd::Surface> LoadPicture(const std::filesystem::path& path, int width, int height,
                             const dd::PixelFormat& display) {
    // The surface is null whenever the error is not None.
    return ReadPicture(path, width, height, display).surface;
}

Ref<dd::Surface> LoadTexturePicture(const std::string& path) { return LoadPicture(path, 0, 0, dd::kFormatXrgb32); }

}  // namespace corvina::imaging
