/*
 * Mirrors up to six file paths between a vector and the profile's File1 to File6 keys. Every
 * change rewrites all six keys and saves the profile.
 */
#include "services/recent_files.h"

#include <algorithm>

namespace corvina::services {

namespace {

constexpr std::string_view kSection = "Recent File List";

std::string Key(size_t index) { return "File" + std::to_string(index + 1); }

}  // namespace

void RecentFileList::Load() {
    m_files.clear();
    for (size_t i = 0; i < kRecentFileCount; ++i) {
        std::string file = m_profile.GetString(kSection, Key(i), "");
        // Blanks and repeats collapse: File1 "a", File2 "", File3 "a" and File4 "b" load as a, b.
        if (!file.empty() && std::find(m_files.begin(), m_files.end(), file) == m_files.end())
            m_files.push_back(std::move(file));
    }
}

void RecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    // Adding b to the list a, b, c gives b, a, c.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    m_files.insert(m_files.begin(), path);
    if (m_files.size() > kRecentFileCount) m_files.resize(kRecentFileCount);
    Store();
}

void RecentFileList::Remove(size_t index) {
    if (index >= m_files.size()) return;
    m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(index));
    Store();
}

void RecentFileList::Store() {
    for (size_t i = 0; i < kRecentFileCount; ++i)
        m_profile.SetString(kSection, Key(i), i < m_files.size() ? m_files[i] : std::string());
    m_profile.Save();
}

}  // namespace corvina::services
