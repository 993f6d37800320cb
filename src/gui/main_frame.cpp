/*
 * The main window makes one QAction per command id from the command-text table and places them in
 * the file, view and help menus and on the toolbar. Every trigger goes through OnCommand: the
 * optional prologue, then the handler registered for that id, then the checked states read back
 * from the settings. An action is enabled only once SetCommandHandler gives it a callable, so file
 * commands stay greyed until handlers come from outside. The frame itself handles axis, shading,
 * toggles, render, help and exit. The central view sits in a scroll area, and its tab changes also
 * refresh the toolbar.
 */
#include "gui/main_frame.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "gui/artwork.h"
#include "gui/command_texts.h"
#include "gui/gui_application.h"
#include "gui/main_view.h"
#include "gui/splash_window.h"
#include "gui/text_seam.h"
#include "platform/ui/ports.h"
#include "window_rules/frame_commands.h"
#include "window_rules/main_view_layout.h"

namespace corvina::gui {

using namespace services;
using namespace window_rules;

namespace {

// What a window manager's title bar and frame may take of the screen's height.
constexpr int kTitleBarRoom = 40;

// Texts of the help command's two failures.
constexpr const char* kNoHelpFile = QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ヘルプファイルが見つかりません。");
constexpr const char* kNoBrowser =
    QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "HTMLブラウザが正常にセットアップされていません。");

void FrameMessage(const char* utf8) {
    // The translated text is passed through ToSjis into CoreText and shown by the ports' message
    // box with only an OK button.
    ui::MessageBox(text::CoreText(ToSjis(CMainFrame::tr(utf8))), text::CoreText("Corvina"), ui::MsgButtons::Ok, ui::MsgIcon::None);
}

}  // namespace

CMainFrame::CMainFrame(CCommunicator& comm, Splash splash, QWidget* parent)
    : QMainWindow(parent), m_comm(comm), m_splash(splash) {
    // The language follows GuiApplication only when the running application is one; under a plain
    // QApplication it keeps its initial value.
    if (const auto* app = dynamic_cast<const GuiApplication*>(QCoreApplication::instance())) m_language = app->Language();
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(WindowIcon());
    // The order matters: BuildMenus makes every action and m_toolbar, which BuildToolbar fills and
    // SetOwnHandlers enables through Action().
    BuildMenus();
    BuildToolbar();
    SetOwnHandlers();

    m_idle = new QLabel(tr("レディ"));
    // A stretch of 1 lets the ready label take the status bar's free width.
    statusBar()->addWidget(m_idle, 1);

    // The view lays itself out for at least 604 × 300 and scrolls in a smaller frame.
    m_view = new CMainView;
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("mainViewScroller"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget grows with the frame; below the view's minimum size the area shows scroll
    // bars instead.
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_view);
    setCentralWidget(m_scroll);
    connect(m_view, &CMainView::TabChanged, this, &CMainFrame::UpdateToolbar);

    SetDocumentTitle(QStringLiteral("Corvin"));
    if (QScreen* s = screen()) {
        const QSize avail = s->availableGeometry().size();
        // On an available 1920 × 1040 screen, nine tenths gives 1728 × 936, capped to 1180 × 760;
        // on 1280 × 680 it gives 1152 × 612.
        resize(qMin(1180, avail.width() * 9 / 10), qMin(760, avail.height() * 9 / 10));
    }
    // The checked states match the settings before the first show.
    UpdateToolbar();
}

CMainFrame::~CMainFrame() = default;

QAction* CMainFrame::MakeAction(int id, bool checkable) {
    auto* action = new QAction(this);
    if (const CommandText* t = FindCommandText(id)) {
        // When a command has no menu text, its tooltip names it in the menu. An id missing from
        // the table still gets its icon, data and trigger.
        action->setText(tr(*t->menuText ? t->menuText : t->tooltip));
        action->setToolTip(tr(t->tooltip));
        action->setStatusTip(tr(t->prompt));
    }
    action->setIcon(CommandIcon(id));
    action->setCheckable(checkable);
    action->setData(id);
    // "command<id>" gives each action a name it can be found by.
    action->setObjectName(QStringLiteral("command%1").arg(id));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    // Making the same id twice replaces its entry, so the map holds one action per id.
    m_actions[id] = action;
    return action;
}

QAction* CMainFrame::Action(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::BuildMenus() {
    for (int id : {kIdFileNew, kIdFileOpen, kIdFileSave, kIdFileSaveAs}) {
        // File commands start disabled; only a handler given through SetCommandHandler enables
        // them.
        MakeAction(id, false)->setEnabled(false);
    }
    Action(kIdFileNew)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Action(kIdFileOpen)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Action(kIdFileSave)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    MakeAction(kIdRenderMenu, false);
    MakeAction(kIdAppExit, false);
    MakeAction(kIdAppAbout, false);
    // Their checked state is never left to the click; UpdateToolbar sets it from the settings.
    for (int id : {kIdAxisFree, kIdAxisX, kIdAxisY, kIdAxisZ, kIdShadePoints, kIdShadeWireframe, kIdShadeFlat,
                   kIdShadeGouraud, kIdSimpleDisplay, kIdRenderMask, kIdRender, kIdJointMode, kIdJointLimits}) {
        MakeAction(id, true);
    }
    for (int id : {kIdSmooth, kIdApplyCollection, kIdHelp, kIdSavePose, kIdOpenPose}) MakeAction(id, false);
    // The undo keys are in no menu: the action belongs to the frame so its keys work
    // wherever the focus is in the window.
    QAction* undo = MakeAction(kIdEditUndo, false);
    undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
    addAction(undo);

    m_fileMenu = menuBar()->addMenu(tr("ﾌｧｲﾙ(&F)"));
    m_fileMenu->addAction(Action(kIdRenderMenu));
    m_fileMenu->addSeparator();
    for (int id : {kIdFileNew, kIdFileOpen, kIdFileSave, kIdFileSaveAs}) m_fileMenu->addAction(Action(id));
    m_fileMenu->addSeparator();
    for (int id : {kIdSavePose, kIdOpenPose}) m_fileMenu->addAction(Action(id));
    m_fileMenu->addSeparator();
    // The disabled entry stands in while the list is empty, and recent files are inserted above
    // it.
    m_recentAnchor = m_fileMenu->addAction(tr("最近使ったファイル"));
    m_recentAnchor->setEnabled(false);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(Action(kIdAppExit));

    QMenu* view = menuBar()->addMenu(tr("表示(&V)"));
    m_toolbar = new QToolBar(tr("ツール バー"), this);
    // Qt's toggle action checks itself by the toolbar's visibility, so it needs no handler; kept
    // in m_actions, Action(kIdViewToolbar) finds it.
    QAction* toolbarSwitch = m_toolbar->toggleViewAction();
    toolbarSwitch->setText(tr(FindCommandText(kIdViewToolbar)->menuText));
    toolbarSwitch->setStatusTip(tr(FindCommandText(kIdViewToolbar)->prompt));
    toolbarSwitch->setObjectName(QStringLiteral("command%1").arg(kIdViewToolbar));
    m_actions[kIdViewToolbar] = toolbarSwitch;
    view->addAction(toolbarSwitch);

    QMenu* help = menuBar()->addMenu(tr("ﾍﾙﾌﾟ(&H)"));
    help->addAction(Action(kIdAppAbout));
}

void CMainFrame::BuildToolbar() {
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolbar->setMovable(true);
    m_toolbar->setFloatable(true);
    m_toolbar->setIconSize(QSize(20, 20));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // An id of 0 marks a separator; every other id is looked up among the actions BuildMenus made.
    for (int id : kToolbarOrder) {
        if (id == 0) {
            m_toolbar->addSeparator();
        } else {
            m_toolbar->addAction(Action(id));
        }
    }
    addToolBar(Qt::TopToolBarArea, m_toolbar);
}

void CMainFrame::SetDocumentTitle(const QString& title) {
    // "[*]" is where Qt shows its modified marker when windowModified is set.
    setWindowTitle(title + QStringLiteral("[*] - ") + ApplicationTitle());
}

void CMainFrame::SetCommandHandler(int id, std::function<void()> handler) {
    // The flag is taken before the move, which leaves handler empty.
    const bool handled = bool(handler);
    m_handlers[id] = std::move(handler);
    if (QAction* action = Action(id)) action->setEnabled(handled);
}

void CMainFrame::SetOwnHandlers() {
    for (int id : {kIdAxisX, kIdAxisY, kIdAxisZ, kIdAxisFree})
        SetCommandHandler(id, [this, lock = AxisLockOfCommand(id)] { ChooseAxisLock(m_comm, lock); });
    for (int id : {kIdShadePoints, kIdShadeWireframe, kIdShadeFlat, kIdShadeGouraud})
        SetCommandHandler(id, [this, mode = ShadingModeOfCommand(id)] { ChooseShadingMode(m_comm, mode); });
    SetCommandHandler(kIdSimpleDisplay, [this] { ToggleViewSetting(m_comm, ViewToggle::SimpleDisplay); });
    SetCommandHandler(kIdRenderMask, [this] { ToggleViewSetting(m_comm, ViewToggle::RenderMask); });
    SetCommandHandler(kIdJointMode, [this] { ToggleJointMode(m_comm); });
    SetCommandHandler(kIdJointLimits, [this] { ToggleJointLimits(m_comm); });
    SetCommandHandler(kIdRender, [this] { Render(); });
    SetCommandHandler(kIdHelp, [this] { ShowHelp(); });
    SetCommandHandler(kIdAppExit, [this] { close(); });
}

void CMainFrame::RunHandler(int id) {
    // An id with no entry, or with an empty function, does nothing.
    if (auto it = m_handlers.find(id); it != m_handlers.end() && it->second) it->second();
}

void CMainFrame::SetRecentFiles(const QStringList& paths, std::function<void(int)> open) {
    for (QAction* a : m_recentActions) {
        m_fileMenu->removeAction(a);
        // deleteLater rather than delete, so entries can be replaced while one of their own
        // triggers is still running.
        a->deleteLater();
    }
    m_recentActions.clear();
    // The placeholder hides as soon as there is any entry.
    m_recentAnchor->setVisible(paths.isEmpty());
    for (int i = 0; i < paths.size(); ++i) {
        const QString name = QFileInfo(paths[i]).fileName();
        // The first path "/home/u/a.scn" reads "&1 a.scn", with 1 as its accelerator.
        auto* a = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name), this);
        a->setStatusTip(paths[i]);
        a->setData(kIdFileMru1 + i);
        // open is copied into each entry's lambda, so it outlives this call; the prologue runs
        // first, as in OnCommand.
        connect(a, &QAction::triggered, this, [this, open, i] {
            if (m_prologue) m_prologue();
            if (open) open(i);
        });
        m_fileMenu->insertAction(m_recentAnchor, a);
        m_recentActions.append(a);
    }
}

void CMainFrame::OnCommand(int id) {
    if (m_prologue) m_prologue();
    RunHandler(id);
    // A checkable button toggles itself when clicked, even when the command changes
    // nothing (choosing the shading already set): the states always come from the settings.
    UpdateToolbar();
}

void CMainFrame::UpdateToolbar() {
    for (const ToolbarCheck& c : ToolbarChecks(m_comm)) {
        if (QAction* a = Action(c.id)) a->setChecked(c.checked);
    }
}

void CMainFrame::FitHeightToPanels() {
    QScreen* s = screen();
    // Only before the first show, and only with a screen; once the window is visible, its height
    // is the user's.
    if (!s || isVisible()) return;
    // The frame's bars (menu, toolbar, status) as its layout places them around the view.
    if (QLayout* l = layout()) l->activate();
    // For example, a 760-high frame around a 690-high scroll area leaves 70 for the bars.
    const int bars = height() - m_scroll->height();
    const int wanted = window_rules::MainViewHeightForPage(m_view->TallestPanelHeight()) + bars;
    // A smaller screen keeps room for the window's title bar; the panels scroll there.
    const int room = s->availableGeometry().height() - kTitleBarRoom;
    // It never shrinks: wanting 900 with 1000 of room gives 900, and with 700 of room it gives
    // 700, unless the frame is already taller.
    resize(width(), std::max(height(), std::min(wanted, room)));
}

void CMainFrame::Render() {
    QAction* button = Action(kIdRender);
    // The button shows as pressed while the render handler runs synchronously, and is released
    // afterwards.
    button->setChecked(true);
    RunHandler(kIdRenderMenu);
    button->setChecked(false);
}

void CMainFrame::ShowHelp() {
    // The help file for the interface language is tried first, the default one second.
    QString path = QFile::decodeName(QByteArray::fromStdString(HelpFilePath(m_comm, m_language)));
    // A page in the program's own Japanese is still more help than none.
    if (!QFileInfo(path).isFile()) path = QFile::decodeName(QByteArray::fromStdString(HelpFilePath(m_comm)));
    if (!QFileInfo(path).isFile()) {
        FrameMessage(kNoHelpFile);
        return;
    }
    // When no application opens the file's URL, the browser message is shown.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) FrameMessage(kNoBrowser);
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The splash comes only on the first show; hiding and showing the frame again does not repeat
    // it.
    if (m_shownOnce) return;
    m_shownOnce = true;
    if (m_splash == Splash::Show) {
        // Once the frame has its place on the screen, so the splash can centre on it.
        QTimer::singleShot(0, this, [this] { CSplashWindow::ShowSplashScreen(this); });
    }
}

}  // namespace corvina::gui
