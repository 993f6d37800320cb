#pragma once
// The small Shift-JIS text files of the archive that say which parts exist, how the parts
// tree shows them, which models make a character, what the collection offers and which
// colour objects a part has. Each is cut in place with the multibyte tokeniser: runs of
// separators count as one, so an empty column is no column.
#include <string>
#include <string_view>
#include <vector>

namespace corvina::scene {

inline constexpr size_t kMaxDefinitionLines = 1024;  // parts definitions and collection lists
inline constexpr size_t kMaxColorObjectLines = 260;

struct PartsDefinitionLine {
    std::string dir;    // with its trailing backslash
    std::string label;
    std::string kind;   // third column
    bool hasKind = false;
};

struct CollectionEntry {
    std::string model;    // item directory + column 1
    std::string picture;  // item directory + column 2
    std::string name;
};

struct ColorObjectLine {
    std::string targetFrame;
    std::string generalName;
    std::string extraName;
};

// The lines that make tree items, in order (at most kMaxDefinitionLines lines are looked at).
std::vector<PartsDefinitionLine> ParsePartsDefinition(std::string_view text);
// The model paths of a base pose file, in order.
std::vector<std::string> ParseBasePose(std::string_view text);
// The entries of a "plist.txt"; dir is put in front of the two file names unchanged.
std::vector<CollectionEntry> ParseCollectionList(std::string_view text, std::string_view dir);
// At most kMaxColorObjectLines colour objects; lines without frame or general name make none.
std::vector<ColorObjectLine> ParseColorObjectDefinition(std::string_view text);

// CHR\A.OBJ gives CHR\A.tre : the path up to its first "." and ".tre".
std::string TreeFileNameOf(std::string_view basePosePath);
// BODY\body.x gives BODY\body.txt : the path without its last character, then "txt".
std::string ColorDefinitionNameOf(std::string_view modelPath);
// BODY\body.x gives BODY\default.txt .
std::string DefaultColorDefinitionNameOf(std::string_view modelPath);
// ".OBJ" in any case.
bool HasBasePoseExtension(std::string_view path);

}  // namespace corvina::scene
