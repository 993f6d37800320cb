#pragma once
// Filters of the file dialogs, written the window system's way: pairs of a description and
// patterns, each part ended by "|", the list by "||" ("BITMAP (*.BMP)|*.BMP||"). Text is
// Shift-JIS; a "|" that is the second byte of a double-byte character is not a separator.
// File names match regardless of letter case, as they do on the system the patterns were
// written for, so "*.BMP" takes the demo's eye_01a.bmp; CaseInsensitivePattern says so to
// matchers that would tell cases apart.
#include <string>
#include <string_view>
#include <vector>

namespace corvina::window_rules {

struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;  // "*.JPG"; the list "*.JPG; *.BMP" split at ";"
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// The pairs in order; a description without patterns (the text ends early) is dropped.
std::vector<FileFilter> ParseFileFilters(std::string_view text);

// A pattern that matches the same names whatever their case, for pattern matchers that
// tell cases apart: every ASCII letter becomes a set of both cases ("*.[Bb][Mm][Pp]").
std::string CaseInsensitivePattern(std::string_view pattern);

}  // namespace corvina::window_rules
