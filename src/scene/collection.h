#pragma once
// What the collection window offers for an outline item (applying an entry is the
// document's OpenCollectionFile).
// The character item offers the characters (the top-level list); any other item the list
// of its part directory. A directory without a readable list, or a list without one
// usable line, offers nothing, and the window then hides itself.
#include <optional>
#include <string>
#include <vector>

#include "scene/definition_files.h"
#include "scene/main_doc.h"

namespace corvina::scene {

inline constexpr const char* kCollectionListName = "plist.txt";

struct CollectionListing {
    std::string directory;  // "" for the top level
    std::vector<CollectionEntry> entries;
};

std::optional<CollectionListing> LoadCollectionDirectory(const std::string& directory);
std::optional<CollectionListing> LoadCollectionForItem(const CMainDoc& doc, OutlineId item);

}  // namespace corvina::scene
