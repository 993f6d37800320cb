#include "gui/gui_application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>

namespace corvina::gui {

bool InstallJapaneseTranslation(QTranslator& translator) {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), folder)) {
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}

void UseJapaneseFont() {
    // Without a Japanese family first, fontconfig's fallback may pick the Chinese shapes of
    // the shared Han characters.
    QFont font = QApplication::font();
    QStringList families{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"),
                         QStringLiteral("IPAPGothic")};
    families.append(font.families());
    font.setFamilies(families);
    QApplication::setFont(font);
}

GuiApplication::GuiApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Corvina"));
    setOrganizationName(QStringLiteral("Orvane"));
    setDesktopFileName(QStringLiteral("org.corvina.Corvina"));
    m_qtJapanese = InstallJapaneseTranslation(m_qtTranslator);
    UseJapaneseFont();
}

}  // namespace corvina::gui
