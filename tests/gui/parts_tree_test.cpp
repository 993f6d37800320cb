// The window's parts tree: a model and view over the document's outline. The outline's
// rules and the check-mark rules run with the tree showing the outline (a model checker
// watching every change), then what the user's clicks and keys do, through real mouse and
// key events.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "gui/parts_tree.h"
#include "gui/text_seam.h"
#include "support/check_mark_cases.h"
#include "support/outline_contract.h"

using corvina::gui::CPartsModel;
using corvina::gui::CPartsTree;
namespace scene = corvina::scene;
using scene::OutlineId;

namespace {

// The model's rows, depth first, as "id:label[x]" (x: checked), the id from Qt::UserRole;
// and the same read from the outline (the tests run in Japanese, where every label shows
// as its bytes read).
std::vector<std::string> ModelRows(const CPartsModel& model, const QModelIndex& parent = {}) {
    std::vector<std::string> rows;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex at = model.index(r, 0, parent);
        rows.push_back(std::to_string(at.data(CPartsModel::kIdRole).toUInt()) + ":" + at.data().toString().toStdString() +
                       (at.data(Qt::CheckStateRole).toInt() == Qt::Checked ? "[x]" : "[ ]"));
        for (const std::string& below : ModelRows(model, at)) rows.push_back(below);
    }
    return rows;
}

std::vector<std::string> OutlineRows(const scene::Outline& outline) {
    std::vector<std::string> rows;
    for (OutlineId item : outline.AllItems())
        rows.push_back(std::to_string(item) + ":" + corvina::gui::FromSjis(outline.Label(item)).toStdString() +
                       (outline.IsChecked(item) ? "[x]" : "[ ]"));
    return rows;
}

// A tree showing the outline, with Qt's model checker on its model; when the case is over,
// the model must still show exactly the outline, and the view its selection.
std::shared_ptr<void> ShowInTree(scene::Outline& outline) {
    struct Shown {
        scene::Outline& outline;
        CPartsTree tree;
        QAbstractItemModelTester tester;
        explicit Shown(scene::Outline& o)
            : outline(o), tree(o), tester(&tree.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal) {}
        ~Shown() {
            EXPECT_EQ(ModelRows(tree.Model()), OutlineRows(outline));
            const QModelIndexList selected = tree.selectionModel()->selectedIndexes();
            EXPECT_EQ(selected.isEmpty() ? scene::kNoItem : tree.Model().IdOf(selected.front()), outline.Selected());
            for (OutlineId item : outline.AllItems())
                if (outline.HasChildren(item)) EXPECT_EQ(tree.isExpanded(tree.IndexOf(item)), outline.IsExpanded(item));
        }
    };
    return std::make_shared<Shown>(outline);
}

}  // namespace

TEST(PartsTree, ShowsTheOutlineThroughEveryRule) { scene::testing::RunOutlineContract(ShowInTree); }

TEST(PartsTree, CheckMarkRulesWithTheTreeShowingThem) { corvina::testing::RunCheckMarkCases(ShowInTree); }

class PartsTreeEvents : public ::testing::Test {
protected:
    void SetUp() override {
        tree.resize(240, 300);
        body = outline.Insert("body", 0, 0, scene::kNoItem);
        arm = outline.Insert("arm", 0, 0, body);
        hat = outline.Insert("hat", 0, 0, scene::kNoItem);
        outline.Expand(body, scene::Expansion::Expand);
        tree.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }
    QPoint Centre(OutlineId item) { return tree.visualRect(tree.IndexOf(item)).center(); }
    QPoint CheckBox(OutlineId item) {
        // The check box sits at the left of the item's text area, before the icon and text.
        const QRect r = tree.visualRect(tree.IndexOf(item));
        return QPoint(r.left() + 8, r.center().y());
    }
    OutlineId ShownSelection() const {
        const QModelIndexList selected = tree.selectionModel()->selectedIndexes();
        return selected.isEmpty() ? scene::kNoItem : tree.Model().IdOf(selected.front());
    }

    scene::Outline outline;
    CPartsTree tree{outline};
    OutlineId body = 0, arm = 0, hat = 0;
};

TEST_F(PartsTreeEvents, UserSelectionIsSignalledTheOutlinesIsShownOnly) {
    QSignalSpy selected(&tree, &CPartsTree::SelectionChangedTo);
    QSignalSpy clicked(&tree, &CPartsTree::Clicked);
    ASSERT_TRUE(outline.Select(arm));
    EXPECT_EQ(ShownSelection(), arm);
    EXPECT_EQ(selected.count(), 0);

    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, Centre(hat));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<OutlineId>(), hat);
    EXPECT_EQ(ShownSelection(), hat);
    // The outline's selection is the document's to change, once it hears of the click.
    EXPECT_EQ(outline.Selected(), arm);
    EXPECT_EQ(clicked.count(), 1);

    ASSERT_TRUE(outline.Select(scene::kNoItem));
    EXPECT_EQ(ShownSelection(), scene::kNoItem);
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(PartsTreeEvents, ClickOnCheckBoxTogglesTheOutlinesBoxAndLeavesTheMarkForLater) {
    outline.SetChecked(hat, true);
    corvina::window_rules::RecordCheckMarks(outline);
    QSignalSpy clicked(&tree, &CPartsTree::Clicked);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CheckBox(hat));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(outline.IsChecked(hat));
    EXPECT_TRUE(outline.RecordedCheck(hat));  // the main view compares box and mark when told
    std::vector<OutlineId> told;
    EXPECT_EQ(corvina::window_rules::PropagateCheckMarks(outline, [&](OutlineId i, int) { told.push_back(i); }), hat);
    EXPECT_EQ(told, std::vector<OutlineId>{hat});
}

TEST_F(PartsTreeEvents, DeleteKeyIsSignalledAndRemovingTheSelectionLeavesNoneSelected) {
    QSignalSpy deleted(&tree, &CPartsTree::DeletePressed);
    QSignalSpy selected(&tree, &CPartsTree::SelectionChangedTo);
    tree.setFocus();
    outline.Select(arm);
    QTest::keyClick(&tree, Qt::Key_Delete);
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_TRUE(outline.Contains(arm));  // the key only tells; the document removes
    // Qt would select a neighbour of a removed current row; the tree leaves none selected.
    EXPECT_TRUE(outline.Remove(body));
    EXPECT_EQ(ShownSelection(), scene::kNoItem);
    EXPECT_FALSE(tree.IndexOf(arm).isValid());
    EXPECT_EQ(selected.count(), 0);
    // Ids are never reused: a new item does not answer to the old id.
    const OutlineId again = outline.Insert("body", 0, 0, scene::kNoItem);
    EXPECT_NE(again, body);
    EXPECT_FALSE(tree.IndexOf(body).isValid());
}

TEST_F(PartsTreeEvents, ExpansionFollowsTheOutlineAndTheUsersIsTheOutlines) {
    EXPECT_TRUE(tree.isExpanded(tree.IndexOf(body)));
    outline.Expand(body, scene::Expansion::Collapse);
    EXPECT_FALSE(tree.isExpanded(tree.IndexOf(body)));
    // The user opens it with the keyboard.
    tree.setFocus();
    tree.setCurrentIndex(tree.IndexOf(body));
    QTest::keyClick(&tree, Qt::Key_Right);
    EXPECT_TRUE(outline.IsExpanded(body));
    // Items added under an open item show; rebuilt from nothing, the outline's openness comes back.
    const OutlineId glove = outline.Insert("glove", 0, 0, arm);
    outline.EnsureVisible(glove);
    EXPECT_TRUE(tree.isExpanded(tree.IndexOf(arm)));
    EXPECT_TRUE(tree.visualRect(tree.IndexOf(glove)).isValid());
    outline.Clear();
    const OutlineId group = outline.Insert("group", 0, 0, scene::kNoItem);
    outline.Insert("member", 0, 0, group);
    outline.Expand(group, scene::Expansion::Expand);
    EXPECT_TRUE(tree.isExpanded(tree.IndexOf(group)));
}

TEST_F(PartsTreeEvents, IconsLabelsAndRowHeight) {
    std::vector<int> asked;
    tree.Model().SetIconSource([&](int index) {
        asked.push_back(index);
        return QIcon();
    });
    outline.SetImage(hat, 10, 11);
    outline.Select(hat);
    asked.clear();
    tree.IndexOf(hat).data(Qt::DecorationRole);
    tree.IndexOf(arm).data(Qt::DecorationRole);
    EXPECT_EQ(asked, (std::vector<int>{11, 0}));  // the selected item shows its selected image
    for (OutlineId item : {body, arm, hat}) EXPECT_GE(tree.visualRect(tree.IndexOf(item)).height(), 16);

    const std::string chara = "\x83\x4c\x83\x83\x83\x89\x83\x4e\x83\x5e";  // "キャラクタ"
    const OutlineId item = outline.Insert(chara, 6, 6, scene::kNoItem);
    EXPECT_EQ(tree.IndexOf(item).data().toString(), QString::fromUtf8("キャラクタ"));
    EXPECT_EQ(outline.Label(item), chara);  // the bytes stay as core gave them
}
