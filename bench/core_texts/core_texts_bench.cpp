// What showing core's texts costs at the seam, beside the plain Shift-JIS to QString
// conversion of the same bytes: per kind of text (a fixed caption, a progress text with its
// number filled in, a message with a file name, a file name that is no core text), without
// translators (the Japanese interface: core formats, the seam converts) and with the
// English catalogue installed (one lookup, the arguments put in place). A progress dialog
// gets a new text a few hundred times a second at most, so a few microseconds per text is
// well out of sight.
//
// usage: bench_core_texts [ITERATIONS]
#include <QCoreApplication>
#include <QTranslator>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/text_seam.h"
#include "platform/text/sjis.h"
#include "render/messages.h"
#include "scene/messages.h"

namespace {

using namespace corvina;

template <typename F>
double NsPerCall(int iterations, F&& f) {
    size_t sink = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < iterations; ++i) sink += size_t(f().size());
    const auto end = std::chrono::steady_clock::now();
    if (sink == 42) std::puts("");  // keeps the calls from being optimised away
    return std::chrono::duration<double, std::nano>(end - start).count() / iterations;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 200000;
    struct Kind {
        const char* name;
        text::CoreText shown;
    } const kinds[] = {
        {"fixed caption", scene::msg::SceneFileCaption()},
        {"progress text", scene::msg::FormatPercent(render::msg::WorkingPercent(), 45)},
        {"message with a file", scene::msg::Format(scene::msg::SceneFileUnreadable(), {"/home/user/scenes/pose 12.cvn"})},
        {"no core text", text::CoreText(text::Utf8ToSjis("/home/user/シーン/pose 12.cvn"))},
    };
    QTranslator english;
    if (!english.load(QStringLiteral(CORVINA_CATALOGUE_DIR "/corvina_core_en.qm"))) {
        std::fprintf(stderr, "bench_core_texts: no catalogue in %s\n", CORVINA_CATALOGUE_DIR);
        return 1;
    }
    std::printf("%-22s %12s %14s %8s %14s %8s\n", "text", "FromSjis ns", "Japanese ns", "ratio", "English ns", "ratio");
    for (const Kind& k : kinds) {
        const std::string sjis = k.shown.Sjis();
        const double plain = NsPerCall(iterations, [&] { return gui::FromSjis(sjis); });
        const double japanese = NsPerCall(iterations, [&] { return gui::FromCoreText(k.shown); });
        QCoreApplication::installTranslator(&english);
        const double translated = NsPerCall(iterations, [&] { return gui::FromCoreText(k.shown); });
        QCoreApplication::removeTranslator(&english);
        std::printf("%-22s %12.0f %14.0f %8.2f %14.0f %8.2f\n", k.name, plain, japanese, japanese / plain, translated,
                    translated / plain);
    }
    return 0;
}
