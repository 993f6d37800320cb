#pragma once
// The Qt application of corvina: the interface language chosen from the environment (the
// Japanese texts are the program's own; English comes from catalogues loaded over them),
// Qt's standard buttons in the same language, a Japanese gothic font, and the
// application's names.
#include <QApplication>
#include <QTranslator>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/interface_language.h"

namespace corvina::gui {

// The translators one language needs, installed into the application while this lives.
class InterfaceTranslators {
public:
    InterfaceTranslators() = default;
    InterfaceTranslators(const InterfaceTranslators&) = delete;
    InterfaceTranslators& operator=(const InterfaceTranslators&) = delete;
    ~InterfaceTranslators();

    // Japanese: Qt's own Japanese translation of the standard buttons, nothing else.
    // English: the windows' catalogue (corvina_en.qm) and core's texts' (corvina_core_en.qm)
    // from the first of folders holding the windows' catalogue; Qt's buttons are English
    // already. Both or neither: a catalogue missing or damaged installs nothing, so that no
    // window mixes the languages. False when what the language needs could not be had
    // (Problem() says why): the windows then show their own Japanese texts.
    bool Install(ui::InterfaceLanguage language, const std::vector<std::filesystem::path>& folders);
    const std::string& Problem() const { return m_problem; }

private:
    void Add(std::unique_ptr<QTranslator> translator);
    std::vector<std::unique_ptr<QTranslator>> m_installed;
    std::string m_problem;
};

// Installs what language needs into translators. When English cannot be had, Japanese
// throughout, said in one line on standard error beginning with program. Returns the
// language the windows speak.
ui::InterfaceLanguage InstallInterfaceLanguage(InterfaceTranslators& translators, ui::InterfaceLanguage language,
                                               const std::vector<std::filesystem::path>& folders, const char* program);

// A catalogue file read whole and checked before Qt sees it (a damaged one would make Qt
// read wherever its offsets point); the translator keeps the bytes it reads from. Empty
// when loaded, else why not.
std::string LoadCheckedCatalogue(QTranslator& translator, const QString& file);

class GuiApplication : public QApplication {
public:
    GuiApplication(int& argc, char** argv);

    ui::InterfaceLanguage Language() const { return m_language; }

private:
    ui::InterfaceLanguage m_language = ui::InterfaceLanguage::Japanese;
    InterfaceTranslators m_translators;
};

// Loads Qt's Japanese translation into translator and installs it; the test programs use
// this too, so their message boxes read as the program's do.
bool InstallJapaneseTranslation(QTranslator& translator);
// The application font with a Japanese gothic first in its family list.
void UseJapaneseFont();

}  // namespace corvina::gui
