// The main frame's commands, toolbar and caption, and the main view's layout, on the
// offscreen platform.
#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWindow>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <fstream>

#include "gui/command_texts.h"
#include "gui/gui_application.h"
#include "gui/main_frame.h"
#include "gui/main_view.h"
#include "gui/splash_window.h"
#include "gui/text_seam.h"
#include "platform/ui/memory_ports.h"
#include "window_rules/frame_commands.h"
#include "window_rules/main_view_layout.h"

using namespace corvina;
using namespace corvina::services;
using namespace corvina::window_rules;
using corvina::gui::CMainFrame;

// Stands in for the desktop's handler of file URLs, so the help test opens nothing.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

// Counts the key presses that reach the object it filters. It returns false, so every event still
// goes on to its target.
class KeyCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++presses;
        return false;
    }
};

// The main view's children as the window set would install them, plain widgets in their
// places: these tests look at the frame alone.
void InstallChildren(gui::CMainView* view) {
    // Four panels, one for each tab index 0 to 3.
    view->SetPartsTree(new QTreeWidget);
    view->SetView3D(new QWidget);
    for (int tab = 0; tab < 4; ++tab) view->SetPanel(tab, new QWidget);
}

// A QtTest class. Each private slot is a test, and each _data slot feeds rows to the test of the
// same name.
class FrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ToolbarHoldsTheButtonsInOrder();
    void EveryCommandCarriesItsPromptAndTooltip_data();
    void EveryCommandCarriesItsPromptAndTooltip();
    void HoveringShowsThePromptInTheStatusBar();
    void Commands_data();
    void Commands();
    void ClickingTheCheckedShadingKeepsItChecked();
    void RenderChecksItsButtonWhileItRuns();
    void ControllerHandlersAreCalled();
    void TabChangeUpdatesTheToolbar();
    void FileCommandsWaitForTheirHandlers();
    void HelpOpensTheFileOrSaysItIsMissing();
    void HelpOpensThePageOfTheInterfaceLanguage_data();
    void HelpOpensThePageOfTheInterfaceLanguage();
    void CaptionFromTheDocumentTitle();
    void MenusHoldTheirCommands();
    void Layout_data();
    void Layout();
    void TabsAndTheirLabels();
    void SplashSwallowsTheFirstKeyAndClick();

private:
    // A member, so the translator lives as long as the test object and covers every test.
    QTranslator m_translator;
};

void FrameTest::initTestCase() {
    // Runs once before all tests. The expected texts below are Japanese, so the translation must
    // be installed first.
    gui::InstallJapaneseTranslation(m_translator);
    gui::UseJapaneseFont();
}

void FrameTest::ToolbarHoldsTheButtonsInOrder() {
    CCommunicator comm;
    CMainFrame frame(comm);
    // 0 marks a separator. There are 23 entries: 19 buttons and 4 separators.
    const int expected[] = {kIdFileNew,   kIdFileOpen,      kIdFileSave,       0, kIdAxisFree, kIdAxisX, kIdAxisY,
                            kIdAxisZ,     kIdJointMode,     kIdJointLimits,   0,                kIdShadePoints,    kIdShadeWireframe, kIdShadeFlat,
                            kIdShadeGouraud, 0,             kIdSimpleDisplay,  kIdRenderMask, 0, kIdRender,
                            kIdSmooth,    kIdApplyCollection, kIdHelp};
    const QList<QAction*> actions = frame.ToolBar()->actions();
    // Comparing sizes first keeps the loop from reading past the expected array.
    QCOMPARE(actions.size(), int(std::size(expected)));
    for (int i = 0; i < actions.size(); ++i) {
        if (expected[i] == 0) {
            // The index in the message identifies which slot was not a separator.
            QVERIFY2(actions[i]->isSeparator(), qPrintable(QString::number(i)));
        } else {
            // The toolbar entry must be the same QAction object that Action returns, and it must
            // carry an icon.
            QCOMPARE(actions[i], frame.Action(expected[i]));
            QVERIFY(!actions[i]->icon().isNull());
        }
    }
}

void FrameTest::EveryCommandCarriesItsPromptAndTooltip_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("tooltip");
    struct Row {
        int id;
        const char* prompt;
        const char* tooltip;
    };
    const Row rows[] = {
        {32777, "自由に編集。", "自由に編集"},
        {32778, "Ｘ軸方向のみの編集。", "Ｘ軸のみ"},
        {32779, "Ｙ軸方向のみの編集。", "Ｙ軸のみ"},
        {32780, "Ｚ軸のみの編集。", "Ｚ軸のみ"},
        {32781, "ﾎﾟﾘｺﾞﾝの頂点のみを表示します／ﾚﾝﾀﾞﾘﾝｸﾞされた画像にも反映されます。", "ﾎﾟｲﾝﾄ表示"},
        {32782, "ﾜｲﾔｰﾌﾚｰﾑで表示します／ﾚﾝﾀﾞﾘﾝｸﾞにも反映されます。", "ﾜｲﾔｰﾙﾚｰﾑ表示"},
        {32783, "ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞで表示します／ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞされた画像にも反映されます。", "ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞ表示"},
        {32784, "ｸﾞｰﾛｰｼｪｰﾃﾞｨﾝｸﾞで表示します／ﾚﾝﾀﾞﾘﾝｸﾞされた画像にも反映されます。", "ｸﾞｰﾛｰｼｪｰﾃﾞｨﾝｸﾞ表示"},
        {32785, "現在のｼｰﾝをﾚﾝﾀﾞﾘﾝｸﾞします。", "ﾚﾝﾀﾞﾘﾝｸﾞ"},
        {32786, "各ｵﾌﾞｼﾞｪｸﾄの接合部を補完して滑らかなデータにします。（時間のかかることがあります）", "ｽﾑｰｼﾞﾝｸﾞ"},
        {32787, "編集時にオブジェクトをバウンディング ボックス表示にします。", "簡易表示"},
        {32788, "実際にﾚﾝﾀﾞﾘﾝｸﾞされる画面の比率で表示します。", "ﾚﾝﾀﾞﾘﾝｸﾞｻｲｽﾞの表示"},
        {32789, "ﾍﾙﾌﾟを表示します。", "ﾍﾙﾌﾟ"},
        {32794, "ｺﾚｸｼｮﾝｳｨﾝﾄﾞｳの選択されたﾃﾞｰﾀをｼｰﾝに適用します。", "ｺﾚｸｼｮﾝを適用"},
        {32900, "選択したﾊﾟｰﾂを関節で曲げる編集。（Ctrlｷｰを押しながらのﾄﾞﾗｯｸﾞでも曲げられます）", "関節"},
    };
    for (const Row& r : rows) {
        // Rows are named by their raw command id.
        QTest::newRow(QByteArray::number(r.id)) << r.id << QString::fromUtf8(r.prompt) << QString::fromUtf8(r.tooltip);
    }
}

void FrameTest::EveryCommandCarriesItsPromptAndTooltip() {
    QFETCH(int, id);
    QFETCH(QString, prompt);
    QFETCH(QString, tooltip);
    CCommunicator comm;
    CMainFrame frame(comm);
    QAction* action = frame.Action(id);
    QVERIFY(action);
    QCOMPARE(action->statusTip(), prompt);
    QCOMPARE(action->toolTip(), tooltip);
    // The toolbar shows the action through a QToolButton whose default action is that same action,
    // so the texts checked above apply to the button too.
    QToolButton* button = qobject_cast<QToolButton*>(frame.ToolBar()->widgetForAction(action));
    QVERIFY(button);
    QCOMPARE(button->defaultAction(), action);
}

void FrameTest::HoveringShowsThePromptInTheStatusBar() {
    CCommunicator comm;
    CMainFrame frame(comm);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Before any hover, the idle label shows its default text.
    QCOMPARE(frame.IdleLabel()->text(), QString::fromUtf8("レディ"));
    QWidget* button = frame.ToolBar()->widgetForAction(frame.Action(kIdHelp));
    QTest::mouseMove(button);
    // QTRY_ retries the comparison, because the status tip reaches the status bar through events.
    QTRY_COMPARE(frame.statusBar()->currentMessage(), QString::fromUtf8("ﾍﾙﾌﾟを表示します。"));
}

// One row per command: the settings before, the command, then the settings, the
// settings-changed notices queued for the 3D view and the checked buttons after it.
void FrameTest::Commands_data() {
    // An unset setting is not written, so the frame falls back to its default. The read-backs
    // below use the defaults 2, 0 and 1. In the "gouraud again" row, mode reads as 2, the click
    // leaves it at 2, and 0 notices are posted.
    QTest::addColumn<int>("mode");    // -1 unset
    QTest::addColumn<int>("mask");    // -1 unset
    QTest::addColumn<int>("simple");  // -1 unset
    QTest::addColumn<int>("lock");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<int>("maskAfter");
    QTest::addColumn<int>("simpleAfter");
    QTest::addColumn<int>("lockAfter");
    // The number of SettingsChanged notices expected after the click.
    QTest::addColumn<int>("posts");
    // Trace of this row: mode is unset and clicking flat writes 1. Mask and simple are unwritten,
    // so they read their defaults 0 and 1. The lock stays 3, and one notice is posted.
    QTest::newRow("flat") << -1 << -1 << -1 << 3 << int(kIdShadeFlat) << 1 << 0 << 1 << 3 << 1;
    QTest::newRow("gouraud again") << -1 << -1 << -1 << 3 << int(kIdShadeGouraud) << 2 << 0 << 1 << 3 << 0;
    // Shading values as the rows show them: points 4, wireframe 0, flat 1, gouraud 2.
    QTest::newRow("points") << 0 << 1 << 0 << 1 << int(kIdShadePoints) << 4 << 1 << 0 << 1 << 1;
    // A stored mode of 3 is none of those values, yet clicking wireframe still writes 0 and posts
    // one notice.
    QTest::newRow("wireframe from unknown") << 3 << -1 << -1 << 3 << int(kIdShadeWireframe) << 0 << 0 << 1 << 3 << 1;
    QTest::newRow("simple off") << -1 << -1 << -1 << 3 << int(kIdSimpleDisplay) << 2 << 0 << 0 << 3 << 1;
    QTest::newRow("simple on") << -1 << -1 << 0 << 3 << int(kIdSimpleDisplay) << 2 << 0 << 1 << 3 << 1;
    QTest::newRow("mask on") << -1 << -1 << -1 << 3 << int(kIdRenderMask) << 2 << 1 << 1 << 3 << 1;
    // A stored mask of 5 counts as on, because the read-back only tests for non-zero. The click
    // turns it off.
    QTest::newRow("mask off") << 1 << 5 << -1 << 0 << int(kIdRenderMask) << 1 << 0 << 1 << 0 << 1;
    // Axis rows: X 0, Y 1, Z 2, free 3. Changing the axis posts no notice.
    QTest::newRow("x only") << -1 << -1 << -1 << 3 << int(kIdAxisX) << 2 << 0 << 1 << 0 << 0;
    QTest::newRow("y only") << -1 << -1 << -1 << 0 << int(kIdAxisY) << 2 << 0 << 1 << 1 << 0;
    QTest::newRow("z only") << -1 << -1 << -1 << 1 << int(kIdAxisZ) << 2 << 0 << 1 << 2 << 0;
    QTest::newRow("free") << -1 << -1 << -1 << 2 << int(kIdAxisFree) << 2 << 0 << 1 << 3 << 0;
}

void FrameTest::Commands() {
    QFETCH(int, mode);
    QFETCH(int, mask);
    QFETCH(int, simple);
    QFETCH(int, lock);
    QFETCH(int, command);
    QFETCH(int, modeAfter);
    QFETCH(int, maskAfter);
    QFETCH(int, simpleAfter);
    QFETCH(int, lockAfter);
    QFETCH(int, posts);
    // The test reads the queued notices and shown message boxes from this object.
    ui::MemoryPorts ports;
    CCommunicator comm;
    if (mode >= 0) comm.WriteSettingInt("dev", "mode", mode);
    if (mask >= 0) comm.WriteSettingInt("view", "mask", mask);
    if (simple >= 0) comm.WriteSettingInt("view", "s_mode", simple);
    // The axis lock is a plain field, not a stored setting.
    comm.m_nAxisLock = lock;
    // Settings are written before the frame is built, so its initial checked buttons come from
    // them.
    CMainFrame frame(comm);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Through the button, as the user does it.
    QTest::mouseClick(frame.ToolBar()->widgetForAction(frame.Action(command)), Qt::LeftButton);

    QCOMPARE(comm.ReadSettingInt("dev", "mode", 2), modeAfter);
    // Normalised to 0 or 1, because any non-zero stored mask means on.
    QCOMPARE(comm.ReadSettingInt("view", "mask", 0) != 0 ? 1 : 0, maskAfter);
    QCOMPARE(comm.ReadSettingInt("view", "s_mode", 1), simpleAfter);
    QCOMPARE(comm.m_nAxisLock, lockAfter);
    int seen = 0;
    for (const ui::Notice& m : ports.notices.notices) {
        QCOMPARE(m.kind, ui::Notice::Kind::SettingsChanged);
        // Every notice must be a settings change that is still queued, not yet sent.
        QVERIFY(!m.sent);
        ++seen;
    }
    QCOMPARE(seen, posts);
    // Expected check states derived from the after-values. Only one shading button and one axis
    // button may be checked, and Render is never left checked.
    const std::pair<int, bool> checks[] = {
        {kIdShadePoints, modeAfter == 4}, {kIdShadeWireframe, modeAfter == 0}, {kIdShadeFlat, modeAfter == 1},
        {kIdShadeGouraud, modeAfter == 2}, {kIdRenderMask, maskAfter == 1},   {kIdSimpleDisplay, simpleAfter == 1},
        {kIdAxisX, lockAfter == 0},        {kIdAxisY, lockAfter == 1},        {kIdAxisZ, lockAfter == 2},
        {kIdAxisFree, lockAfter == 3},     {kIdRender, false},
    };
    for (const auto& [id, checked] : checks) {
        QVERIFY2(frame.Action(id)->isChecked() == checked, qPrintable(QString::number(id)));
    }
}

// Clicking Gouraud while it is already checked must keep it checked, as a plain toggle would not,
// and must post no notice.
void FrameTest::ClickingTheCheckedShadingKeepsItChecked() {
    ui::MemoryPorts ports;
    CCommunicator comm;
    CMainFrame frame(comm);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QVERIFY(frame.Action(kIdShadeGouraud)->isChecked());
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(frame.ToolBar()->widgetForAction(frame.Action(kIdShadeGouraud)), Qt::LeftButton);
        QVERIFY(frame.Action(kIdShadeGouraud)->isChecked());
    }
    QVERIFY(ports.notices.notices.empty());
}

void FrameTest::RenderChecksItsButtonWhileItRuns() {
    CCommunicator comm;
    CMainFrame frame(comm);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    int runs = 0;
    bool checkedWhileRunning = false;
    // The handler is installed under the menu's render id, yet the toolbar button below reaches
    // it.
    frame.SetCommandHandler(kIdRenderMenu, [&] {
        ++runs;
        checkedWhileRunning = frame.Action(kIdRender)->isChecked();
    });
    QTest::mouseClick(frame.ToolBar()->widgetForAction(frame.Action(kIdRender)), Qt::LeftButton);
    QCOMPARE(runs, 1);
    QVERIFY(checkedWhileRunning);
    QVERIFY(!frame.Action(kIdRender)->isChecked());
    // The File menu's render runs the same handler, without the button.
    checkedWhileRunning = true;
    frame.Action(kIdRenderMenu)->trigger();
    QCOMPARE(runs, 2);
    QVERIFY(!checkedWhileRunning);
    // Without a 3D view there is nothing to render, and nothing breaks.
    frame.SetCommandHandler(kIdRenderMenu, nullptr);
    frame.Action(kIdRender)->trigger();
    QVERIFY(!frame.Action(kIdRender)->isChecked());
}

// Each SetCommandHandler callback runs when its action is triggered. The smoothing handler passes
// on kSmoothingTolerance, which must equal 0.01.
void FrameTest::ControllerHandlersAreCalled() {
    CCommunicator comm;
    CMainFrame frame(comm);
    float tolerance = 0;
    int applied = 0, about = 0;
    frame.SetCommandHandler(kIdSmooth, [&] { tolerance = kSmoothingTolerance; });
    frame.SetCommandHandler(kIdApplyCollection, [&] { ++applied; });
    frame.SetCommandHandler(kIdAppAbout, [&] { ++about; });
    frame.Action(kIdSmooth)->trigger();
    frame.Action(kIdApplyCollection)->trigger();
    frame.Action(kIdAppAbout)->trigger();
    QCOMPARE(tolerance, 0.01f);
    QCOMPARE(applied, 1);
    QCOMPARE(about, 1);
}

void FrameTest::TabChangeUpdatesTheToolbar() {
    CCommunicator comm;
    CMainFrame frame(comm);
    InstallChildren(frame.MainView());
    frame.MainView()->OnInitialUpdate();
    frame.show();
    // Changed behind the frame's back (as the options panel does), seen at the next tab change.
    comm.WriteSettingInt("dev", "mode", 1);
    comm.WriteSettingInt("view", "mask", 1);
    comm.m_nAxisLock = 2;
    // Still Gouraud: writing the settings alone does not update the toolbar.
    QVERIFY(frame.Action(kIdShadeGouraud)->isChecked());
    // Changing the tab emits currentChanged. After that, the shading, mask and axis buttons
    // reflect the settings, and only panel 3 is shown.
    frame.MainView()->Tabs()->setCurrentIndex(3);
    QVERIFY(frame.Action(kIdShadeFlat)->isChecked());
    QVERIFY(!frame.Action(kIdShadeGouraud)->isChecked());
    QVERIFY(frame.Action(kIdRenderMask)->isChecked());
    QVERIFY(frame.Action(kIdAxisZ)->isChecked());
    QVERIFY(!frame.Action(kIdAxisFree)->isChecked());
    QVERIFY(frame.MainView()->Panel(3)->isVisibleTo(frame.MainView()->PanelHost()));
    QVERIFY(!frame.MainView()->Panel(0)->isVisibleTo(frame.MainView()->PanelHost()));
}

void FrameTest::FileCommandsWaitForTheirHandlers() {
    CCommunicator comm;
    CMainFrame frame(comm);
    // Each file command stays disabled until a handler is installed for it.
    for (int id : {kIdFileNew, kIdFileOpen, kIdFileSave, kIdFileSaveAs}) QVERIFY(!frame.Action(id)->isEnabled());
    int saves = 0;
    frame.SetCommandHandler(kIdFileSave, [&] { ++saves; });
    QVERIFY(frame.Action(kIdFileSave)->isEnabled());
    QCOMPARE(frame.Action(kIdFileSave)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    frame.Action(kIdFileSave)->trigger();
    QCOMPARE(saves, 1);
}

void FrameTest::HelpOpensTheFileOrSaysItIsMissing() {
    ui::MemoryPorts ports;
    QTemporaryDir dir;
    CCommunicator comm;
    // The base directory is joined with file names, so it needs the trailing slash. encodeName
    // gives the local 8-bit form of the path.
    comm.SetBaseDirectory(QFile::encodeName(dir.path()).toStdString() + "/");
    CMainFrame frame(comm);
    UrlRecorder recorder;
    // Routes every file: URL that QDesktopServices opens to the recorder's Open slot. A failed
    // check before the unset leaves the handler installed.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");

    frame.Action(kIdHelp)->trigger();
    QCOMPARE(int(ports.messageBox.shown.size()), 1);
    // Message box texts are stored as Shift-JIS and converted back before comparing.
    QCOMPARE(gui::FromSjis(ports.messageBox.shown[0].text), QString::fromUtf8("ヘルプファイルが見つかりません。"));
    QCOMPARE(ports.messageBox.shown[0].buttons, ui::MsgButtons::Ok);
    QVERIFY(recorder.opened.isEmpty());

    // The temporary stream closes at the end of the statement, so the page is on disk before the
    // second trigger.
    std::ofstream(dir.filePath(QStringLiteral("MoldraHelp.HTML")).toStdString()) << "<html></html>";
    frame.Action(kIdHelp)->trigger();
    // Still one box: a found page opens silently.
    QCOMPARE(int(ports.messageBox.shown.size()), 1);
    QCOMPARE(recorder.opened.size(), 1);
    QCOMPARE(recorder.opened[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("MoldraHelp.HTML"))));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void FrameTest::HelpOpensThePageOfTheInterfaceLanguage_data() {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QStringList>("pages");  // the pages in the base directory
    QTest::addColumn<QString>("opened");     // empty: none, the user is told
    // English falls back to the Japanese page, but Japanese never falls back to the English one.
    const QString ja = QStringLiteral("MoldraHelp.HTML"), en = QStringLiteral("MoldraHelp_en.HTML");
    QTest::newRow("Japanese, both pages") << false << QStringList{ja, en} << ja;
    QTest::newRow("English, both pages") << true << QStringList{ja, en} << en;
    QTest::newRow("English without its page: the Japanese one") << true << QStringList{ja} << ja;
    QTest::newRow("Japanese without its page: not the English one") << false << QStringList{en} << QString();
}

void FrameTest::HelpOpensThePageOfTheInterfaceLanguage() {
    QFETCH(bool, english);
    QFETCH(QStringList, pages);
    QFETCH(QString, opened);
    ui::MemoryPorts ports;
    QTemporaryDir dir;
    for (const QString& page : pages) std::ofstream(dir.filePath(page).toStdString()) << "<html></html>";
    CCommunicator comm;
    comm.SetBaseDirectory(QFile::encodeName(dir.path()).toStdString() + "/");
    CMainFrame frame(comm);
    frame.SetInterfaceLanguage(english ? ui::InterfaceLanguage::English : ui::InterfaceLanguage::Japanese);
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    frame.Action(kIdHelp)->trigger();
    // Unset right after the trigger, before any check can return early.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (opened.isEmpty()) {
        QVERIFY(recorder.opened.isEmpty());
        QCOMPARE(int(ports.messageBox.shown.size()), 1);
    } else {
        QCOMPARE(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(opened))});
        QVERIFY(ports.messageBox.shown.empty());
    }
}

void FrameTest::CaptionFromTheDocumentTitle() {
    CCommunicator comm;
    CMainFrame frame(comm);
    frame.show();
    // windowTitle() keeps the [*] placeholder, so it is removed before comparing.
    QCOMPARE(frame.windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("Corvin - Moldravol.1"));
    frame.SetDocumentTitle(QStringLiteral("pose.cvn"));
    frame.setWindowModified(true);
    // The native window's title is where Qt replaces [*] with an asterisk once the window is
    // modified.
    QCOMPARE(frame.windowHandle()->title(), QStringLiteral("pose.cvn* - Moldravol.1"));
}

void FrameTest::MenusHoldTheirCommands() {
    CCommunicator comm;
    CMainFrame frame(comm);
    const QList<QAction*> menus = frame.menuBar()->actions();
    QCOMPARE(menus.size(), 3);
    QCOMPARE(menus[0]->text(), QString::fromUtf8("ﾌｧｲﾙ(&F)"));
    QCOMPARE(menus[1]->text(), QString::fromUtf8("表示(&V)"));
    QCOMPARE(menus[2]->text(), QString::fromUtf8("ﾍﾙﾌﾟ(&H)"));
    const QList<QAction*> file = menus[0]->menu()->actions();
    QCOMPARE(file.first(), frame.Action(kIdRenderMenu));
    QCOMPARE(frame.Action(kIdRenderMenu)->text(), QString::fromUtf8("レンダリング(&R)"));
    for (int id : {kIdFileNew, kIdFileOpen, kIdFileSave, kIdFileSaveAs, kIdAppExit}) QVERIFY(file.contains(frame.Action(id)));
    QVERIFY(menus[1]->menu()->actions().contains(frame.Action(kIdViewToolbar)));
    QCOMPARE(menus[2]->menu()->actions().value(0), frame.Action(kIdAppAbout));
    QCOMPARE(frame.Action(kIdAppAbout)->text(), QString::fromUtf8("Corvina のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
    // Recent files go above the exit command; the placeholder hides while there are some.
    int opened = -1;
    // The callback gets a zero-based index, so the entry labelled "&2" reports 1.
    frame.SetRecentFiles({QStringLiteral("/a/one.cvn"), QStringLiteral("/b/two.cvn")}, [&](int i) { opened = i; });
    const QList<QAction*> withRecent = menus[0]->menu()->actions();
    const int exitAt = withRecent.indexOf(frame.Action(kIdAppExit));
    auto second = std::find_if(withRecent.begin(), withRecent.end(),
                               [](QAction* a) { return a->text() == QStringLiteral("&2 two.cvn"); });
    QVERIFY(second != withRecent.end());
    QVERIFY(withRecent.indexOf(*second) < exitAt);
    (*second)->trigger();
    QCOMPARE(opened, 1);
}

void FrameTest::Layout_data() {
    QTest::addColumn<QSize>("client");
    // One client larger than needed, one smaller in both directions, and one at the size the row
    // name calls the minimum.
    QTest::newRow("wide") << QSize(1100, 640);
    QTest::newRow("narrow and low") << QSize(420, 200);
    QTest::newRow("at the minimum") << QSize(604, 300);
}

void FrameTest::Layout() {
    QFETCH(QSize, client);
    CCommunicator comm;
    CMainFrame frame(comm);
    InstallChildren(frame.MainView());
    gui::CMainView* view = frame.MainView();
    view->OnInitialUpdate();
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    auto* scroller = qobject_cast<QScrollArea*>(frame.centralWidget());
    QVERIFY(scroller);
    // Size the frame so the view's area is the client size asked for.
    frame.resize(frame.size() + client - scroller->viewport()->size());
    QTRY_COMPARE(scroller->viewport()->size(), client);
    // Each dimension is raised to the minimum. A smaller client gets a view at the minimum size,
    // and the scroll area scrolls the rest.
    const QSize laidOut = client.expandedTo(QSize(kMainViewMinWidth, kMainViewMinHeight));
    QCOMPARE(view->size(), laidOut);
    const MainViewLayout expected =
        ComputeMainViewLayout(laidOut.width(), laidOut.height(), view->screen()->geometry().height());
    auto rectOf = [](const LayoutRect& r) { return QRect(r.x, r.y, r.width, r.height); };
    QCOMPARE(view->PartsTree()->geometry(), rectOf(expected.tree));
    QCOMPARE(view->TabControl()->geometry(), rectOf(expected.tabs));
    QCOMPARE(view->View3D()->geometry(), rectOf(expected.view3d));
    QCOMPARE(view->PanelHost()->geometry(), rectOf(expected.host));
    // Pinned margins: for the wide row, the tree is QRect(6,6,180,628) and the tabs are
    // QRect(894,6,200,628), since 1100-206 = 894 and 640-12 = 628.
    QCOMPARE(view->PartsTree()->geometry(), QRect(6, 6, 180, laidOut.height() - 12));
    QCOMPARE(view->TabControl()->geometry(), QRect(laidOut.width() - 206, 6, 200, laidOut.height() - 12));
}

void FrameTest::TabsAndTheirLabels() {
    CCommunicator comm;
    CMainFrame frame(comm);
    frame.MainView()->OnInitialUpdate();
    frame.show();
    QTabBar* tabs = frame.MainView()->Tabs();
    QCOMPARE(tabs->count(), 4);
    const char* labels[] = {"ｺﾚｸｼｮﾝ", "ｶﾗｰ", "ﾗｲﾄ", "ｵﾌﾟｼｮﾝ"};
    for (int i = 0; i < 4; ++i) QCOMPARE(tabs->tabText(i), QString::fromUtf8(labels[i]));
    QCOMPARE(tabs->currentIndex(), 0);
    // All four fit in the 200-pixel tab area.
    QVERIFY(tabs->tabRect(3).right() < frame.MainView()->TabControl()->width());
    // A second initial update (a new scene) selects the collection again.
    tabs->setCurrentIndex(2);
    frame.MainView()->OnInitialUpdate();
    // A repeated initial update must not add another four tabs.
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->currentIndex(), 0);
}

void FrameTest::SplashSwallowsTheFirstKeyAndClick() {
    CCommunicator comm;
    // Splash::Show makes the frame put up a splash screen. CSplashWindow::Current() returns the
    // live splash, or null once it has gone.
    CMainFrame frame(comm, CMainFrame::Splash::Show);
    InstallChildren(frame.MainView());
    int renders = 0;
    frame.SetCommandHandler(kIdRenderMenu, [&] { ++renders; });
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // QTRY_ is needed because the splash appears only after the frame is shown.
    QTRY_VERIFY(gui::CSplashWindow::Current() != nullptr);
    QCOMPARE(gui::CSplashWindow::Current()->size(), QSize(420, 320));
    // The click on the render button closes the splash and goes no further.
    QTest::mouseClick(frame.ToolBar()->widgetForAction(frame.Action(kIdRender)), Qt::LeftButton);
    QVERIFY(gui::CSplashWindow::Current() == nullptr);
    QCOMPARE(renders, 0);
    QTest::mouseClick(frame.ToolBar()->widgetForAction(frame.Action(kIdRender)), Qt::LeftButton);
    QCOMPARE(renders, 1);

    // A key closes it the same way and reaches no widget.
    KeyCounter counter;
    QWidget* tree = frame.MainView()->PartsTree();
    tree->installEventFilter(&counter);
    // Reopened so the key case starts with a splash up, just as the click case did.
    gui::CSplashWindow::ShowSplashScreen(&frame);
    QVERIFY(gui::CSplashWindow::Current() != nullptr);
    QTest::keyClick(tree, Qt::Key_Down);
    QVERIFY(gui::CSplashWindow::Current() == nullptr);
    QCOMPARE(counter.presses, 0);
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(counter.presses, 1);

    // Left alone, it goes after 1.5 seconds.
    gui::CSplashWindow::ShowSplashScreen(&frame);
    QElapsedTimer timer;
    timer.start();
    QTRY_VERIFY_WITH_TIMEOUT(gui::CSplashWindow::Current() == nullptr, 4000);
    // The lower bound leaves 100 ms of slack under 1.5 seconds, and the 4000 ms timeout leaves
    // room above it.
    QVERIFY(timer.elapsed() >= 1400);
}

// QTEST_MAIN creates the application and runs FrameTest's slots. The moc include is needed because
// Q_OBJECT classes are defined in this .cpp file.
QTEST_MAIN(FrameTest)
#include "frame_test.moc"
