// corvina's windows in both interface languages over the demo character: English from the
// catalogues built for the programs, the system's own Japanese where none is loaded. Each
// text is checked in both languages, and in both every label, box and button of the panels
// and dialogs has room for its text (the collection tab holds only the archive's names).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <memory>
#include <optional>

#include "gui/gui_application.h"
#include "gui/main_view.h"
#include "gui/material_name_dialog.h"
#include "gui/progress_dialog.h"
#include "gui/render_dialog.h"
#include "gui/text_seam.h"
#include "gui/window_set.h"
#include "platform/os/user_profile.h"
#include "render/messages.h"
#include "scene/context.h"
#include "scene/messages.h"
#include "support/demo_window_set.h"
#include "window_rules/frame_commands.h"

namespace corvina::gui {
namespace {

using ui::InterfaceLanguage;
using namespace services;
using namespace window_rules;

const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

struct Texts {
    const char* ja;
    const char* en;
};

// Japanese and the half-width katakana the system's texts use: what an English reader
// cannot read.
bool HasJapanese(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) return true;
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF9F) return true;
    }
    return false;
}

class InterfaceLanguageTest : public ::testing::TestWithParam<InterfaceLanguage> {
protected:
    void SetUp() override {
        ASSERT_TRUE(translators.Install(GetParam(), {CORVINA_CATALOGUE_DIR}));
        set = &demo.emplace(kBase, "language").Set();
        set->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    }
    void TearDown() override { demo.reset(); }
    bool English() const { return GetParam() == InterfaceLanguage::English; }
    QString Expected(const Texts& t) const { return QString::fromUtf8(English() ? t.en : t.ja); }
    CMainFrame& Frame() { return set->Frame(); }
    CMainView& View() { return *Frame().MainView(); }

    InterfaceTranslators translators;  // outlives the windows
    std::optional<corvina::testing::DemoWindowSet> demo;
    WindowSet* set = nullptr;
};

TEST_P(InterfaceLanguageTest, MenusToolbarAndTabsSpeakTheLanguage) {
    const QList<QAction*> menus = Frame().menuBar()->actions();
    ASSERT_EQ(menus.size(), 3);
    const Texts menuTitles[] = {{"ﾌｧｲﾙ(&F)", "&File"}, {"表示(&V)", "&View"}, {"ﾍﾙﾌﾟ(&H)", "&Help"}};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(menus[i]->text(), Expected(menuTitles[i]));

    struct Command {
        int id;
        Texts text;
    };
    const Command menuTexts[] = {
        {kIdRenderMenu, {"レンダリング(&R)", "&Render..."}},
        {kIdFileNew, {"新規作成(&N)", "&New"}},
        {kIdFileOpen, {"開く(&O)...", "&Open..."}},
        {kIdFileSave, {"上書き保存(&S)", "&Save"}},
        {kIdFileSaveAs, {"名前を付けて保存(&A)...", "Save &As..."}},
        {kIdAppExit, {"アプリケーションの終了(&X)", "E&xit"}},
        {kIdViewToolbar, {"ツール バー(&T)", "&Toolbar"}},
        {kIdAppAbout, {"Corvina のﾊﾞｰｼﾞｮﾝ情報(&A)...", "&About Corvina..."}},
    };
    for (const Command& c : menuTexts) EXPECT_EQ(Frame().Action(c.id)->text(), Expected(c.text)) << c.id;
    const Command tips[] = {
        {kIdAxisFree, {"自由に編集", "Free"}},
        {kIdJointMode, {"関節", "Joints"}},
        {kIdJointLimits, {"制限", "Limits"}},
        {kIdShadeWireframe, {"ﾜｲﾔｰﾙﾚｰﾑ表示", "Wireframe"}},
        {kIdRender, {"ﾚﾝﾀﾞﾘﾝｸﾞ", "Render"}},
        {kIdApplyCollection, {"ｺﾚｸｼｮﾝを適用", "Apply the chosen model"}},
    };
    for (const Command& c : tips) EXPECT_EQ(Frame().Action(c.id)->toolTip(), Expected(c.text)) << c.id;
    EXPECT_EQ(Frame().Action(kIdFileOpen)->statusTip(), Expected({"保存したシーンを開きます。", "Open a saved scene."}));
    // The keys are the same in both.
    EXPECT_EQ(Frame().Action(kIdFileOpen)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(Frame().Action(kIdFileSave)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(Frame().IdleLabel()->text(), Expected({"レディ", "Ready"}));

    const Texts tabs[] = {{"ｺﾚｸｼｮﾝ", "Models"}, {"ｶﾗｰ", "Colour"}, {"ﾗｲﾄ", "Light"}, {"ｵﾌﾟｼｮﾝ", "Options"}};
    ASSERT_EQ(View().Tabs()->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(View().Tabs()->tabText(i), Expected(tabs[i]));
    // All four tabs show their names whole in the tab area, none behind a scroll arrow.
    QTabBar* bar = View().Tabs();
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i))) << i;
        EXPECT_LE(bar->tabRect(i).right(), bar->width() - 1) << i;
    }

    // Every menu entry and every toolbar tip is read in English, not only those above.
    if (English()) {
        for (QAction* menu : menus) {
            for (QAction* a : menu->menu()->actions()) EXPECT_FALSE(HasJapanese(a->text())) << a->text().toStdString();
        }
        for (QAction* a : Frame().ToolBar()->actions()) {
            EXPECT_FALSE(HasJapanese(a->toolTip())) << a->toolTip().toStdString();
            EXPECT_FALSE(HasJapanese(a->statusTip())) << a->statusTip().toStdString();
        }
    }
    // Qt's own standard buttons follow the same choice.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), Expected({"キャンセル", "Cancel"}));
}

TEST_P(InterfaceLanguageTest, PanelsAndTheRenderDialogSpeakTheLanguage) {
    QWidget* options = View().Panel(CMainView::kTabOptions);
    const struct {
        const char* name;
        Texts text;
    } checks[] = {
        {"1057", {"ﾚﾝﾀﾞﾘﾝｸﾞに使用", "For rendering"}},
        {"1018", {"編集時に使用", "For editing"}},
        {"1044", {"読み込み", "Load..."}},
    };
    for (const auto& c : checks) {
        auto* button = options->findChild<QAbstractButton*>(QString::fromLatin1(c.name));
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->text(), Expected(c.text)) << c.name;
    }
    QStringList groups;
    for (QGroupBox* g : options->findChildren<QGroupBox*>()) groups << g->title();
    EXPECT_TRUE(groups.contains(Expected({"背景画像", "Background picture"}))) << groups.join(u'|').toStdString();

    CRenderDialog dialog(ui::RenderChoices{}, &Frame());
    EXPECT_EQ(dialog.windowTitle(), Expected({"レンダリング", "Render"}));
    EXPECT_EQ(dialog.AntialiasBox()->text(), Expected({"アンチエイリアシング", "Antialiasing"}));
    EXPECT_EQ(dialog.TransparentBox()->text(), Expected({"背景を透過", "Transparent background"}));
    EXPECT_EQ(dialog.GroundShadowBox()->text(), Expected({"地面の影", "Ground shadow"}));
    EXPECT_EQ(dialog.StyleList()->itemText(1), Expected({"線画", "Line art"}));
}

// The width a control needs to show its text whole in the style it is drawn with.
int NeededWidth(QWidget* w, const QString& text) {
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    const QFontMetrics fm = w->fontMetrics();
    int widest = 0;
    for (const QString& line : shown.split(u'\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QLabel*>(w))
        return w->sizeHint().width();
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        // Inside the frame, and a little air either side.
        int need = widest + 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) + 4;
        if (!button->icon().isNull()) need += button->iconSize().width() + 4;
        return need;
    }
    return widest + 2 * fm.averageCharWidth();  // a group box's title, past its frame's corner
}

// Every label, button, list and group title of page has room for its text within the
// control and within the control's parent.
void ExpectTextsFit(QWidget* page, const char* what) {
    SCOPED_TRACE(what);
    int checked = 0;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && label->pixmap().isNull()) {
            text = label->text();
        } else if (qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            text = static_cast<QAbstractButton*>(w)->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            text = list->currentText();
        }
        if (text.isEmpty() || w->isHidden()) continue;
        ++checked;
        QWidget* parent = w->parentWidget();
        const int room = parent ? std::min(w->width(), parent->width() - w->x()) : w->width();
        const QRect r = w->geometry();
        EXPECT_LE(NeededWidth(w, text), room)
            << "clipped: \"" << text.toStdString() << "\" at " << r.x() << "," << r.y() << " " << r.width() << "x"
            << r.height() << (parent ? " in a parent " + std::to_string(parent->width()) + " wide" : std::string());
    }
    EXPECT_GT(checked, 0);
}

TEST_P(InterfaceLanguageTest, EveryPanelAndDialogHasRoomForItsTexts) {
    const struct {
        int tab;
        const char* what;
    } pages[] = {{CMainView::kTabMaterial, "colour tab"},
                 {CMainView::kTabLight, "light tab"},
                 {CMainView::kTabOptions, "options tab"}};
    for (const auto& p : pages) {
        View().Tabs()->setCurrentIndex(p.tab);
        QCoreApplication::processEvents();
        ExpectTextsFit(View().Panel(p.tab), p.what);
    }
    // Each style shows its own option beside the list; every one of them has to fit.
    for (int style = 0; style < window_rules::kRenderStyleCount; ++style) {
        ui::RenderChoices choices;
        choices.style = style;
        CRenderDialog render(choices, &Frame());
        for (int views = 0; views < render.TurnaroundList()->count(); ++views) {
            render.TurnaroundList()->setCurrentIndex(views);
            ExpectTextsFit(&render, ("render dialog, style " + std::to_string(style) + ", turnaround " +
                                     std::to_string(views)).c_str());
        }
    }
    CMaterialNameDialog name("skin", &Frame());
    ExpectTextsFit(&name, "material name dialog");

    // The progress dialog's one line holds every progress text core sends, at its longest
    // (100 %, and a scene title of a common length).
    CProgressDlg progress(&Frame());
    const std::string title = "character_pose_01";
    for (const text::CoreText& text :
         {scene::msg::FormatPercent(scene::msg::LoadingObjectsPercent(), 100),
          scene::msg::FormatPercent(scene::msg::ReadingObjectsPercent(), 100), scene::msg::LoadingObjects3D(),
          render::msg::PreparingText(), scene::msg::Format(render::msg::RenderingFileText(), {title}),
          render::msg::ReadingMeshes(), scene::msg::FormatPercent(render::msg::WorkingPercent(), 100)}) {
        progress.SetText(FromCoreText(text));
        ExpectTextsFit(&progress, "progress dialog");
    }
}

INSTANTIATE_TEST_SUITE_P(Both, InterfaceLanguageTest,
                         ::testing::Values(InterfaceLanguage::Japanese, InterfaceLanguage::English),
                         [](const auto& info) {
                             return std::string(info.param == InterfaceLanguage::English ? "English" : "Japanese");
                         });

}  // namespace
}  // namespace corvina::gui
