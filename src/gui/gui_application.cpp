/*
 * Picks the interface language and installs Qt translators for it, then sets the application font.
 * The constructor asks for a language choice; InstallInterfaceLanguage tries it and, when English
 * cannot be loaded, reports why and falls back to Japanese. Each English catalogue passes
 * LoadCheckedCatalogue before any is installed. InterfaceTranslators keeps every translator it
 * installed and removes them all when it is destroyed.
 */
#include "gui/gui_application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <cstdio>

#include "gui/dialog_units.h"
#include "platform/ui/catalogue_check.h"

namespace corvina::gui {

// QTranslator::load with a locale tries the file names that locale gives, such as qtbase_ja_JP and
// then qtbase_ja, in Qt's own translations folder. False means none was found or installing it
// failed.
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
    // The Japanese families come first and the current ones follow as fallbacks, so Japanese text
    // is drawn by a Japanese font.
    QStringList families = JapaneseFontFamilies();
    families.append(font.families());
    font.setFamilies(families);
    QApplication::setFont(font);
}

InterfaceTranslators::~InterfaceTranslators() {
    // Removing here means no translator stays installed after its object is freed.
    for (const auto& translator : m_installed) QCoreApplication::removeTranslator(translator.get());
}

void InterfaceTranslators::Add(std::unique_ptr<QTranslator> translator) {
    // Qt refuses a catalogue with no entries; it was found all the same.
    QCoreApplication::installTranslator(translator.get());
    // Kept even when installTranslator refused it, so the destructor still removes whatever did
    // get installed.
    m_installed.push_back(std::move(translator));
}

bool InterfaceTranslators::Install(ui::InterfaceLanguage language, const std::vector<std::filesystem::path>& folders) {
    m_problem.clear();
    // For Japanese only Qt's own texts are translated. If they cannot be loaded, the unique_ptr
    // drops the translator and false is returned.
    if (language == ui::InterfaceLanguage::Japanese) {
        auto qt = std::make_unique<QTranslator>();
        if (!InstallJapaneseTranslation(*qt)) return false;
        m_installed.push_back(std::move(qt));
        return true;
    }
    for (const std::filesystem::path& folder : folders) {
        const QDir dir(QString::fromStdString(folder.string()));
        // A folder counts only if it holds the windows' catalogue. Otherwise the next folder is
        // tried, and the first folder that has it is the only one used.
        if (!QFileInfo(dir.filePath(QStringLiteral("corvina_en.qm"))).isFile()) continue;
        // Core's texts have a catalogue of their own, built beside the windows' one.
        std::vector<std::unique_ptr<QTranslator>> loaded;
        // Both files must pass before either is installed, so English is all or nothing. For
        // example, a missing corvina_core_en.qm gives "cannot be read" and leaves nothing
        // installed.
        for (const char* name : {"corvina_en.qm", "corvina_core_en.qm"}) {
            const QString file = dir.filePath(QString::fromLatin1(name));
            auto translator = std::make_unique<QTranslator>();
            if (std::string fault = LoadCheckedCatalogue(*translator, file); !fault.empty()) {
                m_problem = "the English catalogue " + file.toStdString() + " " + fault;
                return false;
            }
            loaded.push_back(std::move(translator));
        }
        for (auto& translator : loaded) Add(std::move(translator));
        return true;
    }
    m_problem = "the English catalogue was not found";
    return false;
}

std::string LoadCheckedCatalogue(QTranslator& translator, const QString& file) {
    // Ours are some ten kilobytes; a catalogue of megabytes is no catalogue of ours.
    constexpr qint64 kMaxSize = 16 << 20;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return "cannot be read";
    if (f.size() > kMaxSize) return "is damaged (too large)";
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return "cannot be read";
    const std::string fault =
        ui::CatalogueFault(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    if (!fault.empty()) return "is damaged (" + fault + ")";
    // Qt reads from the bytes as they are, without a copy: the translator holds them.
    translator.setProperty("corvinaCatalogueBytes", bytes);
    // Qt refuses a catalogue with no entries (it loads nothing, harmlessly); found all the same.
    (void)translator.load(reinterpret_cast<const uchar*>(bytes.constData()), static_cast<int>(bytes.size()));
    // An empty string means the catalogue passed every check and was handed to the translator.
    return {};
}

ui::InterfaceLanguage InstallInterfaceLanguage(InterfaceTranslators& translators, ui::InterfaceLanguage language,
                                               const std::vector<std::filesystem::path>& folders, const char* program) {
    // A failed Japanese install still returns Japanese, because there is nothing else to fall back
    // to.
    if (translators.Install(language, folders) || language == ui::InterfaceLanguage::Japanese) return language;
    std::fprintf(stderr, "%s: %s; the windows stay in Japanese\n", program, translators.Problem().c_str());
    // Qt's standard buttons in Japanese too, like the rest.
    translators.Install(ui::InterfaceLanguage::Japanese, folders);
    return ui::InterfaceLanguage::Japanese;
}

GuiApplication::GuiApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Corvina"));
    setOrganizationName(QStringLiteral("Orvane"));
    setDesktopFileName(QStringLiteral("org.corvina.Corvina"));
    const ui::LanguageChoice choice = ui::ChooseInterfaceLanguage();
    if (choice.overrideIgnored) std::fprintf(stderr, "corvina: CORVINA_LANG is neither ja nor en; following the locale\n");
    m_language = InstallInterfaceLanguage(m_translators, choice.language,
                                          ui::CatalogueFolders(applicationDirPath().toStdString()), "corvina");
    // Applied whatever language was chosen.
    UseJapaneseFont();
}

}  // namespace corvina::gui
