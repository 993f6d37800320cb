#pragma once
// The single top-level window: menu, toolbar and status bar around the main view. Every
// command id has one QAction, shared by the menu, the toolbar and any context menu; what a
// command does to the settings is decided in core (window_rules/frame_commands.h).
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <map>

#include "platform/ui/interface_language.h"
#include "services/communicator.h"

class QLabel;
class QScrollArea;
class QToolBar;

namespace corvina::gui {

class CMainView;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    enum class Splash { Show, Skip };
    explicit CMainFrame(services::CCommunicator& comm, Splash splash = Splash::Skip, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QAction* Action(int id) const;
    QToolBar* ToolBar() const { return m_toolbar; }
    CMainView* MainView() const { return m_view; }
    QLabel* IdleLabel() const { return m_idle; }
    // The one dispatch of every command id, as a click on its action does it: the prologue,
    // the id's handler from the table, then the toolbar's check states again.
    void OnCommand(int id);
    // What runs before every command and recent-file entry: a drag under way in the 3D view
    // ends there, as its release would, so that no command sees the scene mid-drag.
    void SetCommandPrologue(std::function<void()> prologue) { m_prologue = std::move(prologue); }
    // Check states of the toolbar from the settings and the axis lock.
    void UpdateToolbar();
    // Makes the frame, before it is first shown, high enough that the tallest panel shows
    // whole, as far as the screen has room for it.
    void FitHeightToPanels();

    // The caption from the document's title: "Corvin - Moldravol.1" for a new scene; a
    // modified scene shows a "*" after the name.
    void SetDocumentTitle(const QString& title);
    // Fills the id's entry of the handler table (services/command_ids.h says who fills which).
    // A command without a handler does nothing; its action is enabled while it has one,
    // and the File commands, which only the document controller handles, start disabled.
    void SetCommandHandler(int id, std::function<void()> handler);
    // The recent-file entries of the File menu; open is called with the entry's index.
    void SetRecentFiles(const QStringList& paths, std::function<void(int)> open);

    // The language of the help page the Help command opens; the application's by default.
    void SetInterfaceLanguage(ui::InterfaceLanguage language) { m_language = language; }

    static QString ApplicationTitle() { return QStringLiteral("Moldravol.1"); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QAction* MakeAction(int id, bool checkable);
    void BuildMenus();
    void BuildToolbar();
    void SetOwnHandlers();
    void RunHandler(int id);
    void ShowHelp();
    void Render();

    services::CCommunicator& m_comm;
    Splash m_splash;
    ui::InterfaceLanguage m_language = ui::InterfaceLanguage::Japanese;
    bool m_shownOnce = false;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;  // the handler table, by command id
    std::function<void()> m_prologue;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_idle = nullptr;
    QScrollArea* m_scroll = nullptr;
    CMainView* m_view = nullptr;
    QMenu* m_fileMenu = nullptr;
    QAction* m_recentAnchor = nullptr;
    QList<QAction*> m_recentActions;
};

}  // namespace corvina::gui
