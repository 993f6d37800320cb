#pragma once
// The pieces of start-up that need no window: the command line, drive.dat, the volume
// list and the names fixed for every program. CoreStartup (core_startup.h) runs the steps.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/communicator.h"

namespace corvina::services {

inline constexpr std::string_view kSettingsFile = "profile.dat";
inline constexpr std::string_view kDriveFile = "drive.dat";
inline constexpr std::string_view kExtensionList = ".X;.TXT;";
inline constexpr std::string_view kBuiltInFolderList = "Z:\\Corvina\\Debug\\disk1.vd|Z:\\disk2.vd|";
inline constexpr std::string_view kInstanceName = "18269964-D4CE-11d2-946F-00600837B77C";

struct CommandLine {
    std::string baseDir;      // ends in "/"
    std::string startupFile;  // a scene to open once the main view exists, or empty
    bool showSplash = true;   // false with "Embedding" or "Automation"
};

// argv[0] is the program. "--base-dir DIR" (or "--base-dir=DIR") wins over corvinaHome
// (the CORVINA_HOME variable, may be null), which wins over programDir. The first other
// argument that is not a flag is the startup file.
CommandLine ParseCommandLine(std::span<const std::string> args, const char* corvinaHome,
                             const std::filesystem::path& programDir);

// A folder path with a trailing "/".
std::string WithTrailingSlash(std::string dir);

struct DriveList {
    std::string folders;  // line 1: folders separated by "|"
    std::string second;   // line 2: kept, not used
};
// drive.dat from the base directory: each line at most 255 bytes, cut at its first CR or
// LF. nullopt when the file cannot be read.
std::optional<DriveList> ReadDriveFile(const std::string& baseDir);
DriveList ParseDriveText(std::string_view text);

// "%sdisk1.vd|%sdisk2.vd|" with the base directory.
std::string VolumeList(const std::string& baseDir);

// "setup"/"setup-path" of the per-user profile: where the data files may stay on the
// installation medium; "?" (naming no folder) when absent.
std::string ReadSetupPath();

}  // namespace corvina::services
