// libFuzzer target: any bytes through the JPEG decoder, at one of the four display depths.
// Run: fuzz_jpeg -max_len=65536 fuzz/jpeg/seeds
#include <cstddef>
#include <cstdint>

#include "imaging/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvina;
    static const dd::PixelFormat kFormats[] = {dd::kFormatXrgb32, dd::kFormatRgb24, dd::kFormatRgb565, dd::kFormatPal8};
    auto surface = imaging::DecodeJpeg({data, size}, kFormats[size % 4]);
    if (surface) {
        // Touch the corners so that a surface of the wrong size shows.
        (void)surface->GetRaw(0, 0);
        (void)surface->GetRaw(surface->Width() - 1, surface->Height() - 1);
    }
    return 0;
}
