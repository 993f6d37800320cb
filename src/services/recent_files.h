#pragma once
// The recent-file list of the File menu: the six scene files opened or saved last, newest
// first, kept in the per-user profile (section "Recent File List", File1 to File6).
#include <string>
#include <vector>

#include "platform/os/user_profile.h"

namespace corvina::services {

inline constexpr size_t kRecentFileCount = 6;

class RecentFileList {
public:
    explicit RecentFileList(os::UserProfile& profile) : m_profile(profile) {}
    // Reads the list from the profile (empty entries are skipped).
    void Load();
    // The file goes to the top; an entry for the same file moves rather than repeats; the
    // oldest beyond six drops off. The profile is written at once, so a crash loses nothing.
    void Add(const std::string& path);
    // Drops an entry that could not be opened.
    void Remove(size_t index);
    const std::vector<std::string>& Files() const { return m_files; }

private:
    void Store();
    os::UserProfile& m_profile;
    std::vector<std::string> m_files;
};

}  // namespace corvina::services
