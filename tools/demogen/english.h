#pragma once
// The content's English names: a catalogue the program reads in its English interface in
// place of the archive's Japanese labels, parts tree items, collection entries and material
// names alike. The archive keeps its Japanese names; only their display changes.
#include <string>
#include <vector>

#include "content.h"

namespace corvina::demogen {

// The archive entry the catalogue is written to, on the second volume.
inline constexpr const char* kEnglishNamesEntry = "names_en.txt";

// Gathers every label the content shows (column 2 of the parts definitions, column 3 of the
// collection lists, the general and extra names of the colour objects), and writes the
// catalogue entry: UTF-8, one "Japanese<TAB>English" line per piece of a label between "\"
// (a collection entry shows each piece on a line of its own). Returns the pieces that have
// no English; the catalogue is written only when there are none.
std::vector<std::string> AddEnglishNames(Content& c);

}  // namespace corvina::demogen
