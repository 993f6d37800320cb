#pragma once
// The Qt application of corvina: the interface language chosen from the environment (the
// Japanese texts are the program's own; English comes from catalogues loaded over them),
// Qt's standard buttons in the same language, a Japanese gothic font, and the
// application's names.
#include <QApplication>
#include <QTranslator>
#include <filesystem>
#include <memory>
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
    // English: the windows' catalogue (corvina_en.qm) and core's texts' (corvina_core_en.qm,
    // when built) from the first of folders holding the windows' catalogue; Qt's buttons
    // are English already. False when what the language needs was not found: the windows
    // then show their own Japanese texts.
    bool Install(ui::InterfaceLanguage language, const std::vector<std::filesystem::path>& folders);

private:
    void Add(std::unique_ptr<QTranslator> translator);
    std::vector<std::unique_ptr<QTranslator>> m_installed;
};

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
