// The panel host on real widgets: where it puts a page, how its own scroll bar moves it,
// and that Enter and Escape do not close a page that is a dialog.
#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "gui/panel_host.h"

namespace corvina::gui {
namespace {

class PanelHostTest : public ::testing::Test {
protected:
    // The host is 400 high, so the 600-high page has to scroll and the 300-high page does not.
    void SetUp() override {
        top.resize(300, 500);
        host = new CPanelHost(&top);
        host->setGeometry(0, 0, 200, 400);
        tall = new QWidget;
        tall->resize(50, 600);
        shortPage = new QWidget;
        shortPage->resize(50, 300);
        host->AddPage(tall);
        host->AddPage(shortPage);
        top.show();
    }
    // Triggers a scroll bar action as an arrow or trough click would.
    void Act(QAbstractSlider::SliderAction action) { host->ScrollBar()->triggerAction(action); }

    QWidget top;
    CPanelHost* host = nullptr;
    QWidget* tall = nullptr;
    QWidget* shortPage = nullptr;
};

TEST_F(PanelHostTest, PageIsPlacedBesideTheScrollBar) {
    host->ShowPage(tall);
    // The page is 185 wide, the bar spans x 186 to 199, and the pixel at x 185 between them is
    // left as a gap.
    EXPECT_EQ(tall->geometry(), QRect(0, 0, 185, 600));
    EXPECT_TRUE(tall->isVisible());
    EXPECT_FALSE(shortPage->isVisible());
    EXPECT_EQ(host->ScrollBar()->geometry(), QRect(186, 0, 14, 400));
    EXPECT_TRUE(host->ScrollBar()->isEnabled());
}

TEST_F(PanelHostTest, ScrollBarMovesThePage) {
    host->ShowPage(tall);
    QScrollBar* bar = host->ScrollBar();
    // Each single step moves 16 pixels, so four steps give 64; the page's y is always the negative
    // of the bar's value.
    for (int i = 0; i < 4; ++i) Act(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(tall->y(), -64);
    EXPECT_EQ(bar->value(), 64);
    Act(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(tall->y(), -201);
    EXPECT_EQ(bar->value(), 201);
    Act(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(tall->y(), -185);
    // With tracking on, moving the slider position changes the value at once.
    bar->setSliderPosition(30);  // dragging the thumb
    EXPECT_EQ(tall->y(), -30);
    EXPECT_EQ(tall->geometry().size(), QSize(185, 600));
}

TEST_F(PanelHostTest, ShortPageDisablesTheBarAndStays) {
    host->ShowPage(shortPage);
    // A page shorter than the host leaves nothing to scroll, so the bar is disabled and actions
    // leave the page at 0.
    EXPECT_FALSE(host->ScrollBar()->isEnabled());
    Act(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(shortPage->y(), 0);
}

TEST_F(PanelHostTest, ShowingAgainAndResizingReturnToTheTop) {
    host->ShowPage(tall);
    Act(QAbstractSlider::SliderPageStepAdd);
    host->ShowPage(tall);
    EXPECT_TRUE(tall->isVisible());
    EXPECT_EQ(tall->y(), 0);
    EXPECT_EQ(host->ScrollBar()->value(), 0);

    Act(QAbstractSlider::SliderPageStepAdd);
    // A resize lays the page out again at the new width less the bar and gap (240 − 15 = 225), and
    // scrolls back to the top.
    host->resize(240, 400);
    EXPECT_EQ(tall->geometry(), QRect(0, 0, 225, 600));
    EXPECT_EQ(host->ScrollBar()->value(), 0);
}

TEST_F(PanelHostTest, EnterAndEscapeLeaveADialogPageOpen) {
    auto* dialog = new QDialog;
    // The dialog is embedded as a plain widget; Escape would normally reject it and Enter would
    // trigger its default button, either of which would hide it and set a result.
    dialog->setWindowFlags(Qt::Widget);
    dialog->resize(50, 200);
    auto* edit = new QLineEdit(dialog);
    host->AddPage(dialog);
    host->ShowPage(dialog);
    edit->setFocus();
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(edit, key);
        QTest::keyClick(dialog, key);
        EXPECT_TRUE(dialog->isVisible()) << key;
        EXPECT_EQ(dialog->result(), 0);
    }
}

}  // namespace
}  // namespace corvina::gui
