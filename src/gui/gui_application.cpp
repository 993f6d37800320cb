#include "gui/gui_application.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <cstdio>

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

InterfaceTranslators::~InterfaceTranslators() {
    for (const auto& translator : m_installed) QCoreApplication::removeTranslator(translator.get());
}

void InterfaceTranslators::Add(std::unique_ptr<QTranslator> translator) {
    // Qt refuses a catalogue with no entries; it was found all the same.
    QCoreApplication::installTranslator(translator.get());
    m_installed.push_back(std::move(translator));
}

bool InterfaceTranslators::Install(ui::InterfaceLanguage language, const std::vector<std::filesystem::path>& folders) {
    if (language == ui::InterfaceLanguage::Japanese) {
        auto qt = std::make_unique<QTranslator>();
        if (!InstallJapaneseTranslation(*qt)) return false;
        m_installed.push_back(std::move(qt));
        return true;
    }
    for (const std::filesystem::path& folder : folders) {
        const QString dir = QString::fromStdString(folder.string());
        auto windows = std::make_unique<QTranslator>();
        if (!windows->load(QStringLiteral("corvina_en"), dir)) continue;
        Add(std::move(windows));
        // Core's texts have a catalogue of their own, built beside the windows' one.
        auto core = std::make_unique<QTranslator>();
        if (core->load(QStringLiteral("corvina_core_en"), dir)) Add(std::move(core));
        return true;
    }
    return false;
}

GuiApplication::GuiApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Corvina"));
    setOrganizationName(QStringLiteral("Orvane"));
    setDesktopFileName(QStringLiteral("org.corvina.Corvina"));
    const ui::LanguageChoice choice = ui::ChooseInterfaceLanguage();
    if (choice.overrideIgnored) std::fprintf(stderr, "corvina: CORVINA_LANG is neither ja nor en; following the locale\n");
    m_language = choice.language;
    const std::filesystem::path programDir = applicationDirPath().toStdString();
    if (!m_translators.Install(m_language, ui::CatalogueFolders(programDir)) && m_language == ui::InterfaceLanguage::English) {
        std::fprintf(stderr, "corvina: the English catalogue was not found; the windows stay in Japanese\n");
    }
    UseJapaneseFont();
}

}  // namespace corvina::gui
