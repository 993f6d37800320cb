// Which list the collection window gets for a parts-tree item.
#include <gtest/gtest.h>

#include "scene/collection.h"
#include "scene_fixture.h"

namespace corvina::scene {
namespace {

using testing::SceneFixture;
using testing::Sjis;

// Flattens a listing to its model paths; a nullopt listing gives an empty vector, so "the window
// hides" and "a list with no usable line" both compare equal to {}.
std::vector<std::string> Models(const std::optional<CollectionListing>& listing) {
    std::vector<std::string> out;
    if (listing)
        for (const CollectionEntry& e : listing->entries) out.push_back(e.model);
    return out;
}

TEST(Collection, ListForEachKindOfItem) {
    SceneFixture f;
    // The top-level list: the comment line is skipped and the one data line keeps its paths
    // unprefixed and its name whole, backslash included.
    f.AddEntry("plist.txt", Sjis("// キャラクタ\r\nCHR\\test.OBJ|CHR\\test.jpg|テスト\\体型\r\n"));
    // Of the head's lines, head.x and head2.x give entries (head2's doubled bar still reads as
    // three columns), while the two-column head3.x line and the blank lines give none.
    f.AddEntry("BODY\\HEAD\\plist.txt",
               Sjis("head.x|head.jpg|標準\r\nhead2.x||head2.jpg|丸顔\\大きな目\r\nhead3.x|head3.jpg\r\n\r\n"));
    // Only a two-column line and a line of bare bars: the file exists but yields no entry.
    f.AddEntry("BODY\\ARM_R\\plist.txt", "arm.x|arm.jpg\r\n|||\r\n");
    f.LoadCharacter();

    // The character item reads the archive's top-level list, so the directory is empty and nothing
    // is put in front of the paths.
    const auto characters = LoadCollectionForItem(f.doc, f.doc.GetOutline().CharacterItem());
    ASSERT_TRUE(characters);
    EXPECT_EQ(characters->directory, "");
    ASSERT_EQ(characters->entries.size(), 1u);
    EXPECT_EQ(characters->entries[0].picture, "CHR\\test.jpg");
    EXPECT_EQ(characters->entries[0].name, Sjis("テスト\\体型"));

    struct Case {
        const char* label;
        std::vector<std::string> models;  // empty: the window hides
    };
    const Case cases[] = {
        {"頭", {"BODY\\HEAD\\head.x", "BODY\\HEAD\\head2.x"}},  // a two-field line is skipped
        {"左腕", {}},                                         // no list in the directory
        {"右腕", {}},                                         // a list without a usable line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const OutlineId item = f.doc.FindItemByLabel(Sjis(c.label));
        ASSERT_NE(item, 0u);
        EXPECT_EQ(Models(LoadCollectionForItem(f.doc, item)), c.models);
    }
    // Item id 0 names no item and yields no listing at all.
    EXPECT_FALSE(LoadCollectionForItem(f.doc, 0));
}

TEST(Collection, CharacterItemWithoutTopLevelList) {
    SceneFixture f;
    f.LoadCharacter();
    // Without a top-level list the character item gets nullopt rather than an empty listing.
    EXPECT_FALSE(LoadCollectionForItem(f.doc, f.doc.GetOutline().CharacterItem()));
}

}  // namespace
}  // namespace corvina::scene
