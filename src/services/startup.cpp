/*
 * Turns the command line into a start-up file and an absolute base directory ending in a slash. It
 * also reads the two lines of drive.dat and builds the volume list from the base directory.
 */
#include "services/startup.h"

#include <cstring>

#include "platform/os/files.h"
#include "platform/os/user_profile.h"
#include "platform/text/mbstring.h"

namespace corvina::services {
namespace fs = std::filesystem;

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Only ASCII letters fold; any other byte must match exactly.
        if (x >= 'a' && x <= 'z') x = char(x - 32);
        if (y >= 'a' && y <= 'z') y = char(y - 32);
        if (x != y) return false;
    }
    return true;
}

// One line of drive.dat: at most 255 bytes, ending at the first CR or LF.
std::string_view TakeLine(std::string_view* text) {
    size_t end = text->find_first_of("\r\n");
    std::string_view line = text->substr(0, end);
    if (end == std::string_view::npos) {
        *text = {};
    } else {
        // Text mode: a CR LF pair ends one line.
        size_t next = end + 1;
        // A lone CR or LF also ends a line; "ab\r\ncd" yields "ab" and leaves "cd".
        if ((*text)[end] == '\r' && next < text->size() && (*text)[next] == '\n') ++next;
        *text = text->substr(next);
    }
    return line.substr(0, 255);
}

}  // namespace

std::string WithTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

CommandLine ParseCommandLine(std::span<const std::string> args, const char* corvinaHome,
                             const fs::path& programDir) {
    CommandLine result;
    std::optional<std::string> baseDirOption;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string_view a = args[i];
        // A bare --base-dir with no value after it falls through to the flag branch and is
        // ignored.
        if (a == "--base-dir" && i + 1 < args.size()) {
            baseDirOption = args[++i];
        } else if (a.starts_with("--base-dir=")) {
            baseDirOption = std::string(a.substr(std::strlen("--base-dir=")));
        } else if ((a.starts_with("-") || a.starts_with("/")) && a.size() > 1 &&
                   (EqualsNoCase(a.substr(1), "Embedding") || EqualsNoCase(a.substr(1), "Automation"))) {
            // Either "-" or "/" may start these two flags, in any letter case.
            result.showSplash = false;
        } else if (a.starts_with("-")) {
            // Other flags belong to the window system (Qt's -style and the like).
        } else if (result.startupFile.empty()) {
            // Only the first argument not starting with "-" becomes the start-up file, and later
            // ones are ignored; a path beginning with "/" qualifies.
            result.startupFile = std::string(a);
        }
    }
    std::string dir;
    // An empty --base-dir= counts as not given, so the directory falls back to corvinaHome and
    // then to the program's folder.
    if (baseDirOption && !baseDirOption->empty()) {
        dir = *baseDirOption;
    } else if (corvinaHome != nullptr && *corvinaHome != '\0') {
        dir = corvinaHome;
    } else {
        dir = programDir.string();
    }
    // A relative directory would change meaning with the working directory.
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    // If making the path absolute fails, the text stays as given. Otherwise "data/./x" under the
    // working folder /home/u becomes "/home/u/data/x/".
    if (!ec) dir = absolute.lexically_normal().string();
    result.baseDir = WithTrailingSlash(std::move(dir));
    return result;
}

DriveList ParseDriveText(std::string_view text) {
    DriveList list;
    list.folders = std::string(TakeLine(&text));
    list.second = std::string(TakeLine(&text));
    return list;
}

std::optional<DriveList> ReadDriveFile(const std::string& baseDir) {
    auto bytes = os::ReadWholeFile(baseDir + std::string(kDriveFile));
    // A missing or unreadable file gives nullopt, not an empty list.
    if (!bytes) return std::nullopt;
    return ParseDriveText({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
}

std::string VolumeList(const std::string& baseDir) {
    // A base of "/opt/c/" gives "/opt/c/disk1.vd|/opt/c/disk2.vd|".
    return baseDir + "disk1.vd|" + baseDir + "disk2.vd|";
}

std::string ReadSetupPath() { return os::GetUserProfile().GetString("setup", "setup-path", "?"); }

}  // namespace corvina::services
