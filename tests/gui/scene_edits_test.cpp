// corvina's window over the demo character, as a user edits the scene: what marks the scene
// modified and what, changing nothing, does not; the panels after a prop is deleted either
// way; the undo keys; the window opening high enough for its panels.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "gui/collection_window.h"
#include "gui/document_controller.h"
#include "gui/light_panel.h"
#include "gui/main_frame.h"
#include "gui/main_view.h"
#include "gui/material_panel.h"
#include "gui/options_panel.h"
#include "gui/owner_drawn.h"
#include "gui/panel_host.h"
#include "gui/parts_tree.h"
#include "gui/qt_ports.h"
#include "gui/view3d_widget.h"
#include "gui/window_set.h"
#include "platform/os/user_profile.h"
#include "platform/text/sjis.h"
#include "scene/context.h"
#include "scene/light_colors.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "support/demo_window_set.h"
#include "view3d/context_menu.h"
#include "window_rules/frame_commands.h"

namespace corvina::gui {
namespace {

const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

class SceneEditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        set = &demo.emplace(kBase, "edits").Set();
        frame = &set->Frame();
        ports = &set->Ports();
        windows = &set->Controller();
        set->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        // Any message box is a failure of the case at hand.
        ports->messageBox.onShow = [this](QMessageBox& box) {
            boxes.push_back(box.text());
            QTimer::singleShot(0, &box, [&box] { box.buttons().front()->click(); });
        };
    }
    void TearDown() override {
        for (const QString& text : boxes) ADD_FAILURE() << "message box: " << text.toStdString();
        demo.reset();
    }
    scene::CMainDoc& Doc() { return windows->Document(); }
    CMainView& View() { return *frame->MainView(); }
    // What a click on an item of the parts tree does.
    void Select(scene::OutlineId item) {
        ports->notices.SendSelectPart(item);
        QCoreApplication::processEvents();
    }
    scene::OutlineId Item(const char* label) { return Doc().FindItemByLabel(text::Utf8ToSjis(label)); }
    void LoadCharacter() {
        Select(Doc().GetOutline().CharacterItem());
        Doc().OpenCollectionFile("STD\\std.OBJ", text::Utf8ToSjis("標準体型"));
        QCoreApplication::processEvents();
    }
    // A ball added from the collection of the option item, which leaves the new item
    // selected and the props listed.
    scene::OutlineId AddBall() {
        Select(Doc().GetOutline().OptionItem());
        const auto& entries = windows->Collection().Strip().Entries();
        const auto ball = std::find_if(entries.begin(), entries.end(),
                                       [](const window_rules::StripEntry& e) { return e.model == "OPTION\\ball.x"; });
        EXPECT_NE(ball, entries.end());
        QTest::mouseClick(&windows->Collection(), Qt::LeftButton, {},
                          QPoint(100, 2 + 65 * int(ball - entries.begin()) + 20));
        frame->OnCommand(services::kIdApplyCollection);
        QCoreApplication::processEvents();
        const scene::OutlineId item = windows->Document().GetOutline().Selected();
        EXPECT_EQ(windows->Document().GetOutline().Parent(item), Doc().GetOutline().OptionItem());
        EXPECT_NE(Doc().FindPartForItem(item), nullptr);
        return item;
    }
    // A right click in the 3D view choosing that command of its menu.
    void ChooseInMenu(int command) {
        C3DViewWidget& view = windows->View();
        view.runMenu = [command](QMenu& menu, const QPoint&) -> QAction* {
            for (QAction* a : menu.actions())
                if (!a->isSeparator() && a->data().toInt() == command) return a;
            return nullptr;
        };
        QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(30, 30));
        QCoreApplication::processEvents();
    }
    void DragInView(QPoint from, QPoint by) {
        C3DViewWidget& view = windows->View();
        QTest::mousePress(&view, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(&view, from + by * i / 4);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, from + by);
        QCoreApplication::processEvents();
    }
    CLightPanel& Lights() { return *static_cast<CLightPanel*>(View().Panel(CMainView::kTabLight)); }
    COptionsPanel& Options() { return *static_cast<COptionsPanel*>(View().Panel(CMainView::kTabOptions)); }

    std::optional<corvina::testing::DemoWindowSet> demo;
    WindowSet* set = nullptr;
    CMainFrame* frame = nullptr;
    QtPorts* ports = nullptr;
    DocumentController* windows = nullptr;
    std::vector<QString> boxes;
};

// Each case starts from a scene marked unmodified; the caption follows the document.
TEST_F(SceneEditsTest, OnlyWhatChangesTheSceneMarksItModified) {
    LoadCharacter();
    const std::string background = kBase + "BACKGROUND/bg_sky.jpg";
    std::string chosenPicture;
    Options().SetFileChooser([&](QWidget*, const PictureFileRequest&) { return std::optional(chosenPicture); });
    uint32_t chosenColour = 0;
    Lights().SetColorChooser([&](QWidget*, uint32_t) { return std::optional(chosenColour); });
    const auto clickLightSwatch = [&](uint32_t colour) {
        chosenColour = colour;
        Lights().Swatch(1)->click();  // the sun
    };
    const auto chooseLens = [&](int index) {
        QComboBox* lens = Options().LensList();
        lens->setCurrentIndex(index);
        emit lens->activated(index);
    };
    const auto chooseBackground = [&](const std::string& path) {
        chosenPicture = path;
        Options().BackgroundButton()->click();
    };
    // A click on an item's box toggles it; the main view then looks at the marks.
    const auto toggleBox = [&](scene::OutlineId item) {
        windows->Document().GetOutline().SetChecked(item, !windows->Document().GetOutline().IsChecked(item));
        emit ports->notices.SceneChanged();
    };
    const auto sceneChanged = [this] { emit ports->notices.SceneChanged(); };
    scene::OutlineId ball = 0;

    struct Case {
        const char* what;
        std::function<void()> act;
        bool modified;
    };
    const Case cases[] = {
        {"selecting items", [&] { Select(Item("頭")); Select(0); Select(Doc().GetOutline().CharacterItem()); }, false},
        {"applying with nothing selected (カメラを選択)",
         [&] {
             Select(Item("頭"));
             ChooseInMenu(view3d::kCmdSelectCamera);
             frame->OnCommand(services::kIdApplyCollection);
         },
         false},
        {"applying an entry", [&] { Select(Item("頭")); frame->OnCommand(services::kIdApplyCollection); }, true},
        {"a light given the colour it has", [&] { clickLightSwatch(scene::ReadLightColor(&Doc(), scene::kSunLight)); },
         false},
        {"a light given another colour", [&] { clickLightSwatch(0x123456); }, true},
        {"the lens that is chosen", [&] { chooseLens(Options().LensList()->currentIndex()); }, false},
        {"another lens", [&] { chooseLens(3); }, true},
        {"ticking ﾚﾝﾀﾞﾘﾝｸﾞに使用", [&] { Options().RenderBox()->click(); }, true},
        {"a background picture", [&] { chooseBackground(background); }, true},
        {"the same background picture again", [&] { chooseBackground(background); }, false},
        {"a click in the tree that changes no box", sceneChanged, false},
        {"the box of an item without a part, off and on",
         [&] {
             ASSERT_EQ(Doc().FindPartForItem(Doc().GetOutline().OptionItem()), nullptr);
             toggleBox(Doc().GetOutline().OptionItem());
             toggleBox(Doc().GetOutline().OptionItem());
         },
         false},
        {"adding a prop", [&] { ball = AddBall(); }, true},
        {"the box of a part, off and on", [&] { toggleBox(ball); toggleBox(ball); }, true},
        // It selects what is drawn there, which changes nothing of the scene.
        {"a click in the 3D view", [&] { QTest::mouseClick(&windows->View(), Qt::LeftButton, {}, QPoint(200, 150)); },
         false},
        {"a drag of the prop",
         [&] {
             Select(ball);
             DragInView(QPoint(200, 150), QPoint(40, 20));
         },
         true},
        {"undo of a step whose frame is gone",
         [&] {
             Ref<rm::Frame> gone = scene::SceneRm()->CreateFrame(nullptr);
             gone->SetName("GONE");
             windows->View().Core().TakeUndoSnapshot(gone.Get());
             windows->View().Core().CommitUndoSnapshot();
             gone.Reset();
             ChooseInMenu(view3d::kCmdUndo);
         },
         false},
        {"undo of the drag", [&] { ChooseInMenu(view3d::kCmdUndo); }, true},
        // A hidden part shows again when it is taken hold of in the view: that is a change.
        {"a click in the 3D view on a hidden prop",
         [&] {
             Select(ball);
             toggleBox(ball);
             QCoreApplication::processEvents();
             Doc().SetModifiedFlag(false);
             QTest::mouseClick(&windows->View(), Qt::LeftButton, {}, QPoint(200, 150));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc().SetModifiedFlag(false);
        c.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(Doc().IsModified(), c.modified);
        if (c.modified) {
            EXPECT_TRUE(frame->isWindowModified());
        }
    }
}

// After a prop goes, whichever way, nothing is selected: the colour tab lists nothing and
// is disabled, and the collection tab has nothing to offer or apply.
TEST_F(SceneEditsTest, BothWaysOfDeletingLeaveThePanelsForNoPart) {
    LoadCharacter();
    CMaterialPanel& material = windows->MaterialPanel();
    CCollectionWindow& collection = windows->Collection();
    struct Case {
        const char* what;
        std::function<void()> remove;
    };
    const Case cases[] = {
        {"the tree's Delete key", [&] { QTest::keyClick(&windows->Tree(), Qt::Key_Delete); }},
        {"削除 of the 3D view's menu", [&] { ChooseInMenu(view3d::kCmdDelete); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const scene::OutlineId ball = AddBall();
        ASSERT_GT(material.Materials()->topLevelItemCount(), 0);
        ASSERT_TRUE(material.Materials()->isEnabled());
        // The tab still lists the props the ball came from.
        ASSERT_FALSE(collection.Strip().Entries().empty());
        Doc().SetModifiedFlag(false);
        windows->Tree().setFocus();
        c.remove();
        ASSERT_EQ(Doc().FindPartForItem(ball), nullptr);
        EXPECT_EQ(windows->Document().GetOutline().Selected(), 0u);
        EXPECT_EQ(material.Materials()->topLevelItemCount(), 0);
        for (QWidget* control : std::initializer_list<QWidget*>{material.Materials(), material.Strength(),
                                                                material.SaveButton(), material.LoadButton(),
                                                                material.DeleteButton()})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_TRUE(collection.Strip().Entries().empty());
        EXPECT_FALSE(collection.isVisible());
        EXPECT_TRUE(Doc().IsModified());
    }
}

// Ctrl+Z and Alt+Backspace, the window's undo keys, do what 取り消し of the 3D view's menu does.
TEST_F(SceneEditsTest, TheUndoKeysUndoTheLastDrag) {
    LoadCharacter();
    AddBall();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    const scene::CPartObject* ball = Doc().FindPartForItem(windows->Document().GetOutline().Selected());
    ASSERT_NE(ball, nullptr);
    const rm::Matrix start = ball->GetModel()->GetTransform();
    for (const QKeyCombination key : {QKeyCombination(Qt::CTRL, Qt::Key_Z), QKeyCombination(Qt::ALT, Qt::Key_Backspace)}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        DragInView(QPoint(200, 150), QPoint(40, 20));
        ASSERT_FALSE(ball->GetModel()->GetTransform() == start);
        Doc().SetModifiedFlag(false);
        windows->Tree().setFocus();
        QTest::keyClick(&windows->Tree(), key.key(), key.keyboardModifiers());
        const rm::Matrix back = ball->GetModel()->GetTransform();
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col) EXPECT_NEAR(back.m[r][col], start.m[r][col], 1e-4f);
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_TRUE(windows->View().Core().GetUndoList().Empty());
    }
    // With nothing left to undo the keys change nothing.
    Doc().SetModifiedFlag(false);
    QTest::keyClick(&windows->Tree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Doc().IsModified());
}

// Run on screens of several sizes (the offscreen platform's configuration): where the
// screen has room, every tab shows its panel whole, the colour tab's palette buttons
// included; on a smaller one the window still fits the screen and the panels scroll.
TEST_F(SceneEditsTest, TheWindowOpensHighEnoughForEveryPanelWhereTheScreenHasRoom) {
    LoadCharacter();
    Select(Item("頭"));
    const QRect screen = frame->screen()->availableGeometry();
    EXPECT_LE(frame->height(), screen.height());
    CPanelHost& host = *View().PanelHost();
    int tallest = 0;
    for (int tab : {CMainView::kTabMaterial, CMainView::kTabLight, CMainView::kTabOptions})
        tallest = std::max(tallest, View().Panel(tab)->height());
    const bool room = screen.height() >= 1000;
    SCOPED_TRACE(::testing::Message() << "screen " << screen.width() << "x" << screen.height() << ", frame "
                                      << frame->width() << "x" << frame->height() << ", host " << host.height()
                                      << ", tallest panel " << tallest);
    EXPECT_EQ(host.height() >= tallest, room);
    for (int tab : {CMainView::kTabCollection, CMainView::kTabMaterial, CMainView::kTabLight, CMainView::kTabOptions}) {
        SCOPED_TRACE(tab);
        View().Tabs()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        QWidget* page = View().Panel(tab);
        ASSERT_TRUE(page->isVisible());
        if (!room) continue;
        EXPECT_FALSE(host.findChild<QScrollBar*>(QStringLiteral("panelScrollBar"))->isEnabled());
        EXPECT_GE(host.height(), page->geometry().bottom() + 1);
    }
    if (room) {
        // The palette's buttons, the lowest controls of the colour tab, lie inside the host.
        QWidget* lowest = windows->MaterialPanel().DeleteButton();
        EXPECT_LE(lowest->mapTo(&host, QPoint(0, lowest->height())).y(), host.height());
    }
}

}  // namespace
}  // namespace corvina::gui
