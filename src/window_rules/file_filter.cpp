/*
 * Parses the file dialog's filter text into description and pattern pairs, and rewrites patterns
 * for case-sensitive matchers. Split walks the Shift-JIS text and skips each double-byte
 * character's second byte, so that byte never cuts the text. ParseFileFilters splits the text at
 * "|" into alternating description and pattern fields. It then splits each pattern field at ";"
 * and trims the spaces.
 */
#include "window_rules/file_filter.h"

#include <cctype>

#include "platform/text/sjis.h"

namespace corvina::window_rules {

namespace {

// Only spaces are trimmed; tabs stay.
std::string Trimmed(std::string_view s) {
    size_t begin = 0, end = s.size();
    while (begin < end && s[begin] == ' ') ++begin;
    while (end > begin && s[end - 1] == ' ') --end;
    return std::string(s.substr(begin, end - begin));
}

// Cuts at every sep that is not the second byte of a double-byte character.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text::IsSjisLeadByte(static_cast<unsigned char>(text[i]))) {
            // Skips the second byte. A lead byte as the last byte simply ends the loop.
            ++i;
            continue;
        }
        if (text[i] == sep) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    // The piece after the last separator is always added. "BITMAP (*.BMP)|*.BMP||" gives "BITMAP
    // (*.BMP)", "*.BMP", "" and "".
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

std::vector<FileFilter> ParseFileFilters(std::string_view text) {
    std::vector<FileFilter> filters;
    const std::vector<std::string_view> parts = Split(text, '|');
    // An empty description ends the list ("||").
    for (size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
        // Descriptions sit at even indices. In the example above, i 0 yields one filter, and i 2
        // meets the empty description and stops.
        FileFilter filter{std::string(parts[i]), {}};
        for (std::string_view pattern : Split(parts[i + 1], ';'))
            if (std::string p = Trimmed(pattern); !p.empty()) filter.patterns.push_back(std::move(p));
        // A pair whose patterns are all blank is dropped.
        if (!filter.patterns.empty()) filters.push_back(std::move(filter));
    }
    return filters;
}

std::string CaseInsensitivePattern(std::string_view pattern) {
    std::string out;
    for (char c : pattern) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are copied unchanged; "a1" becomes "[Aa]1".
        if (u < 0x80 && std::isalpha(u)) {
            out += '[';
            out += static_cast<char>(std::toupper(u));
            out += static_cast<char>(std::tolower(u));
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace corvina::window_rules
