#pragma once
// The outline's check marks and the parts they show. A click in the parts tree only toggles
// a box; the main view later looks for the one item whose box differs from the mark it
// recorded on the item, spreads that change to the children or the parent, and tells the
// document which parts to show.
#include <functional>
#include <vector>

#include "scene/outline.h"

namespace corvina::window_rules {

// Shows (1) or hides (0) the parts of an item: the document's SetPartShown.
using SetPartShownFn = std::function<void(scene::OutlineId item, int shown)>;

// The items of the outline that are not inside a closed item, in display order.
std::vector<scene::OutlineId> VisibleItems(const scene::Outline& outline);

// Handles the first visible item whose box differs from its recorded mark (one per call)
// and then records every visible item's box. Returns the handled item, or kNoItem.
scene::OutlineId PropagateCheckMarks(scene::Outline& outline, const SetPartShownFn& setPartShown);

// Records every visible item's box, changing nothing else.
void RecordCheckMarks(scene::Outline& outline);

}  // namespace corvina::window_rules
