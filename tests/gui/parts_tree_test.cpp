// The window's parts tree: the check-mark rules on it, and what the user's clicks and keys
// raise, through real mouse and key events.
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "gui/parts_tree.h"
#include "support/check_mark_cases.h"
#include "support/tree_contract.h"

using corvina::gui::CPartsTree;
namespace ui = corvina::ui;

TEST(PartsTree, KeepsTheTreeContract) {
    corvina::ui::testing::RunTreeContract([] { return std::make_unique<CPartsTree>(); });
}

TEST(PartsTree, CheckMarkRules) {
    corvina::testing::RunCheckMarkCases([] { return std::make_unique<CPartsTree>(); });
}

class PartsTreeEvents : public ::testing::Test {
protected:
    void SetUp() override {
        tree.resize(240, 300);
        body = tree.InsertItem("body", 0, 0, ui::kTreeRoot);
        arm = tree.InsertItem("arm", 0, 0, body);
        hat = tree.InsertItem("hat", 0, 0, ui::kTreeRoot);
        tree.Expand(body, ui::TreeExpand::Expand);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
    QPoint Centre(ui::TreeItem item) { return tree.visualItemRect(tree.ItemOf(item)).center(); }
    QPoint CheckBox(ui::TreeItem item) {
        // The check box sits at the left of the item's text area, before the icon and text.
        const QRect r = tree.visualItemRect(tree.ItemOf(item));
        return QPoint(r.left() + 8, r.center().y());
    }

    CPartsTree tree;
    ui::TreeItem body = 0, arm = 0, hat = 0;
};

TEST_F(PartsTreeEvents, UserSelectionIsSignalledCoresIsNot) {
    QSignalSpy selected(&tree, &CPartsTree::SelectionChangedTo);
    QSignalSpy clicked(&tree, &CPartsTree::Clicked);
    ASSERT_TRUE(tree.SelectItem(arm));
    EXPECT_EQ(tree.GetSelectedItem(), arm);
    EXPECT_EQ(selected.count(), 0);

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, Centre(hat));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<ui::TreeItem>(), hat);
    EXPECT_EQ(tree.GetSelectedItem(), hat);
    EXPECT_EQ(clicked.count(), 1);

    ASSERT_TRUE(tree.SelectItem(0));
    EXPECT_EQ(tree.GetSelectedItem(), 0u);
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(PartsTreeEvents, ClickOnCheckBoxTogglesItAndLeavesTheMarkForLater) {
    tree.SetCheck(hat, true);
    corvina::window_rules::RecordCheckMarks(tree);
    QSignalSpy clicked(&tree, &CPartsTree::Clicked);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CheckBox(hat));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(tree.GetCheck(hat));
    EXPECT_EQ(tree.GetItemData(hat), 1u);  // the view compares box and mark when its message comes
    std::vector<ui::TreeItem> told;
    EXPECT_EQ(corvina::window_rules::PropagateCheckMarks(tree, [&](ui::TreeItem i, int) { told.push_back(i); }), hat);
    EXPECT_EQ(told, std::vector<ui::TreeItem>{hat});
}

TEST_F(PartsTreeEvents, DeleteKeyIsSignalledAndDeletingTheSelectionLeavesNoneSelected) {
    QSignalSpy deleted(&tree, &CPartsTree::DeletePressed);
    QSignalSpy selected(&tree, &CPartsTree::SelectionChangedTo);
    tree.setFocus();
    tree.SelectItem(arm);
    QTest::keyClick(&tree, Qt::Key_Delete);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(tree.DeleteItem(body));
    EXPECT_EQ(tree.GetSelectedItem(), 0u);
    EXPECT_EQ(tree.ItemOf(arm), nullptr);
    EXPECT_EQ(selected.count(), 0);
    // Handles are never reused: a new item does not answer to the old handle.
    const ui::TreeItem again = tree.InsertItem("body", 0, 0, ui::kTreeRoot);
    EXPECT_NE(again, body);
    EXPECT_EQ(tree.GetItemText(body), "");
}

TEST_F(PartsTreeEvents, JapaneseTextsCrossAsShiftJis) {
    const std::string chara = "\x83\x4c\x83\x83\x83\x89\x83\x4e\x83\x5e";  // "キャラクタ"
    const ui::TreeItem item = tree.InsertItem(chara, 6, 6, ui::kTreeRoot);
    EXPECT_EQ(tree.ItemOf(item)->text(0), QString::fromUtf8("キャラクタ"));
    EXPECT_EQ(tree.GetItemText(item), chara);
}
