#include "window_rules/check_marks.h"

namespace corvina::window_rules {

namespace {

void CollectVisible(const ui::ITreePort& tree, ui::TreeItem parent, std::vector<ui::TreeItem>& out) {
    for (ui::TreeItem i = tree.GetChildItem(parent); i != 0; i = tree.GetNextSiblingItem(i)) {
        out.push_back(i);
        if (tree.IsExpanded(i)) CollectVisible(tree, i, out);
    }
}

bool AnyChildChecked(const ui::ITreePort& tree, ui::TreeItem parent) {
    for (ui::TreeItem c = tree.GetChildItem(parent); c != 0; c = tree.GetNextSiblingItem(c))
        if (tree.GetCheck(c)) return true;
    return false;
}

void Propagate(ui::ITreePort& tree, ui::TreeItem item, const SetPartShownFn& setPartShown) {
    const bool checked = tree.GetCheck(item);
    if (tree.ItemHasChildren(item)) {
        for (ui::TreeItem c = tree.GetChildItem(item); c != 0; c = tree.GetNextSiblingItem(c)) {
            tree.SetCheck(c, checked);
            if (setPartShown) setPartShown(c, checked ? 1 : 0);
        }
        return;
    }
    const ui::TreeItem parent = tree.GetParentItem(item);
    if (parent != ui::kTreeRoot) {
        if (checked) tree.SetCheck(parent, true);
        else if (!AnyChildChecked(tree, parent)) tree.SetCheck(parent, false);
    }
    if (setPartShown) setPartShown(item, checked ? 1 : 0);
}

}  // namespace

std::vector<ui::TreeItem> VisibleItems(const ui::ITreePort& tree) {
    std::vector<ui::TreeItem> out;
    CollectVisible(tree, ui::kTreeRoot, out);
    return out;
}

ui::TreeItem PropagateCheckMarks(ui::ITreePort& tree, const SetPartShownFn& setPartShown) {
    ui::TreeItem changed = 0;
    for (ui::TreeItem i : VisibleItems(tree)) {
        if ((tree.GetItemData(i) != 0) != tree.GetCheck(i)) {
            changed = i;
            break;
        }
    }
    if (changed != 0) Propagate(tree, changed, setPartShown);
    RecordCheckMarks(tree);
    return changed;
}

void RecordCheckMarks(ui::ITreePort& tree) {
    for (ui::TreeItem i : VisibleItems(tree)) tree.SetItemData(i, tree.GetCheck(i) ? 1 : 0);
}

}  // namespace corvina::window_rules
