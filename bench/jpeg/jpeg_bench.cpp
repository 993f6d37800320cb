// Decoding throughput of Corvina's JPEG decoder beside libjpeg-turbo's on the same
// baseline photos. The photos are one real picture scaled to about 0.3, 2 and 12
// megapixels and compressed by libjpeg-turbo at quality 90 in 4:2:0 and 4:4:4.
// libjpeg-turbo runs with the integer transform and sample replication (djpeg -dct int
// -nosmooth), the work our decoder does; its default fancy upsampling is shown too.
//
// usage: bench_jpeg [PHOTO.jpg]
#include <turbojpeg.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "imaging/jpeg.h"
#include "platform/dd/draw.h"
#include "platform/os/files.h"

namespace {

using namespace corvina;

double SecondsPerRun(const std::function<void()>& run) {
    double best = 1e9;
    for (int rep = 0; rep < 3; ++rep) {
        int iterations = 0;
        auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        do {
            run();
            ++iterations;
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } while (elapsed < 0.25);
        best = std::min(best, elapsed / iterations);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const char* photo = argc > 1 ? argv[1] : "/usr/share/backgrounds/mate/abstract/Elephants_3840x2160.jpg";
    auto source = os::ReadWholeFile(photo);
    if (!source) {
        std::fprintf(stderr, "bench_jpeg: cannot read %s (install deps/imaging.txt or name a photo)\n", photo);
        return 1;
    }
    // One decoder handle serves the header read, the decode of the source photo and every timed
    // libjpeg-turbo run; the encoder only makes the test pictures.
    tjhandle decoder = tjInitDecompress();
    tjhandle encoder = tjInitCompress();
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(decoder, source->data(), source->size(), &width, &height, &subsamp, &colorspace) != 0) {
        std::fprintf(stderr, "bench_jpeg: libjpeg-turbo cannot read %s\n", photo);
        return 1;
    }
    // The decode writes TJPF_BGRX rows at the surface's own pitch, so the bytes line up with
    // kFormatXrgb32 even if rows are padded.
    auto original = dd::Surface::Create(width, height, dd::kFormatXrgb32);
    if (!original || tjDecompress2(decoder, source->data(), source->size(), original->Pixels(), width,
                                   original->Pitch(), height, TJPF_BGRX, 0) != 0) {
        std::fprintf(stderr, "bench_jpeg: cannot decode %s\n", photo);
        return 1;
    }
    std::printf("photo: %s (%d x %d)\n\n", photo, width, height);
    std::printf("%-5s %-10s %-6s %9s | %10s %6s | %10s %6s | %11s\n", "MP", "size", "chroma", "ours MP/s",
                "turbo new", "ratio", "turbo", "ratio", "turbo fancy");
    const double megapixels[] = {0.3, 2.0, 12.0};
    for (double mp : megapixels) {
        // The same factor on both sides keeps the aspect ratio. For a 3840 x 2160 photo (8.29 MP)
        // and 2 MP, scale = sqrt(2e6 / 8294400) ≈ 0.491, giving 1885 x 1060 after truncation; 12
        // MP gives a factor above 1, so that picture is scaled up.
        const double scale = std::sqrt(mp * 1e6 / (static_cast<double>(width) * height));
        const int w = static_cast<int>(width * scale), h = static_cast<int>(height * scale);
        auto scaled = dd::Surface::Create(w, h, dd::kFormatXrgb32);
        dd::StretchCopy(*scaled, scaled->Bounds(), *original, original->Bounds());
        for (int chroma : {TJSAMP_420, TJSAMP_444}) {
            unsigned char* jpeg = nullptr;
            unsigned long size = 0;
            // With a null buffer and no NOREALLOC flag, libjpeg-turbo allocates the output itself;
            // it is released by tjFree once every timing of this picture is done.
            if (tjCompress2(encoder, scaled->Pixels(), w, scaled->Pitch(), h, TJPF_BGRX, &jpeg, &size, chroma, 90,
                            0) != 0) {
                std::fprintf(stderr, "bench_jpeg: cannot compress\n");
                return 1;
            }
            std::span<const uint8_t> data(jpeg, size);
            // One untimed decode checks that our decoder accepts the picture before it is timed;
            // its result is thrown away.
            if (!imaging::DecodeJpeg(data, dd::kFormatXrgb32)) {
                std::fprintf(stderr, "bench_jpeg: our decoder refused the %d x %d picture\n", w, h);
                return 1;
            }
            // One packed buffer (pitch w * 4) is reused by every "turbo" and "turbo fancy" run, so
            // those figures leave out the cost of allocating.
            std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
            double ours = SecondsPerRun([&] { imaging::DecodeJpeg(data, dd::kFormatXrgb32); });
            auto turboRun = [&](int flags) {
                return SecondsPerRun([&] {
                    tjDecompress2(decoder, jpeg, size, out.data(), w, w * 4, h, TJPF_BGRX, flags);
                });
            };
            // TJFLAG_FASTUPSAMPLE replicates chroma samples, the work ours does; flags 0 is the
            // library's default smooth upsampling.
            double turbo = turboRun(TJFLAG_FASTUPSAMPLE);
            double fancy = turboRun(0);
            // The same work as ours: a new surface for every picture.
            double turboNew = SecondsPerRun([&] {
                auto s = dd::Surface::Create(w, h, dd::kFormatXrgb32);
                tjDecompress2(decoder, jpeg, size, s->Pixels(), w, s->Pitch(), h, TJPF_BGRX, TJFLAG_FASTUPSAMPLE);
            });
            // Pixels in millions, so pixels / seconds is MP/s; each ratio is their time over ours,
            // so above 1 means ours is faster.
            const double pixels = static_cast<double>(w) * h / 1e6;
            char dims[32];
            std::snprintf(dims, sizeof dims, "%dx%d", w, h);
            std::printf("%-5.1f %-10s %-6s %9.1f | %10.1f %6.2f | %10.1f %6.2f | %11.1f\n", mp, dims,
                        chroma == TJSAMP_420 ? "4:2:0" : "4:4:4", pixels / ours, pixels / turboNew, turboNew / ours,
                        pixels / turbo, turbo / ours, pixels / fancy);
            tjFree(jpeg);
        }
    }
    std::printf("\nMP/s of decoding; ratio = ours / libjpeg-turbo, above 1 is faster. libjpeg-turbo runs with the\n"
                "integer transform and replicated chroma (djpeg -dct int -nosmooth), writing either into a new\n"
                "surface per picture as ours does (\"turbo new\") or into one reused buffer (\"turbo\");\n"
                "\"turbo fancy\": its default smooth chroma upsampling, reused buffer.\n");
    tjDestroy(decoder);
    tjDestroy(encoder);
    return 0;
}
