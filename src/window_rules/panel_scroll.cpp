/*
 * Computes the panel host's scroll bar and the page's top edge after a scroll action. The top is 0
 * or negative, measuring how far the page has moved up.
 */
#include "window_rules/panel_scroll.h"

#include <algorithm>

namespace corvina::window_rules {

// For example, maximum 1000 and page 300 give 701. When the page exceeds the range, the result
// falls back to minimum.
int PanelScrollBar::LargestPosition() const { return std::max(minimum, maximum - page + 1); }

PanelScrollBar ScrollBarForPage(int pageHeight, int hostHeight) {
    PanelScrollBar bar;
    // A page exactly as tall as the host still gets an enabled bar; only a shorter one gets the
    // default disabled bar.
    if (pageHeight < hostHeight) return bar;
    bar.enabled = true;
    bar.maximum = pageHeight;
    bar.page = hostHeight;
    return bar;
}

int ScrolledTop(PanelScrollAction action, int top, int pageHeight, int hostHeight, int thumb) {
    int next = top;
    switch (action) {
    // Upward moves are capped at 0 here; downward moves are bounded by the clamp below.
    case PanelScrollAction::LineUp: next = std::min(top + kPanelLineStep, 0); break;
    case PanelScrollAction::LineDown: next = top - kPanelLineStep; break;
    case PanelScrollAction::PageUp: next = std::min(top + hostHeight, 0); break;
    case PanelScrollAction::PageDown: next = top - hostHeight; break;
    // The thumb position is the distance scrolled, so the top is its negative.
    case PanelScrollAction::ThumbTrack: next = -thumb; break;
    // ThumbPosition, Top, Bottom and EndScroll return the top unchanged.
    default: return top;
    }
    // Downwards the page stops where the thumb does; a page lower than the host never moves.
    const int lowest = -std::max(0, pageHeight - hostHeight + 1);
    return std::clamp(next, lowest, 0);
}

}  // namespace corvina::window_rules
