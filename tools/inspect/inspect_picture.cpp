// The jpeg and bmp subcommands: decode with Corvina's readers, write a 24-bit BMP.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "imaging/bmp.h"
#include "imaging/jpeg.h"
#include "imaging/picture.h"
#include "inspect.h"
#include "platform/os/files.h"

namespace corvina::inspect {

namespace {

// The shared end of both subcommands: 1 if the BMP cannot be written, else 0 after printing the
// size.
int Write(const Ref<dd::Surface>& surface, const char* out) {
    if (!imaging::WriteBmp24(out, *surface)) {
        std::fprintf(stderr, "corvina-inspect: cannot write %s\n", out);
        return 1;
    }
    std::printf("%d x %d -> %s\n", surface->Width(), surface->Height(), out);
    return 0;
}

}  // namespace

int InspectJpeg(int argc, char** argv) {
    const char* in = nullptr;
    const char* out = nullptr;
    int depth = 32;
    // "--depth" takes the next argument wherever it stands; the first two other arguments are
    // input and output. A third clears `in`, so the check below prints the usage. A "--depth" with
    // no value after it is taken as a file name.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--depth") == 0 && i + 1 < argc) {
            depth = std::atoi(argv[++i]);
        } else if (!in) {
            in = argv[i];
        } else if (!out) {
            out = argv[i];
        } else {
            in = nullptr;
            break;
        }
    }
    // atoi gives 0 for a value that is not a number, so "--depth x" fails this check and exits 2.
    if (!in || !out || (depth != 8 && depth != 16 && depth != 24 && depth != 32)) {
        std::fprintf(stderr, "usage: corvina-inspect jpeg IN.jpg OUT.bmp [--depth 8|16|24|32]\n");
        return 2;
    }
    auto bytes = os::ReadWholeFile(in);
    if (!bytes) {
        std::fprintf(stderr, "corvina-inspect: cannot read %s\n", in);
        return 1;
    }
    // 16 bits: the usual 5-6-5 display; 8 bits: the palette cube.
    const dd::PixelFormat format = depth == 8    ? dd::kFormatPal8
                                   : depth == 16 ? dd::kFormatRgb565
                                   : depth == 24 ? dd::kFormatRgb24
                                                 : dd::kFormatXrgb32;
    // The picture is decoded into the chosen pixel format; Write then saves it as a 24-bit BMP.
    auto surface = imaging::DecodeJpeg(*bytes, format);
    if (!surface) {
        std::fprintf(stderr,
                     "corvina-inspect: %s is refused (not a baseline JFIF picture of 1 or 3 components, "
                     "or damaged)\n",
                     in);
        return 1;
    }
    return Write(surface, out);
}

// Exactly two file names and no options.
int InspectBmp(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvina-inspect bmp IN.bmp OUT.bmp\n");
        return 2;
    }
    auto bitmap = imaging::LoadBitmapFile(argv[0]);
    if (!bitmap) {
        std::fprintf(stderr, "corvina-inspect: %s is refused (missing, compressed or damaged BMP)\n", argv[0]);
        return 1;
    }
    return Write(bitmap, argv[1]);
}

}  // namespace corvina::inspect
