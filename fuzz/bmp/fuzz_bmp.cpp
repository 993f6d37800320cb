// libFuzzer target: any bytes through the BMP reader, and a decoded bitmap back through the
// 24-bit writer and the reader again, which must give the same pixels.
// Run: fuzz_bmp -max_len=65536 fuzz/bmp/seeds
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "imaging/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace corvina;
    auto bitmap = imaging::DecodeBmp({data, size});
    if (!bitmap) return 0;
    auto again = imaging::DecodeBmp(imaging::EncodeBmp24(*bitmap));
    if (!again || again->Width() != bitmap->Width() || again->Height() != bitmap->Height()) std::abort();
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x)
            if (again->GetRaw(x, y) != bitmap->GetRaw(x, y)) std::abort();
    return 0;
}
