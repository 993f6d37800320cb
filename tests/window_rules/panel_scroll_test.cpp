// The panel host's scrolling: the bar a page gets and where each action puts the page.
#include <gtest/gtest.h>

#include "window_rules/panel_scroll.h"

namespace corvina::window_rules {
namespace {

using A = PanelScrollAction;

TEST(PanelScroll, BarForPage) {
    struct Case {
        int page, host;
        PanelScrollBar bar;
    };
    const Case cases[] = {
        {300, 400, {false, 0, 0, 0, 0}},    // lower than the host: nothing to scroll
        {400, 400, {true, 0, 400, 400, 0}},  // as high as the host still scrolls by one pixel
        {600, 400, {true, 0, 600, 400, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(ScrollBarForPage(c.page, c.host), c.bar);
    }
    EXPECT_EQ(ScrollBarForPage(600, 400).LargestPosition(), 201);
    EXPECT_EQ(ScrollBarForPage(400, 400).LargestPosition(), 1);
}

// A page 600 high in a host 400 high, step after step from the top.
TEST(PanelScroll, ActionsInSequence) {
    struct Step {
        A action;
        int thumb;
        int top;  // after the step
    };
    const Step steps[] = {
        {A::LineUp, 0, 0},          // already at the top
        {A::LineDown, 0, -16},
        {A::LineDown, 0, -32},
        {A::LineDown, 0, -48},
        {A::LineDown, 0, -64},
        {A::PageDown, 0, -201},     // stops at the largest position, not at -464
        {A::LineDown, 0, -201},
        {A::LineUp, 0, -185},
        {A::PageUp, 0, 0},          // -185 + 400 stops at the top
        {A::ThumbTrack, 120, -120},
        {A::ThumbPosition, 50, -120},  // releasing the thumb does not move
        {A::EndScroll, 0, -120},
        {A::Top, 0, -120},
        {A::Bottom, 0, -120},
        {A::ThumbTrack, 999, -201},
    };
    int top = 0;
    for (const Step& s : steps) {
        top = ScrolledTop(s.action, top, 600, 400, s.thumb);
        EXPECT_EQ(top, s.top) << int(s.action);
    }
}

TEST(PanelScroll, PageLowerThanHostNeverMoves) {
    for (A action : {A::LineDown, A::PageDown, A::ThumbTrack}) EXPECT_EQ(ScrolledTop(action, 0, 300, 400, 40), 0);
}

}  // namespace
}  // namespace corvina::window_rules
