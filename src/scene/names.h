#pragma once
// Naming rules of the scene: part directories (archive directories of model files, with
// backslashes) and frame names with their "@nnnn" suffixes. Texts are Shift-JIS, so every
// scan steps over double-byte characters whole: their second byte may equal '\\', '_' or '@'.
#include <string>
#include <string_view>

namespace corvina::scene {

// The directory part of an archive path, with its trailing backslash ("" without one).
std::string DirOf(std::string_view path);
// DirOf with a backslash appended unless the text already ends in one; "" stays "".
std::string WithTrailingBackslash(std::string_view dir);
// A\B\model.x gives A\ ; B\model.x gives "" (a root part).
std::string ParentDirOf(std::string_view path);
// A\B\model.x gives B : the part's link name.
std::string OwnDirNameOf(std::string_view path);
// The directory with every underscore suffix of a segment dropped: BODY_A\ARM_L\ gives
// BODY\ARM\. A path ending in a backslash is a directory itself.
std::string NormalizeDir(std::string_view path);
// Directories of interchangeable parts: equal normalised forms, ignoring case.
bool DirsMatch(std::string_view a, std::string_view b);
// Equality ignoring the case of single-byte letters (double-byte characters compare whole).
bool EqualsNoCase(std::string_view a, std::string_view b);

// The form FindFrameByName compares: cut at the first "@" (unless the name starts with
// one), upper case, then one leading "X3DS_" and one leading "FRM-" removed.
std::string NormalizeFrameName(std::string_view name);

// The text before its first real backslash (all of it without one).
std::string UpToFirstBackslash(std::string_view text);
// Position just past the last real backslash (0 when there is none).
size_t AfterLastBackslash(std::string_view path);

}  // namespace corvina::scene
