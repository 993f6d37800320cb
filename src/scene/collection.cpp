/*
 * Finds what the collection window lists for an outline item: the top-level list for the character
 * item, falling back to the item's own directory list; an unreadable list, or one without a usable
 * entry, gives nothing.
 */
#include "scene/collection.h"

#include <string_view>

#include "scene/context.h"

namespace corvina::scene {

std::optional<CollectionListing> LoadCollectionDirectory(const std::string& directory) {
    const std::optional<std::vector<char>> list = ReadArchiveEntry(directory + kCollectionListName);
    if (!list) return std::nullopt;
    // size() - 1 leaves out the zero byte that ReadArchiveEntry appends, so the parser sees only
    // the entry's own bytes.
    CollectionListing listing{directory, ParseCollectionList(std::string_view(list->data(), list->size() - 1), directory)};
    if (listing.entries.empty()) return std::nullopt;
    return listing;
}

std::optional<CollectionListing> LoadCollectionForItem(const CMainDoc& doc, OutlineId item) {
    if (item != kNoItem && item == doc.GetOutline().CharacterItem())
        if (auto listing = LoadCollectionDirectory("")) return listing;
    const std::string* dir = doc.GetOutline().Dir(item);
    if (!dir) return std::nullopt;
    return LoadCollectionDirectory(*dir);
}

}  // namespace corvina::scene
