#include "scene/content_names.h"

#include <vector>

#include "platform/text/sjis.h"
#include "scene/context.h"

namespace corvina::scene {

namespace {

ContentNames g_contentNames;

// A piece needs English when it holds kana, kanji or full-width forms (from U+3000 on:
// three-byte UTF-8 led by 0xE3 or above); digits and signs such as "°" read the same.
bool NeedsEnglish(const std::string& utf8) {
    for (char ch : utf8)
        if (static_cast<unsigned char>(ch) >= 0xE3) return true;
    return false;
}

// Cut at backslashes, which inside Shift-JIS can also be a trail byte: walk character by
// character.
std::vector<std::string_view> Pieces(std::string_view sjis) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i < sjis.size();) {
        if (text::IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size()) {
            i += 2;
            continue;
        }
        if (sjis[i] == '\\') {
            out.push_back(sjis.substr(start, i - start));
            start = i + 1;
        }
        ++i;
    }
    out.push_back(sjis.substr(start));
    return out;
}

}  // namespace

ContentNames ContentNames::Parse(std::string_view utf8) {
    ContentNames names;
    size_t start = 0;
    while (start < utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0 || tab + 1 == line.size()) continue;
        names.m_pieces[text::Utf8ToSjis(line.substr(0, tab))] = std::string(line.substr(tab + 1));
    }
    return names;
}

std::optional<std::string> ContentNames::English(std::string_view sjisLabel) const {
    if (m_pieces.empty()) return std::nullopt;
    std::string out;
    bool first = true;
    for (std::string_view piece : Pieces(sjisLabel)) {
        if (!first) out += '\\';
        first = false;
        if (std::string utf8 = text::SjisToUtf8(piece); !NeedsEnglish(utf8)) {
            out += utf8;
            continue;
        }
        const auto it = m_pieces.find(piece);
        if (it == m_pieces.end()) return std::nullopt;
        out += it->second;
    }
    return out;
}

const ContentNames& GetContentNames() { return g_contentNames; }

void LoadContentNames() {
    const std::optional<std::vector<char>> text = ReadArchiveEntry(kContentNamesEntry);
    // The entry comes with a terminating NUL, as every archive read does.
    g_contentNames = text ? ContentNames::Parse(std::string_view(text->data(), text->size() - 1)) : ContentNames{};
}

}  // namespace corvina::scene
