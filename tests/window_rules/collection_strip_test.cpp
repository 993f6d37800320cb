// The collection list's numbers: where entries, thumbnails, text lines and the selection
// mark go, which band a click selects, and the drag's cursors and drop.
#include <gtest/gtest.h>

#include "platform/text/sjis.h"
#include "window_rules/collection_strip.h"

namespace corvina::window_rules {
namespace {

std::string Sjis(const char* utf8) { return text::Utf8ToSjis(utf8); }

TEST(CollectionStrip, Geometry) {
    EXPECT_EQ(CollectionWindowHeight(3), 198);
    EXPECT_EQ(StripHeight(3), 196);
    EXPECT_EQ(StripWidth(180), 176);
    EXPECT_EQ(EntryFrame(0, 176), (StripRect{0, 0, 176, 66}));
    EXPECT_EQ(EntryFrame(2, 176), (StripRect{0, 130, 176, 196}));  // its bottom is the strip's
    EXPECT_EQ(ThumbnailRect(1), (StripRect{1, 66, 65, 130}));
    const SelectionMark mark = MarkOfSelection(1, 176);
    EXPECT_EQ(mark.fill, (StripRect{65, 68, 175, 132}));  // W - 66 wide, 64 high
    EXPECT_EQ(mark.sourceTop, 66);
    EXPECT_EQ(mark.frame, (StripRect{1, 68, 175, 132}));
}

TEST(CollectionStrip, TextLines) {
    struct Case {
        const char* name;
        size_t entry;
        std::string text;
        std::vector<StripText> lines;
    };
    const std::string hyo = Sjis("表");  // its second byte is "\"
    const std::string long79 = std::string(79, 'a');
    const Case cases[] = {
        {"one line", 0, Sjis("標準"), {{66, 2, Sjis("標準")}}},
        {"two lines", 1, Sjis("丸顔\\大きな目"), {{66, 67, Sjis("丸顔")}, {66, 83, Sjis("大きな目")}}},
        {"empty piece takes no room", 0, "a\\\\b\\", {{66, 2, "a"}, {66, 18, "b"}}},
        {"second byte is no separator", 0, hyo + "\\x", {{66, 2, hyo}, {66, 18, "x"}}},
        {"80 bytes, no half character", 0, long79 + hyo, {{66, 2, long79}}},
        {"exactly 80 bytes", 0, std::string(85, 'b'), {{66, 2, std::string(80, 'b')}}},
        {"empty", 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EntryTextLines(c.entry, c.text), c.lines);
    }
}

TEST(CollectionStrip, PressSelectsTheBandUnderIt) {
    struct Case {
        int y;
        size_t selection;
        bool changed;
        bool dragging;
    };
    const Case cases[] = {
        {2, 0, false, false},   // the margin above the strip
        {0, 0, false, false},
        {3, 0, false, true},
        {66, 0, false, true},
        {67, 1, true, true},
        {132, 2, true, true},
        {5000, 2, false, true},  // below the list: the last entry
    };
    CollectionStrip strip;
    strip.SetEntries({{"a", "", ""}, {"b", "", ""}, {"c", "", ""}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        strip.Release(false);
        EXPECT_EQ(strip.Press(c.y), c.changed);
        EXPECT_EQ(strip.Selection(), c.selection);
        EXPECT_EQ(strip.Dragging(), c.dragging);
    }
    EXPECT_EQ(strip.Selected()->model, "c");
    strip.SetEntries({});
    EXPECT_EQ(strip.Selected(), nullptr);
}

TEST(CollectionStrip, DragCursorsAndDrop) {
    CollectionStrip strip;
    strip.SetEntries({{"a", "", ""}});
    EXPECT_EQ(strip.Move(true), 0);  // no drag yet
    strip.Press(10);
    EXPECT_EQ(strip.Move(true), kCursorDropHere);
    EXPECT_EQ(strip.Move(true), 0);  // set only when it differs
    EXPECT_EQ(strip.Move(false), kCursorNoDrop);
    EXPECT_EQ(strip.Move(true), kCursorDropHere);
    EXPECT_TRUE(strip.Release(true));
    EXPECT_FALSE(strip.Release(true));  // the drag is over

    strip.Press(10);
    EXPECT_EQ(strip.Move(true), kCursorDropHere);  // a new drag shows its cursor again
    EXPECT_FALSE(strip.Release(false));
}

}  // namespace
}  // namespace corvina::window_rules
