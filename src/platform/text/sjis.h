#pragma once
// Shift-JIS (code page 932) is the text of every file, setting and message in core;
// UTF-8 appears only at the edges (source literals, Qt, the terminal).
#include <string>
#include <string_view>

namespace corvina::text {

// Converts with the CP932 tables. A character that has no counterpart becomes "?", so a
// damaged name still converts to something printable instead of failing.
std::string Utf8ToSjis(std::string_view utf8);
std::string SjisToUtf8(std::string_view sjis);

// The first byte of a double-byte character in code page 932 (0x81-0x9F, 0xE0-0xFC).
constexpr bool IsSjisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace corvina::text
