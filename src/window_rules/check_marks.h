#pragma once
// The parts tree's check marks and the parts they show. A click in the tree only toggles a
// box; the main view later looks for the one item whose box differs from the mark it kept
// in the item's data word, spreads that change to the children or the parent, and tells the
// document which parts to show.
#include <functional>
#include <vector>

#include "platform/ui/ports.h"

namespace corvina::window_rules {

// Shows (1) or hides (0) the parts of an item: the document's SetPartShown.
using SetPartShownFn = std::function<void(ui::TreeItem item, int shown)>;

// The items of the tree that are not inside a collapsed item, in display order.
std::vector<ui::TreeItem> VisibleItems(const ui::ITreePort& tree);

// Handles the first visible item whose box differs from its data word (one per call) and
// then stores every visible item's box in its data word. Returns the handled item, or 0.
ui::TreeItem PropagateCheckMarks(ui::ITreePort& tree, const SetPartShownFn& setPartShown);

// Stores every visible item's box in its data word, changing nothing else.
void RecordCheckMarks(ui::ITreePort& tree);

}  // namespace corvina::window_rules
