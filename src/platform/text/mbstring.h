#pragma once
// Multibyte-aware string operations on Shift-JIS text, as the C run-time's _mbs* family
// does them under code page 932: a double-byte character is always taken as a whole,
// so its second byte (which may be "\\", "|" or a letter) is never seen on its own.
#include <string>
#include <string_view>

#include "platform/text/sjis.h"

namespace corvina::text {

// Cuts text into tokens in place, like strtok_r: pass the text on the first call and
// nullptr after; state keeps the position. Separators are characters (single- or
// double-byte); a run of them counts as one and no empty token is ever returned.
// Returns nullptr when no token is left. A lead byte at the very end of the text (a
// cut-off character) is kept as a one-byte character, never read past.
char* MbsTok(char* text, const char* separators, char** state);

// Upper-cases a to z and the double-byte letters that have capitals in code page 932
// (full-width Latin, Greek, Cyrillic, small Roman numerals); everything else stays.
std::string MbsUpper(std::string_view sjis);
void MbsUpperInPlace(std::string& sjis);
// Same on a raw buffer of the given length.
void MbsUpperInPlace(char* sjis, size_t length);

}  // namespace corvina::text
