// The file dialogs' filters: the window system's "desc|patterns||" form taken apart, and
// patterns made blind to letter case.
#include "window_rules/file_filter.h"

#include <gtest/gtest.h>

#include "platform/text/sjis.h"

namespace corvina::window_rules {
namespace {

TEST(FileFilter, ParsesDescriptionsAndPatternLists) {
    const std::string images = text::Utf8ToSjis("画像ファイル|*.JPG; *.BMP|JPEG (*.JPG)|*.JPG|BITMAP (*.BMP)|*.BMP||");
    const std::vector<FileFilter> filters = ParseFileFilters(images);
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_EQ(filters[0], (FileFilter{text::Utf8ToSjis("画像ファイル"), {"*.JPG", "*.BMP"}}));
    EXPECT_EQ(filters[1], (FileFilter{"JPEG (*.JPG)", {"*.JPG"}}));
    EXPECT_EQ(filters[2], (FileFilter{"BITMAP (*.BMP)", {"*.BMP"}}));

    struct Case {
        const char* text;
        size_t count;
    };
    const Case cases[] = {
        {"BITMAP (*.BMP)|*.BMP||", 1},
        {"A|*.a|B|*.b||ignored|*.c||", 2},  // the list ends at the empty description
        {"A|*.a|B", 1},                      // a description without patterns
        {"A|", 0},
        {"", 0},
        {"||", 0},
        {"A| ; |B|*.b||", 1},  // patterns of spaces only
    };
    for (const Case& c : cases) EXPECT_EQ(ParseFileFilters(c.text).size(), c.count) << c.text;

    // "ポ" is 0x83 0x7C in Shift-JIS: its second byte is not a separator.
    const std::string tricky = text::Utf8ToSjis("ポ|*.P||");
    ASSERT_EQ(ParseFileFilters(tricky).size(), 1u);
    EXPECT_EQ(ParseFileFilters(tricky)[0].description, text::Utf8ToSjis("ポ"));
}

TEST(FileFilter, CaseInsensitivePatternsForMatchersThatTellCasesApart) {
    EXPECT_EQ(CaseInsensitivePattern("*.BMP"), "*.[Bb][Mm][Pp]");
    EXPECT_EQ(CaseInsensitivePattern("a?_1*.jpg"), "[Aa]?_1*.[Jj][Pp][Gg]");
    const std::string sjis = text::Utf8ToSjis("画*.X");
    EXPECT_EQ(CaseInsensitivePattern(sjis), sjis.substr(0, sjis.size() - 1) + "[Xx]")
        << "bytes of double-byte characters are left alone";
}

}  // namespace
}  // namespace corvina::window_rules
