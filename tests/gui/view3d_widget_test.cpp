// The 3D view's window over the demo character, driven by real mouse events: a drag moves
// the selected prop and stays under the cursor at any pixel ratio, the context menu shows
// the core's enabled and greyed entries, undo puts the prop back, and redraws are merged.
#include <optional>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

#include "gui/parts_tree.h"
#include "gui/view3d_widget.h"
#include "imaging/picture.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "support/demo_scene.h"

namespace corvina::gui {
namespace {

const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

class View3DWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        services::CCommunicator& c = services.emplace(kBase).Comm();
        c.m_nEditOp = view3d::kEditMove;
        c.m_nAxisLock = view3d::kAxisFree;
        corvina::testing::StartDemoScene(c, rmObject.Get(), ports, doc);
        ports.requests.onRequest = [this](const ui::WindowRequest& r) {
            if (r.kind == ui::WindowRequest::Kind::ForgetUndoSnapshots) view.Core().ForgetUndoSnapshots(r.frame);
            if (r.kind == ui::WindowRequest::Kind::ClearUndoList) view.Core().ClearUndoList();
        };
        outline.Select(doc.GetOutline().CharacterItem());
        doc.OpenCollectionFile("STD\\std.OBJ", text::Utf8ToSjis("標準体型"));
        outline.Select(doc.GetOutline().OptionItem());
        doc.OpenCollectionFile("OPTION\\ball.x", text::Utf8ToSjis("ボール"));
        ASSERT_TRUE(ports.messageBox.shown.empty());
        ballItem = outline.FirstChild(doc.GetOutline().OptionItem());
        ASSERT_NE(ballItem, 0u);
        ball = doc.FindPartForItem(ballItem)->GetModel();
        outline.Select(ballItem);

        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QCoreApplication::processEvents();
        ASSERT_TRUE(view.Core().IsInitialised());
    }
    void TearDown() override {
        corvina::testing::EndDemoScene(services, doc);
    }
    // Where the ball's origin is on the screen, in the widget's logical pixels.
    QPointF BallOnScreen() {
        rm::Vector4 s;
        EXPECT_TRUE(view.Core().GetMainViewport()->Transform(&s, ball->GetPosition(nullptr)));
        const qreal ratio = view.devicePixelRatioF();
        return {s.x / s.w / ratio, s.y / s.w / ratio};
    }
    // The context menu of a right click at p: its entries by command, enabled or not, and
    // the entry `choose` (0: none) picked.
    std::map<int, bool> RightClick(QPoint p, int choose = 0) {
        std::map<int, bool> entries;
        view.runMenu = [&](QMenu& menu, const QPoint&) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* a : menu.actions()) {
                if (a->isSeparator()) continue;
                entries[a->data().toInt()] = a->isEnabled();
                if (a->data().toInt() == choose) chosen = a;
            }
            return chosen;
        };
        QTest::mouseClick(&view, Qt::RightButton, {}, p);
        return entries;
    }

    std::optional<corvina::testing::DemoServices> services;
    ui::MemoryPorts ports;
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    scene::CMainDoc doc;
    scene::Outline& outline = doc.GetOutline();
    CPartsTree tree{outline};  // the window's own tree showing the outline the view reads
    C3DViewWidget view;
    scene::OutlineId ballItem = 0;
    rm::Frame* ball = nullptr;
};

TEST_F(View3DWidgetTest, PictureAndMouseAreInDevicePixels) {
    const qreal ratio = view.devicePixelRatioF();
    const view3d::ViewSize size = view.DeviceSize();
    EXPECT_EQ(size.width, std::lround(400 * ratio));
    EXPECT_EQ(size.height, std::lround(300 * ratio));
    view.RedrawNow();
    ASSERT_NE(view.Core().Picture(), nullptr);
    EXPECT_EQ(view.Core().Picture()->Width(), size.width);
    EXPECT_EQ(view.Core().Picture()->Height(), size.height);
    EXPECT_EQ(view.ToDevice(QPointF(10.5, 20)), (view3d::MousePoint{int(std::floor(10.5 * ratio)), int(20 * ratio)}));
    // The figure is drawn: the picture is not all background grey.
    const dd::Surface& picture = *view.Core().Picture();
    int figure = 0;
    for (int y = 0; y < picture.Height(); y += 4)
        for (int x = 0; x < picture.Width(); x += 4) figure += (picture.GetRgb(x, y) & 0xFFFFFF) != 0x606060;
    EXPECT_GT(figure, 50);
}

TEST_F(View3DWidgetTest, ADragMovesThePropUnderTheCursorAndUndoPutsItBack) {
    QSignalSpy edited(&view, &C3DViewWidget::SceneEdited);
    const rm::Vector before = ball->GetPosition(nullptr);
    const QPointF start = BallOnScreen();
    const QPoint press(200, 150);
    QTest::mousePress(&view, Qt::LeftButton, {}, press);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(&view, press + QPoint(10 * i, 5 * i));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, press + QPoint(40, 20));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(view.Core().GetUndoList().Size(), 1u);
    // The prop went as far as the cursor did, in logical pixels, whatever the pixel ratio.
    const QPointF moved = BallOnScreen() - start;
    EXPECT_NEAR(moved.x(), 40, 1.5);
    EXPECT_NEAR(moved.y(), 20, 1.5);

    // A click without a move edits nothing; on the background it takes the selection away.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(view.Core().GetUndoList().Size(), 1u);
    EXPECT_EQ(outline.Selected(), scene::kNoItem);
    outline.Select(ballItem);

    const std::map<int, bool> menu = RightClick(QPoint(50, 50), view3d::kCmdUndo);
    EXPECT_TRUE(menu.at(view3d::kCmdUndo));
    EXPECT_TRUE(menu.at(view3d::kCmdDelete));  // the prop was added: it may go
    EXPECT_EQ(edited.count(), 2);
    EXPECT_TRUE(view.Core().GetUndoList().Empty());
    const rm::Vector after = ball->GetPosition(nullptr);
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);
    EXPECT_NEAR(after.z, before.z, 1e-4);
}

TEST_F(View3DWidgetTest, ContextMenuGreysWhatCannotBeDone) {
    struct Case {
        const char* what;
        scene::OutlineId item;
        bool deleteEnabled;
    };
    const Case cases[] = {
        {"nothing selected", 0, false},
        {"the character", doc.GetOutline().CharacterItem(), false},
        {"an added prop", ballItem, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        outline.Select(c.item);
        const std::map<int, bool> menu = RightClick(QPoint(30, 30));
        EXPECT_FALSE(menu.at(view3d::kCmdUndo));  // nothing to undo yet
        EXPECT_EQ(menu.at(view3d::kCmdDelete), c.deleteEnabled);
        EXPECT_TRUE(menu.at(view3d::kCmdCentre));
        EXPECT_TRUE(menu.at(view3d::kCmdPlaneMove) && menu.at(view3d::kCmdZMove) && menu.at(view3d::kCmdRotate));
    }
    // A greyed entry does nothing even when it is handed back.
    QSignalSpy edited(&view, &C3DViewWidget::SceneEdited);
    RightClick(QPoint(30, 30), view3d::kCmdUndo);
    EXPECT_EQ(edited.count(), 0);
    // The menu's edit commands set the operation the next drag uses.
    RightClick(QPoint(30, 30), view3d::kCmdRotate);
    EXPECT_EQ(services::GetCommunicator().m_nEditOp, view3d::kEditRotate);
}

TEST_F(View3DWidgetTest, EscDuringADragPutsThePropBackWithoutAnEdit) {
    QSignalSpy edited(&view, &C3DViewWidget::SceneEdited);
    const rm::Matrix before = ball->GetTransform();
    const QPoint press(30, 30);
    QTest::mousePress(&view, Qt::LeftButton, {}, press);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(&view, press + QPoint(10 * i, 5 * i));
    EXPECT_NE(ball->GetTransform(), before);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(ball->GetTransform(), before);
    QTest::mouseMove(&view, press + QPoint(60, 30));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, press + QPoint(60, 30));
    EXPECT_EQ(ball->GetTransform(), before);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_TRUE(view.Core().GetUndoList().Empty());
    EXPECT_EQ(outline.Selected(), ballItem);
}

TEST_F(View3DWidgetTest, AJointDragShowsTheJointsTurnInTheStatusTextUntilItEnds) {
    QSignalSpy status(&view, &C3DViewWidget::StatusText);
    outline.Select(doc.FindItemByLabel(text::Utf8ToSjis("左前腕")));
    const QPoint press(20, 20);  // off the figure: the selected forearm turns
    QTest::mousePress(&view, Qt::LeftButton, Qt::ControlModifier, press);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(&view, press + QPoint(10 * i, 5 * i));
    ASSERT_GE(status.count(), 1);
    const QString shown = status.last().at(0).toString();
    EXPECT_TRUE(shown.contains("X") && shown.contains("Y") && shown.contains("Z")) << shown.toStdString();
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::ControlModifier, press + QPoint(40, 20));
    EXPECT_TRUE(status.last().at(0).toString().isEmpty());
}

TEST_F(View3DWidgetTest, MouseMovesOfADragAreRenderedOncePerPaint) {
    services::GetCommunicator().WriteSettingInt("view", "s_mode", 1);
    QCoreApplication::processEvents();
    const uint64_t before = view.RenderCount();
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 150));
    for (int i = 1; i <= 20; ++i) QTest::mouseMove(&view, QPoint(200 + i, 150));
    // Twenty moves have asked for twenty redraws; one paint serves them all.
    QCoreApplication::processEvents();
    view.repaint();
    EXPECT_LE(view.RenderCount() - before, 2u);
    EXPECT_NE(view.Core().GetProxyFrame(), nullptr);  // outline boxes while dragging
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(220, 150));
    EXPECT_EQ(view.Core().GetProxyFrame(), nullptr);
}

}  // namespace
}  // namespace corvina::gui
