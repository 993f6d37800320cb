// The about box's version line and the click rhythm that shows a fortune.
#include <gtest/gtest.h>

#include "platform/text/sjis.h"
#include "window_rules/about_fortune.h"

namespace corvina::window_rules {
namespace {

TEST(AboutFortune, VersionLineAndFortunes) {
    EXPECT_EQ(VersionLine(), "Version:1.00 (Build:751)");
    const char* expected[] = {"大吉(^^)", "中吉(--)", "小吉(>_<)", "凶(--;", "大吉(^^)"};
    for (unsigned r = 0; r < 5; ++r) EXPECT_EQ(FortuneText(r).Sjis(), text::Utf8ToSjis(expected[r])) << r;
}

TEST(AboutFortune, ClickRhythms) {
    struct Case {
        const char* clicks;  // S: with Shift, c: without
        int fortuneAt;       // index of the click that shows a fortune, -1 for none
    };
    const Case cases[] = {
        {"SScc", 3},
        {"cccc", -1},
        {"SSScccc", -1},   // the third Shift click overshoots
        {"ScScc", 4},      // a plain click before the second Shift click does not count
        {"SScSc", -1},     // a Shift click between the plain ones overshoots too
        {"SSccSScc", 3},   // after a fortune the counters start again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicks);
        FortuneClicks clicks;
        clicks.Reset();
        int shownAt = -1;
        for (int i = 0; c.clicks[i]; ++i) {
            if (clicks.Click(c.clicks[i] == 'S', [] { return 6u; }) && shownAt < 0) shownAt = i;
        }
        EXPECT_EQ(shownAt, c.fortuneAt);
    }
}

}  // namespace
}  // namespace corvina::window_rules
