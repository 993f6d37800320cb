// Snapview: shows one BMP (or PNG) picture, the path given on the command line or chosen
// later, in a scrolling window. Corvina starts it on every picture it renders.
#include <QApplication>
#include <QImageReader>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "main_frame.h"
#include "snapview_app.h"
#include "snapview_view.h"

int main(int argc, char** argv) {
    // Renders go up to 8192 x 8192 (256 MB as 32-bit pixels), past Qt's default limit.
    QImageReader::setAllocationLimit(1024);
    // Snapview speaks to no desktop service. Without a session bus Qt would have D-Bus
    // start one for the display (a process that outlives the viewer) and wait for it.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Snapview"));
    snapview::KeepQtSettingsUnwritten();
    const corvina::ui::LanguageChoice language = corvina::ui::ChooseInterfaceLanguage();
    if (language.overrideIgnored) std::fprintf(stderr, "snapview: CORVINA_LANG is neither ja nor en; following the locale\n");
    QStringList catalogueFolders;
    for (const auto& folder : corvina::ui::CatalogueFolders(QApplication::applicationDirPath().toStdString()))
        catalogueFolders << QString::fromStdString(folder.string());
    QTranslator catalogue;
    snapview::InstallInterfaceLanguage(catalogue, language.language, catalogueFolders);

    snapview::CSnapviewApp app;
    // For the start-up benchmark: print the monotonic clock at the first paint of a
    // picture and leave.
    if (std::getenv("SNAPVIEW_EXIT_AFTER_FIRST_PAINT")) {
        app.Frame().View()->SetPaintObserver([] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-paint %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            std::_Exit(0);
        });
    }
    // Qt has taken its own options out of argv; the first argument left is the picture.
    QStringList arguments;
    if (argc > 1) arguments << QString::fromLocal8Bit(argv[1]);
    if (!app.InitInstance(arguments)) return EXIT_FAILURE;
    return application.exec();
}
