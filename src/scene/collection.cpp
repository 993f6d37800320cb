#include "scene/collection.h"

#include <string_view>

#include "scene/context.h"

namespace corvina::scene {

std::optional<CollectionListing> LoadCollectionDirectory(const std::string& directory) {
    const std::optional<std::vector<char>> list = ReadArchiveEntry(directory + kCollectionListName);
    if (!list) return std::nullopt;
    CollectionListing listing{directory, ParseCollectionList(std::string_view(list->data(), list->size() - 1), directory)};
    if (listing.entries.empty()) return std::nullopt;
    return listing;
}

std::optional<CollectionListing> LoadCollectionForItem(const CMainDoc& doc, TreeItem item) {
    if (item != 0 && item == doc.m_hCharacterItem)
        if (auto listing = LoadCollectionDirectory("")) return listing;
    const auto dir = doc.m_itemDirMap.find(item);
    if (dir == doc.m_itemDirMap.end()) return std::nullopt;
    return LoadCollectionDirectory(dir->second);
}

}  // namespace corvina::scene
