#include "platform/text/mbstring.h"

#include <cstring>

namespace corvina::text {
namespace {

// Length of the character at p (1 or 2), never past the terminating zero.
size_t CharLength(const unsigned char* p) {
    return (IsSjisLeadByte(p[0]) && p[1] != 0) ? 2 : 1;
}

bool IsSeparator(const unsigned char* p, size_t length, const unsigned char* separators) {
    for (const unsigned char* s = separators; *s != 0;) {
        size_t sl = CharLength(s);
        if (sl == length && std::memcmp(s, p, length) == 0) return true;
        s += sl;
    }
    return false;
}

// Capital of a double-byte character, or the character itself.
unsigned UpperDoubleByte(unsigned c) {
    if (c >= 0x8281 && c <= 0x829A) return c - 0x21;  // full-width a-z
    if (c >= 0x83BF && c <= 0x83D6) return c - 0x20;  // Greek
    if (c >= 0x8470 && c <= 0x847E) return c - 0x30;  // Cyrillic a..n (0x847F is unused)
    if (c >= 0x8480 && c <= 0x8491) return c - 0x31;  // Cyrillic o..ya
    if (c >= 0xFA40 && c <= 0xFA49) return c - 0xFA40 + 0x8754;  // small Roman numerals
    if (c >= 0xEEEF && c <= 0xEEF8) return c - 0xEEEF + 0x8754;
    return c;
}

}  // namespace

char* MbsTok(char* text, const char* separators, char** state) {
    auto* p = reinterpret_cast<unsigned char*>(text != nullptr ? text : *state);
    const auto* seps = reinterpret_cast<const unsigned char*>(separators);
    if (p == nullptr) return nullptr;
    // Skip the separators in front of the token.
    while (*p != 0) {
        size_t l = CharLength(p);
        if (!IsSeparator(p, l, seps)) break;
        p += l;
    }
    if (*p == 0) {
        *state = reinterpret_cast<char*>(p);
        return nullptr;
    }
    unsigned char* token = p;
    while (*p != 0) {
        size_t l = CharLength(p);
        if (IsSeparator(p, l, seps)) {
            // Zero the whole separator so a double-byte one leaves no stray byte behind.
            std::memset(p, 0, l);
            *state = reinterpret_cast<char*>(p + l);
            return reinterpret_cast<char*>(token);
        }
        p += l;
    }
    *state = reinterpret_cast<char*>(p);
    return reinterpret_cast<char*>(token);
}

void MbsUpperInPlace(char* sjis, size_t length) {
    auto* p = reinterpret_cast<unsigned char*>(sjis);
    for (size_t i = 0; i < length;) {
        unsigned char c = p[i];
        if (IsSjisLeadByte(c) && i + 1 < length) {
            unsigned code = (unsigned(c) << 8) | p[i + 1];
            unsigned upper = UpperDoubleByte(code);
            p[i] = static_cast<unsigned char>(upper >> 8);
            p[i + 1] = static_cast<unsigned char>(upper & 0xFF);
            i += 2;
        } else {
            if (c >= 'a' && c <= 'z') p[i] = static_cast<unsigned char>(c - 'a' + 'A');
            ++i;
        }
    }
}

void MbsUpperInPlace(std::string& sjis) { MbsUpperInPlace(sjis.data(), sjis.size()); }

std::string MbsUpper(std::string_view sjis) {
    std::string out(sjis);
    MbsUpperInPlace(out);
    return out;
}

}  // namespace corvina::text
