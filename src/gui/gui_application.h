#pragma once
// The Qt application of corvina: Japanese standard buttons (Qt's own translation), a
// Japanese gothic font, and the application's names.
#include <QApplication>
#include <QTranslator>

namespace corvina::gui {

class GuiApplication : public QApplication {
public:
    GuiApplication(int& argc, char** argv);

    // True when Qt's Japanese translation was found and installed.
    bool HasJapaneseButtons() const { return m_qtJapanese; }

private:
    QTranslator m_qtTranslator;
    bool m_qtJapanese = false;
};

// Loads Qt's Japanese translation into translator and installs it; the test programs use
// this too, so their message boxes read as the program's do.
bool InstallJapaneseTranslation(QTranslator& translator);
// The application font with a Japanese gothic first in its family list.
void UseJapaneseFont();

}  // namespace corvina::gui
