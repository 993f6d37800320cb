#pragma once
// How the panel host scrolls its page: the page is shown at the host's width less a strip
// for the host's own scroll bar and moved up and down by changing its top edge. The rules
// follow the system scroll bar's: a range 0..H with a page of V stops at H − V + 1.
namespace corvina::window_rules {

inline constexpr int kPanelScrollBarWidth = 14;
// The page is this much narrower than the host, which leaves room for the scroll bar.
inline constexpr int kPanelPageMargin = 15;
inline constexpr int kPanelLineStep = 16;

enum class PanelScrollAction { LineUp, LineDown, PageUp, PageDown, ThumbTrack, ThumbPosition, Top, Bottom, EndScroll };

// The scroll bar for a page of pageHeight shown in a host of hostHeight: disabled for a
// page lower than the host; otherwise 0..pageHeight with a page of hostHeight, at 0.
struct PanelScrollBar {
    bool enabled = false;
    int minimum = 0;
    int maximum = 0;  // the range's end as the system keeps it (the page's height)
    int page = 0;
    int position = 0;
    // The largest position the thumb can reach: maximum − page + 1, never below 0.
    int LargestPosition() const;
    friend bool operator==(const PanelScrollBar&, const PanelScrollBar&) = default;
};

PanelScrollBar ScrollBarForPage(int pageHeight, int hostHeight);

// The page's new top edge (0 or negative) after an action; thumb is the thumb's position
// for ThumbTrack. Actions that do not scroll leave the top where it is.
int ScrolledTop(PanelScrollAction action, int top, int pageHeight, int hostHeight, int thumb);

}  // namespace corvina::window_rules
