#include "scene/content_names.h"

#include <gtest/gtest.h>

#include "platform/text/sjis.h"
#include "scene_fixture.h"

namespace corvina::scene::testing {
namespace {

const char* const kCatalogue =
    "# a comment line\n"
    "肘を曲げる\tElbow bent\n"
    "左上腕\tLeft upper arm\r\n"
    "肌\tSkin\n"
    "表\tTable\n"        // 表 ends in 0x5C, the backslash byte, in Shift-JIS
    "no tab here\n"
    "\tno Japanese\n"
    "空\t\n";

TEST(ContentNames, LabelsTranslatePieceByPieceAndFailWholeForAMissingPiece) {
    const ContentNames names = ContentNames::Parse(kCatalogue);
    struct Case {
        const char* label;  // UTF-8, stored as Shift-JIS
        std::optional<std::string> english;
    } cases[] = {
        {"左上腕", "Left upper arm"},
        {"肘を曲げる\\45°", "Elbow bent\\45°"},  // digits and signs stay
        {"肘を曲げる", "Elbow bent"},            // the first piece alone, as the tree shows an added part
        {"表\\肌", "Table\\Skin"},               // a trail byte 0x5C cuts nothing
        {"肌\\左腕", std::nullopt},               // one piece without English: the label stays Japanese
        {"右上腕", std::nullopt},
        {"空", std::nullopt},                    // an empty English is no English
        {"16", "16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(names.English(Sjis(c.label)), c.english);
    }
}

TEST(ContentNames, ContentWithoutACatalogueKeepsItsOwnNames) {
    const ContentNames none = ContentNames::Parse("");
    EXPECT_TRUE(none.Empty());
    EXPECT_EQ(none.English(Sjis("16")), std::nullopt);

    // The archive of the test character ships none; one written into it is read.
    SceneFixture f;
    LoadContentNames();
    EXPECT_TRUE(GetContentNames().Empty());
    f.AddEntry(kContentNamesEntry, "肌\tSkin\n");
    LoadContentNames();
    EXPECT_EQ(GetContentNames().English(Sjis("肌")), "Skin");
    f.RemoveEntry(kContentNamesEntry);
    LoadContentNames();
    EXPECT_TRUE(GetContentNames().Empty());
}

}  // namespace
}  // namespace corvina::scene::testing
