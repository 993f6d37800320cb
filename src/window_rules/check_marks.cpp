/*
 * Keeps the outline's check marks consistent after a click. The code compares each visible item's
 * box with the mark recorded on it and handles the first item that differs. A change on an item
 * with children is passed down to its children; a change on a leaf is passed up to its parent.
 * Parts are shown or hidden through the callback. Afterwards every visible box is recorded, so the
 * next call compares against the boxes as this call left them. Items inside a closed item are
 * neither compared nor recorded.
 */
#include "window_rules/check_marks.h"

namespace corvina::window_rules {

using scene::OutlineId;

namespace {

// Depth-first and pre-order: an item is pushed before its children, and the children of a closed
// item are skipped, which gives display order.
void CollectVisible(const scene::Outline& outline, OutlineId parent, std::vector<OutlineId>& out) {
    for (OutlineId i : outline.Children(parent)) {
        out.push_back(i);
        if (outline.IsExpanded(i)) CollectVisible(outline, i, out);
    }
}

// Looks only at direct children; grandchildren are not checked.
bool AnyChildChecked(const scene::Outline& outline, OutlineId parent) {
    for (OutlineId c : outline.Children(parent))
        if (outline.IsChecked(c)) return true;
    return false;
}

// An item with children passes its state to each direct child and that child's parts, then returns
// without touching its parent or its own parts. A leaf pulls its parent along and then shows or
// hides its own parts.
void Propagate(scene::Outline& outline, OutlineId item, const SetPartShownFn& setPartShown) {
    const bool checked = outline.IsChecked(item);
    if (outline.HasChildren(item)) {
        // A copy: showing a part may not change the items, but the list is not ours to hold.
        const std::vector<OutlineId> children = outline.Children(item);
        for (OutlineId c : children) {
            outline.SetChecked(c, checked);
            if (setPartShown) setPartShown(c, checked ? 1 : 0);
        }
        return;
    }
    const OutlineId parent = outline.Parent(item);
    // A parent is checked by any checked leaf, but cleared only once none of its children is still
    // checked.
    if (parent != scene::kNoItem) {
        if (checked) outline.SetChecked(parent, true);
        else if (!AnyChildChecked(outline, parent)) outline.SetChecked(parent, false);
    }
    if (setPartShown) setPartShown(item, checked ? 1 : 0);
}

}  // namespace

std::vector<OutlineId> VisibleItems(const scene::Outline& outline) {
    std::vector<OutlineId> out;
    CollectVisible(outline, scene::kNoItem, out);
    return out;
}

OutlineId PropagateCheckMarks(scene::Outline& outline, const SetPartShownFn& setPartShown) {
    OutlineId changed = scene::kNoItem;
    // Only the first difference in display order is propagated; any other changed boxes are just
    // recorded below.
    for (OutlineId i : VisibleItems(outline)) {
        if (outline.RecordedCheck(i) != outline.IsChecked(i)) {
            changed = i;
            break;
        }
    }
    if (changed != scene::kNoItem) Propagate(outline, changed, setPartShown);
    // Recording after Propagate also takes in the boxes it just set, so they do not count as
    // clicks next time.
    RecordCheckMarks(outline);
    return changed;
}

void RecordCheckMarks(scene::Outline& outline) {
    for (OutlineId i : VisibleItems(outline)) outline.SetRecordedCheck(i, outline.IsChecked(i));
}

}  // namespace corvina::window_rules
