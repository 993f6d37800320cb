#include "services/communicator.h"

#include <unistd.h>

#include <filesystem>

#include "platform/os/files.h"
#include "platform/os/user_profile.h"
#include "platform/text/format.h"

namespace corvina::services {
namespace {

std::string Key(std::string_view section, std::string_view name) {
    std::string key;
    key.reserve(section.size() + 1 + name.size());
    key.append(section).append("/").append(name);
    return key;
}

// A new file can be made in dir, and file, if it is there, can be replaced.
bool CanWriteIn(const std::string& dir, const std::string& file) {
    if (::access(dir.c_str(), W_OK) != 0) return false;
    return ::access(file.c_str(), F_OK) != 0 || ::access(file.c_str(), W_OK) == 0;
}

}  // namespace

std::string CCommunicator::SettingsFilePath(std::string_view fileName) const {
    std::string inBase = m_strBaseDir + std::string(fileName);
    // A base directory of fewer than 2 characters names no real folder; its settings are
    // read from where it says and never saved.
    if (m_strBaseDir.size() < 2 || CanWriteIn(m_strBaseDir, inBase)) return inBase;
    // An installation the user cannot write to (under /usr, say): the settings go to the
    // user's config folder beside the per-user profile instead of being lost at every exit.
    return (os::GetUserProfile().GetPath().parent_path() / std::string(fileName)).string();
}

bool CCommunicator::LoadSettings(std::string_view fileName) {
    m_mapSettings.Clear();
    auto bytes = os::ReadWholeFile(SettingsFilePath(fileName));
    if (!bytes) return false;
    return m_mapSettings.Deserialize(*bytes);
}

bool CCommunicator::SaveSettings(std::string_view fileName) const {
    if (m_strBaseDir.size() < 2) return false;
    const std::string path = SettingsFilePath(fileName);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return os::WriteFileAtomic(path, m_mapSettings.Serialize());
}

void CCommunicator::WriteSettingString(std::string_view section, std::string_view name, std::string_view text) {
    m_mapSettings.Set(Key(section, name), text);
}

void CCommunicator::WriteSettingInt(std::string_view section, std::string_view name, int value) {
    WriteSettingString(section, name, text::FormatInt(value));
}

void CCommunicator::WriteSettingFloat(std::string_view section, std::string_view name, float value) {
    WriteSettingString(section, name, text::FormatFloat(value));
}

std::string CCommunicator::ReadSettingString(std::string_view section, std::string_view name,
                                             std::string_view defaultText) const {
    const std::string* value = m_mapSettings.Find(Key(section, name));
    return value != nullptr ? *value : std::string(defaultText);
}

int CCommunicator::ReadSettingInt(std::string_view section, std::string_view name, int defaultValue) const {
    return text::AtoI(ReadSettingString(section, name, text::FormatInt(defaultValue)).c_str());
}

float CCommunicator::ReadSettingFloat(std::string_view section, std::string_view name, float defaultValue) const {
    return text::FiniteFloat(text::AtoF(ReadSettingString(section, name, text::FormatFloat(defaultValue)).c_str()));
}

CCommunicator& GetCommunicator() {
    static CCommunicator communicator;
    return communicator;
}

}  // namespace corvina::services
