// corvina-artwork: writes the program's icon at the sizes of the desktop's hicolor theme,
// from the same drawing the window uses. Run by the build.
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "gui/artwork.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: corvina-artwork ICON_THEME_DIR ICON_NAME\n");
        return 2;
    }
    const QString themeDir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(themeDir).arg(size);
        if (!QDir().mkpath(dir) ||
            !corvina::gui::WindowIconImage(size).save(QStringLiteral("%1/%2.png").arg(dir, name))) {
            std::fprintf(stderr, "corvina-artwork: cannot write the %dx%d icon in %s\n", size, size, qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
