#pragma once
// The application: one document, one window, and the rules for opening a file into them.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/ui/interface_language.h"
#include "snapview_doc.h"

class QFileDialog;
class QTranslator;
class QWidget;

namespace snapview {

class CMainFrame;

// The open dialog: the Snapview BMP filter (and PNG), names matched regardless of case,
// Qt's own dialog so no desktop service records the choice.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent);

// Qt's file dialog keeps its history and last folder in a per-user settings file; Snapview
// writes no file, so Qt's per-user settings are pointed where no file can be made.
void KeepQtSettingsUnwritten();

// English: loads Snapview's catalogue (snapview_en.qm) from the first of folders holding it
// into translator and installs it, after checking it whole: a damaged catalogue would make
// Qt read wherever its offsets point. Japanese, the texts' own language, needs nothing.
// False when English was chosen and no sound catalogue was found; problem, when given,
// then says why.
bool InstallCatalogue(QTranslator& translator, corvina::ui::InterfaceLanguage language, const QStringList& folders,
                      QString* problem = nullptr);
// The same, said in one line on standard error when English could not be had; returns the
// language the window speaks.
corvina::ui::InterfaceLanguage InstallInterfaceLanguage(QTranslator& translator, corvina::ui::InterfaceLanguage language,
                                                        const QStringList& folders);

class CSnapviewApp {
public:
    CSnapviewApp();
    ~CSnapviewApp();

    // Start-up after the command line (without the program name): open the one path it
    // names, or start empty; then show the window. False when the named file did not open:
    // the program then ends without having shown a window.
    bool InitInstance(const QStringList& arguments);

    // Opens path into the one document. The picture already shown is not read again; its
    // window is only brought to the front.
    bool OpenDocumentFile(const QString& path);
    void OnFileNew();
    void OnFileOpen();
    // Bound to Ctrl+S: the document has nothing to store, and the picture is never written.
    void OnFileSave() {}

    CMainFrame& Frame() { return *m_pFrame; }
    CSnapviewDoc& Doc() { return m_doc; }

    // The two places the user is involved, replaceable by tests: the open dialog (an empty
    // answer is cancel) and the message naming a file that cannot be opened.
    std::function<QString(QWidget*)> m_askOpenPath;
    std::function<void(QWidget*, const QString& path, PictureStatus why)> m_reportCannotOpen;

private:
    CSnapviewDoc m_doc;
    std::unique_ptr<CMainFrame> m_pFrame;
};

}  // namespace snapview
