/*
 * Ten cases state what any ITreePort must do. RunTreeContract runs them against a new tree from
 * the caller's factory for each case, so every implementation meets the same rows. Items are
 * TreeItem handles, with 0 meaning none; ChildTexts compares a whole sibling list at once.
 */
#include "support/tree_contract.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace corvina::ui::testing {
namespace {

// Texts of the direct children of parent, in sibling order, ending at handle 0.
std::vector<std::string> ChildTexts(const ITreePort& t, TreeItem parent) {
    std::vector<std::string> out;
    for (TreeItem i = t.GetChildItem(parent); i != 0; i = t.GetNextSiblingItem(i)) out.push_back(t.GetItemText(i));
    return out;
}

// Inserts at the default place, last, first and after a give first, a, b, c. GetRootItem answers
// with the first top-level item, and GetItemImage reports the two image indexes passed to
// InsertItem.
void InsertsInOrderAndPlaces(ITreePort& t) {
    const TreeItem a = t.InsertItem("a", 1, 2, kTreeRoot);
    const TreeItem c = t.InsertItem("c", 0, 0, kTreeRoot, kTreeLast);
    const TreeItem first = t.InsertItem("first", 0, 0, kTreeRoot, kTreeFirst);
    const TreeItem b = t.InsertItem("b", 0, 0, kTreeRoot, a);
    ASSERT_TRUE(a && b && c && first);
    EXPECT_EQ(ChildTexts(t, kTreeRoot), (std::vector<std::string>{"first", "a", "b", "c"}));
    EXPECT_EQ(t.GetRootItem(), first);
    EXPECT_EQ(t.GetPrevSiblingItem(b), a);
    EXPECT_EQ(t.GetNextSiblingItem(c), 0u);
    EXPECT_EQ(t.GetPrevSiblingItem(first), 0u);
    EXPECT_EQ(t.GetParentItem(a), kTreeRoot);
    int image = -1, selected = -1;
    ASSERT_TRUE(t.GetItemImage(a, &image, &selected));
    EXPECT_EQ(image, 1);
    EXPECT_EQ(selected, 2);
}

// Neither a parent that is no item nor an after-handle from another level may insert anything;
// both calls return 0, and the top level keeps only a.
void RefusesBadParentOrPlace(ITreePort& t) {
    const TreeItem a = t.InsertItem("a", 0, 0, kTreeRoot);
    const TreeItem child = t.InsertItem("child", 0, 0, a);
    // A parent that is no item, and an `after` that is not a child of the parent.
    EXPECT_EQ(t.InsertItem("x", 0, 0, 0xDEAD), 0u);
    EXPECT_EQ(t.InsertItem("x", 0, 0, kTreeRoot, child), 0u);
    EXPECT_EQ(ChildTexts(t, kTreeRoot), (std::vector<std::string>{"a"}));
}

// A fresh item has data 0, no check and no children, and is not expanded; inserting it selects
// nothing.
void NewItemsStartClear(ITreePort& t) {
    const TreeItem a = t.InsertItem("a", 0, 0, kTreeRoot);
    EXPECT_FALSE(t.GetCheck(a));
    EXPECT_EQ(t.GetItemData(a), 0u);
    EXPECT_FALSE(t.IsExpanded(a));
    EXPECT_FALSE(t.ItemHasChildren(a));
    EXPECT_EQ(t.GetSelectedItem(), 0u);
}

// The data word must keep its all-ones value, and the images 6 and 7 are checked as 6 * 10 + 7 =
// 67.
void KeepsTextCheckDataAndImages(ITreePort& t) {
    const TreeItem a = t.InsertItem("a", 0, 0, kTreeRoot);
    EXPECT_TRUE(t.SetItemText(a, "\x8f\x88\x97\x9d\x92\x86"));  // Shift-JIS bytes come back as given
    EXPECT_EQ(t.GetItemText(a), "\x8f\x88\x97\x9d\x92\x86");
    EXPECT_TRUE(t.SetCheck(a, true));
    EXPECT_TRUE(t.GetCheck(a));
    EXPECT_TRUE(t.SetItemData(a, 0xFFFFFFFFu));
    EXPECT_EQ(t.GetItemData(a), 0xFFFFFFFFu);
    EXPECT_TRUE(t.SetItemImage(a, 6, 7));
    int image = 0, selected = 0;
    EXPECT_TRUE(t.GetItemImage(a, &image, &selected));
    EXPECT_EQ(image * 10 + selected, 67);
}

// Deleting b takes c with it and clears c's selection; deleting a while keep is selected leaves
// keep selected.
void DeleteTakesTheSubtreeAndItsSelection(ITreePort& t) {
    const TreeItem a = t.InsertItem("a", 0, 0, kTreeRoot);
    const TreeItem b = t.InsertItem("b", 0, 0, a);
    const TreeItem c = t.InsertItem("c", 0, 0, b);
    const TreeItem keep = t.InsertItem("keep", 0, 0, kTreeRoot);
    ASSERT_TRUE(t.SelectItem(c));
    EXPECT_TRUE(t.DeleteItem(b));
    EXPECT_EQ(t.GetSelectedItem(), 0u);
    EXPECT_FALSE(t.ItemHasChildren(a));
    EXPECT_EQ(t.GetItemText(c), "");
    EXPECT_FALSE(t.DeleteItem(b));  // already gone
    ASSERT_TRUE(t.SelectItem(keep));
    EXPECT_TRUE(t.DeleteItem(a));
    EXPECT_EQ(t.GetSelectedItem(), keep);  // a selection outside stays
}

// After DeleteItem, every read gives its empty value and every write fails; GetItemImage is given
// null out-pointers, and only its false result is checked.
void StaleHandlesFindNothing(ITreePort& t) {
    const TreeItem a = t.InsertItem("a", 0, 0, kTreeRoot);
    t.SetItemData(a, 5);
    t.DeleteItem(a);
    EXPECT_EQ(t.GetItemText(a), "");
    EXPECT_EQ(t.GetItemData(a), 0u);
    EXPECT_FALSE(t.SetCheck(a, true));
    EXPECT_FALSE(t.GetCheck(a));
    EXPECT_FALSE(t.SetItemText(a, "x"));
    EXPECT_FALSE(t.GetItemImage(a, nullptr, nullptr));
    EXPECT_EQ(t.GetParentItem(a), 0u);
    EXPECT_EQ(t.GetNextSiblingItem(a), 0u);
    EXPECT_FALSE(t.SelectItem(a));
    EXPECT_FALSE(t.EnsureVisible(a));
    EXPECT_FALSE(t.Expand(a, TreeExpand::Expand));
    EXPECT_EQ(t.InsertItem("x", 0, 0, a), 0u);
}

// Sixty handles over three rounds, half deleted at once and the rest by DeleteAllItems, must all
// differ; the smallest one seen must then find none of the new items.
void HandlesAreNeverReused(ITreePort& t) {
    std::set<TreeItem> seen;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i) {
            const TreeItem item = t.InsertItem("x", 0, 0, kTreeRoot);
            ASSERT_NE(item, 0u);
            EXPECT_TRUE(seen.insert(item).second) << "handle " << item << " came back";
            if (i % 2 == 0) t.DeleteItem(item);
        }
        t.DeleteAllItems();
        EXPECT_EQ(t.GetRootItem(), 0u);
    }
    // A handle from before DeleteAllItems finds none of the new items.
    const TreeItem old = *seen.begin();
    t.InsertItem("new", 0, 0, kTreeRoot);
    EXPECT_EQ(t.GetItemText(old), "");
}

// Toggle closes an open item, Collapse on a closed one still reports success, and EnsureVisible on
// c opens both a and b.
void ExpandAndEnsureVisible(ITreePort& t) {
    const TreeItem a = t.InsertItem("a", 0, 0, kTreeRoot);
    const TreeItem b = t.InsertItem("b", 0, 0, a);
    const TreeItem c = t.InsertItem("c", 0, 0, b);
    EXPECT_TRUE(t.Expand(a, TreeExpand::Expand));
    EXPECT_TRUE(t.IsExpanded(a));
    EXPECT_TRUE(t.Expand(a, TreeExpand::Toggle));
    EXPECT_FALSE(t.IsExpanded(a));
    EXPECT_TRUE(t.Expand(a, TreeExpand::Collapse));
    EXPECT_FALSE(t.IsExpanded(a));
    EXPECT_TRUE(t.EnsureVisible(c));
    EXPECT_TRUE(t.IsExpanded(a));
    EXPECT_TRUE(t.IsExpanded(b));
}

void SelectionIsOneItemOrNone(ITreePort& t) {
    const TreeItem a = t.InsertItem("a", 0, 0, kTreeRoot);
    const TreeItem b = t.InsertItem("b", 0, 0, a);
    EXPECT_TRUE(t.SelectItem(b));
    EXPECT_EQ(t.GetSelectedItem(), b);
    EXPECT_TRUE(t.SelectItem(a));
    EXPECT_EQ(t.GetSelectedItem(), a);
    // Selecting handle 0 succeeds and leaves nothing selected.
    EXPECT_TRUE(t.SelectItem(0));
    EXPECT_EQ(t.GetSelectedItem(), 0u);
}

// After DeleteAllItems, both the root query and the children of kTreeRoot must read 0, and the
// selection is gone.
void DeleteAllEmptiesEverything(ITreePort& t) {
    const TreeItem a = t.InsertItem("a", 0, 0, kTreeRoot);
    t.InsertItem("b", 0, 0, a);
    t.SelectItem(a);
    t.DeleteAllItems();
    EXPECT_EQ(t.GetRootItem(), 0u);
    EXPECT_EQ(t.GetChildItem(kTreeRoot), 0u);
    EXPECT_EQ(t.GetSelectedItem(), 0u);
}

}  // namespace

// The table is built on the first call; each row pairs its trace text with its case function.
const std::vector<TreeContractCase>& TreeContractCases() {
    static const std::vector<TreeContractCase> cases = {
        {"inserts in order, first, last and after a sibling", InsertsInOrderAndPlaces},
        {"refuses a parent or place that is no item", RefusesBadParentOrPlace},
        {"new items start unchecked, data 0, collapsed, unselected", NewItemsStartClear},
        {"keeps text bytes, check, data word and images", KeepsTextCheckDataAndImages},
        {"delete takes the subtree and a selection inside it", DeleteTakesTheSubtreeAndItsSelection},
        {"a stale handle finds nothing and changes nothing", StaleHandlesFindNothing},
        {"handles are never reused, not even after DeleteAllItems", HandlesAreNeverReused},
        {"expand, collapse, toggle; ensure-visible opens the ancestors", ExpandAndEnsureVisible},
        {"selection is one item or none", SelectionIsOneItemOrNone},
        {"DeleteAllItems empties tree and selection", DeleteAllEmptiesEverything},
    };
    return cases;
}

// make is called once per case, and the unique_ptr destroys that tree when its pass ends, so no
// state carries over from one row to the next.
void RunTreeContract(const std::function<std::unique_ptr<ITreePort>()>& make) {
    for (const TreeContractCase& c : TreeContractCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ITreePort> tree = make();
        c.run(*tree);
    }
}

}  // namespace corvina::ui::testing
