/*
 * Stores a per-user INI profile in a map of sections to name/value maps. Load parses the file into
 * that map and Save writes all of it back through an atomic replace. Values are escaped so each
 * stays on one line. GetUserProfile keeps one process-wide instance, created and loaded on first
 * use, which SetUserProfilePath can replace. UserPicturesFolder finds the desktop's pictures
 * folder from the environment or user-dirs.dirs.
 */
#include "platform/os/user_profile.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/os/files.h"
#include "platform/text/format.h"

namespace corvina::os {
namespace fs = std::filesystem;

namespace {

// A trailing '\r' is stripped as well, so files with CRLF line ends parse like LF ones.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Values are kept on one line: newlines and backslashes are escaped.
std::string Escape(std::string_view v) {
    std::string out;
    for (char c : v) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out.push_back(c);
    }
    return out;
}

// Reverses Escape: "\n" and "\r" become control characters, and any other escaped character stands
// for itself, so "\\" gives one backslash. A lone backslash at the end is kept.
std::string Unescape(std::string_view v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char n = v[++i];
            out.push_back(n == 'n' ? '\n' : n == 'r' ? '\r' : n);
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}

// A function-local static holds the shared profile for GetUserProfile and SetUserProfilePath.
std::unique_ptr<UserProfile>& Instance() {
    static std::unique_ptr<UserProfile> profile;
    return profile;
}

}  // namespace

UserProfile::UserProfile(fs::path file) : m_file(std::move(file)) {}

// XDG_CONFIG_HOME counts only when it is absolute. For example, HOME=/home/u with no XDG value
// gives /home/u/.config/Orvane/Corvina.ini.
fs::path UserProfile::DefaultPath(std::string_view key, std::string_view application) {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = fs::path(home) / ".config";
    } else {
        base = fs::temp_directory_path();
    }
    return base / std::string(key) / (std::string(application) + ".ini");
}

bool UserProfile::Load() {
    // Clearing first means a failed read leaves an empty profile rather than stale values.
    m_sections.clear();
    auto bytes = ReadWholeFile(m_file);
    if (!bytes) return false;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    std::string section;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Name/value lines that come before any section header go into the section named "".
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = std::string(line.substr(1, line.size() - 2));
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // Only the name is trimmed. The value keeps any space after '=', but the line's trailing
        // blanks were already removed. A repeated name overwrites the earlier value.
        m_sections[section][std::string(Trim(line.substr(0, eq)))] = Unescape(line.substr(eq + 1));
    }
    return true;
}

bool UserProfile::Save() const {
    std::string out;
    for (const auto& [section, values] : m_sections) {
        // Sections and names come out in sorted map order. The "" section is written as "[]",
        // which Load reads back as the same empty name.
        out += "[" + section + "]\n";
        for (const auto& [name, value] : values) out += name + "=" + Escape(value) + "\n";
        out += "\n";
    }
    std::error_code ec;
    // A failure to create the folder is ignored here and shows up as WriteFileAtomic returning
    // false.
    fs::create_directories(m_file.parent_path(), ec);
    return WriteFileAtomic(m_file, {reinterpret_cast<const uint8_t*>(out.data()), out.size()});
}

std::string UserProfile::GetString(std::string_view section, std::string_view name,
                                   std::string_view defaultValue) const {
    // The std::less<> comparators let string_view keys be looked up without building a
    // std::string.
    auto s = m_sections.find(section);
    if (s == m_sections.end()) return std::string(defaultValue);
    auto v = s->second.find(name);
    return v == s->second.end() ? std::string(defaultValue) : v->second;
}

void UserProfile::SetString(std::string_view section, std::string_view name, std::string_view value) {
    m_sections[std::string(section)][std::string(name)] = std::string(value);
}

int UserProfile::GetInt(std::string_view section, std::string_view name, int defaultValue) const {
    auto s = m_sections.find(section);
    if (s == m_sections.end()) return defaultValue;
    auto v = s->second.find(name);
    return v == s->second.end() ? defaultValue : text::AtoI(v->second.c_str());
}

void UserProfile::SetInt(std::string_view section, std::string_view name, int value) {
    SetString(section, name, text::FormatInt(value));
}

UserProfile& GetUserProfile() {
    auto& p = Instance();
    if (!p) {
        p = std::make_unique<UserProfile>(UserProfile::DefaultPath("Orvane", "Corvina"));
        // Load's result is ignored, so a missing file simply yields an empty profile that Save
        // will create.
        p->Load();
    }
    return *p;
}

void SetUserProfilePath(const fs::path& file) {
    // The new profile replaces the earlier one, which is destroyed.
    Instance() = std::make_unique<UserProfile>(file);
    Instance()->Load();
}

namespace {

// The value of XDG_PICTURES_DIR="..." in a user-dirs.dirs file (shell syntax: only "$HOME"
// and the quotes matter), or empty.
std::string PicturesLine(const fs::path& file) {
    // The read is capped at 64 KiB. A larger or unreadable file gives an empty result.
    std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(file, nullptr, 1 << 16);
    if (!bytes) return {};
    const std::string text(bytes->begin(), bytes->end());
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line = Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        // The first line starting with the key wins. Quotes are removed only when they enclose the
        // whole value, so XDG_PICTURES_DIR="$HOME/Pictures" gives $HOME/Pictures.
        if (!line.starts_with(kKey)) continue;
        line.remove_prefix(kKey.size());
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
        return std::string(line);
    }
    return {};
}

}  // namespace

fs::path UserPicturesFolder() {
    const char* homeValue = std::getenv("HOME");
    const std::string home = homeValue ? homeValue : "";
    std::string folder;
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) {
        folder = env;
    } else {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const fs::path configHome = config && *config ? fs::path(config) : fs::path(home) / ".config";
        folder = PicturesLine(configHome / "user-dirs.dirs");
    }
    // With HOME=/home/u, "$HOME/Pictures" becomes /home/u/Pictures.
    if (folder.starts_with("$HOME")) folder = home + folder.substr(5);
    std::error_code ec;
    // Only an absolute path to an existing folder is accepted. Anything else falls back to the
    // home folder, or to an empty path without one.
    if (!folder.empty() && folder.front() == '/' && fs::is_directory(folder, ec))
        return fs::path(folder).lexically_normal();
    return home.empty() ? fs::path() : fs::path(home);
}

}  // namespace corvina::os
