#pragma once
// The single top-level window: menu, toolbar and status bar around the main view. Every
// command id has one QAction, shared by the menu, the toolbar and any context menu; what a
// command does to the settings is decided in core (app/frame_commands.h).
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <map>

#include "app/communicator.h"

class QLabel;
class QScrollArea;
class QToolBar;

namespace corvina::gui {

class CMainView;

// What the frame's commands call in windows that later parts of the program provide. A
// command whose entry point is empty does nothing.
struct FrameEntryPoints {
    std::function<void()> renderToFile;         // the 3D view's render to a file
    std::function<void(float)> smoothJoints;    // the 3D view's smoothing, with a tolerance
    std::function<void()> applyCollection;      // the collection window's apply step
    std::function<void()> undo;                 // the 3D view's undo, from the keyboard
    std::function<void()> showAbout;            // the about box, modal
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    enum class Splash { Show, Skip };
    explicit CMainFrame(app::CCommunicator& comm, Splash splash = Splash::Skip, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QAction* Action(int id) const;
    QToolBar* ToolBar() const { return m_toolbar; }
    CMainView* MainView() const { return m_view; }
    QLabel* IdleLabel() const { return m_idle; }
    FrameEntryPoints& EntryPoints() { return m_entry; }

    // The one dispatch of every command id, as a click on its action does it.
    void OnCommand(int id);
    // Check states of the toolbar from the settings and the axis lock.
    void UpdateToolbar();
    // Makes the frame, before it is first shown, high enough that the tallest panel shows
    // whole, as far as the screen has room for it.
    void FitHeightToPanels();

    // The caption from the document's title: "Corvin - Moldravol.1" for a new scene; a
    // modified scene shows a "*" after the name.
    void SetDocumentTitle(const QString& title);
    // The file commands (new, open, save, save as) belong to the document; until a handler
    // is set their actions are disabled, as the framework greys a command nobody handles.
    void SetCommandHandler(int id, std::function<void()> handler);
    // The recent-file entries of the File menu; open is called with the entry's index.
    void SetRecentFiles(const QStringList& paths, std::function<void(int)> open);

    static QString ApplicationTitle() { return QStringLiteral("Moldravol.1"); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QAction* MakeAction(int id, bool checkable);
    void BuildMenus();
    void BuildToolbar();
    void ShowHelp();
    void Render();

    app::CCommunicator& m_comm;
    Splash m_splash;
    bool m_shownOnce = false;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_idle = nullptr;
    QScrollArea* m_scroll = nullptr;
    CMainView* m_view = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentAnchor = nullptr;
    QList<QAction*> m_recentActions;
    FrameEntryPoints m_entry;
};

}  // namespace corvina::gui
