#include "gui/gui_application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>

#include "gui/dialog_units.h"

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
    QFont font = QApplication::font();
    QStringList families = JapaneseFontFamilies();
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
