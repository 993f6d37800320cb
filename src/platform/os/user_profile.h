#pragma once
// The per-user profile that stands where the registry was: an INI file at
// $XDG_CONFIG_HOME/<key>/<application>.ini (default ~/.config). It holds the recent-file
// list and "setup"/"setup-path"; the program's own settings live in profile.dat.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace corvina::os {

class UserProfile {
public:
    // An empty profile that reads and writes the given file.
    explicit UserProfile(std::filesystem::path file);
    // The standard location for a registry key and application name ("Orvane", "Corvina").
    static std::filesystem::path DefaultPath(std::string_view key, std::string_view application);

    // Reads the file; a missing or unreadable file leaves the profile empty. Returns
    // whether a file was read.
    bool Load();
    // Writes the whole profile atomically.
    bool Save() const;

    std::string GetString(std::string_view section, std::string_view name,
                          std::string_view defaultValue) const;
    void SetString(std::string_view section, std::string_view name, std::string_view value);
    int GetInt(std::string_view section, std::string_view name, int defaultValue) const;
    void SetInt(std::string_view section, std::string_view name, int value);

    const std::filesystem::path& GetPath() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> m_sections;
};

// The user's pictures folder as the desktop names it: $XDG_PICTURES_DIR, else the line
// XDG_PICTURES_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), "$HOME" in it
// expanded; a folder that does not exist falls back to $HOME. Empty only without a home
// folder.
std::filesystem::path UserPicturesFolder();

// The profile of this program, loaded on first use from
// UserProfile::DefaultPath("Orvane", "Corvina") unless a test or program set another.
UserProfile& GetUserProfile();
void SetUserProfilePath(const std::filesystem::path& file);

}  // namespace corvina::os
