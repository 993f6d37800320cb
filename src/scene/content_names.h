#pragma once
// English names of the content, for the English interface: the labels of the parts tree,
// the collection entries and the material names stay the archive's Shift-JIS bytes, which
// core keeps looking up by; the windows show these names in their place where the content
// ships a catalogue. Content without one shows its own names.
//
// The catalogue is the archive entry "names_en.txt": UTF-8 text, one "Japanese<TAB>English"
// line per piece of a label between backslashes (a collection entry shows each piece on a
// line of its own), "#" starting a comment line.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvina::scene {

inline constexpr const char* kContentNamesEntry = "names_en.txt";

class ContentNames {
public:
    // Lines that do not hold a tab, or hold an empty side, are passed over.
    static ContentNames Parse(std::string_view utf8);

    // The English of a label (Shift-JIS bytes, as stored), UTF-8: each piece between
    // backslashes translated, pieces of digits and signs kept as they are. Nothing when a
    // piece that needs English has none.
    std::optional<std::string> English(std::string_view sjisLabel) const;
    bool Empty() const { return m_pieces.empty(); }

private:
    std::map<std::string, std::string, std::less<>> m_pieces;  // Shift-JIS piece -> UTF-8
};

// The catalogue of the content in use: read from the archive by LoadContentNames (once the
// archive is open), empty before and when the content ships none.
const ContentNames& GetContentNames();
void LoadContentNames();

}  // namespace corvina::scene
