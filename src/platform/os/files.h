#pragma once
// File helpers. Names inside archives use backslashes and are upper-cased; files on
// Linux keep their case and use "/", so lookups below a folder go through
// ResolveCaseInsensitive.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvina::os {

// The whole file, or nullopt when it cannot be opened or read (a folder is not a file).
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& p);

// Writes a temporary file beside p and renames it over p, so a reader sees either the old
// file or the whole new one, never a torn one. False (and p untouched) on any failure,
// whose system reason goes to *error when given.
bool WriteFileAtomic(const std::filesystem::path& p, std::span<const uint8_t> bytes,
                     std::error_code* error = nullptr);

// A temporary name beside p for a file that is renamed over p when complete.
std::filesystem::path TemporarySibling(const std::filesystem::path& p);

// Finds the file or folder named by relative (components separated by "\\" or "/",
// Shift-JIS, any letter case) below folder. Refuses a name that could leave the folder:
// "..", an absolute path, a drive letter, a NUL byte, or a symbolic link pointing
// outside. nullopt when refused or absent.
std::optional<std::filesystem::path> ResolveCaseInsensitive(const std::filesystem::path& folder,
                                                            std::string_view relative);

// True for a relative name that could leave its folder: "..", an absolute path, a drive
// letter, a NUL byte (or an empty name).
bool ClimbsOutOfFolder(std::string_view relative);

// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool IsValidUtf8(std::string_view s);

// A file name as the archive spells it: names in UTF-8 (the usual Linux encoding) become
// Shift-JIS; anything else (already Shift-JIS, or plain ASCII) is kept byte for byte.
std::string FileNameToSjis(std::string_view name);

}  // namespace corvina::os
