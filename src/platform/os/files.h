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

// Why a file was not read.
enum class FileError {
    None,
    Missing,         // nothing at that path
    NotRegularFile,  // a folder, a FIFO, a device or a socket
    Unreadable,      // there, but the system refused to open or read it (systemError says why)
    TooLarge,        // longer than the caller accepts
};
struct FileProblem {
    FileError error = FileError::None;
    int systemError = 0;  // errno of the failing call, for Missing and Unreadable
};

// Opens p for reading only when it is a regular file. The open itself never waits (a FIFO
// without a writer or a terminal would hold the caller for good): it is made non-blocking,
// and the kind is checked on the descriptor that was opened, so nothing swapped in after
// a look at the name gets through. The descriptor (blocking again) or -1 with *problem set;
// the file's length goes to *length when given.
int OpenRegularFile(const std::filesystem::path& p, FileProblem* problem = nullptr, uint64_t* length = nullptr);
// The same for a path already in the system's form, without building a path object (the
// archive opens its volume at every read and allocates nothing while it reads).
int OpenRegularFile(const char* p, FileProblem* problem = nullptr, uint64_t* length = nullptr);

// What is at p without opening it: FileError::None for a regular file (symbolic links
// followed), else Missing or NotRegularFile (or Unreadable when the look itself fails).
FileProblem CheckRegularFile(const std::filesystem::path& p);

inline constexpr uint64_t kNoSizeLimit = ~uint64_t(0);

// The whole file, or nullopt when it is not a regular file, cannot be read, or is longer
// than maxBytes; *problem says which.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& p, FileProblem* problem = nullptr,
                                                  uint64_t maxBytes = kNoSizeLimit);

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
