/*
 * Keeps the program's settings as "section/name" text in a SettingsMap and moves them to and from
 * a file in the user's configuration folder. Typed reads and writes all pass through the string
 * forms, so integers and reals are stored as formatted text. LoadSettings empties the map before
 * reading, so a failed load leaves no settings at all. GetCommunicator hands out the single shared
 * instance.
 */
#include "services/communicator.h"

#include <filesystem>

#include "platform/os/files.h"
#include "platform/os/user_profile.h"
#include "platform/text/format.h"

namespace corvina::services {
namespace {

// Joins section and name with one slash: section "view" and name "mode" give "view/mode".
std::string Key(std::string_view section, std::string_view name) {
    std::string key;
    key.reserve(section.size() + 1 + name.size());
    key.append(section).append("/").append(name);
    return key;
}

}  // namespace

std::string CCommunicator::SettingsFilePath(std::string_view fileName) const {
    return (os::GetUserProfile().GetPath().parent_path() / std::string(fileName)).string();
}

std::string CCommunicator::FormerSettingsFilePath(std::string_view fileName) const {
    return m_strBaseDir + std::string(fileName);
}

bool CCommunicator::LoadSettings(std::string_view fileName) {
    m_mapSettings.Clear();
    const std::string path = SettingsFilePath(fileName);
    std::error_code ec;
    // An error while checking counts as the user's own file, so the older file is used only when
    // the check cleanly finds none.
    const bool usersOwn = std::filesystem::exists(path, ec) || ec;
    // Until the user has a file of their own, the one an older version kept beside the
    // program stands in; the first save writes the user's own, and it is not read again.
    auto bytes = os::ReadWholeFile(usersOwn ? path : FormerSettingsFilePath(fileName));
    // A missing or unreadable file returns false, with the map already emptied.
    if (!bytes) return false;
    return m_mapSettings.Deserialize(*bytes);
}

bool CCommunicator::SaveSettings(std::string_view fileName) const {
    // With a base directory of fewer than two characters nothing is written and false comes back.
    if (m_strBaseDir.size() < 2) return false;
    const std::string path = SettingsFilePath(fileName);
    std::error_code ec;
    // A failure to make the folder is not reported here; the write that follows decides the
    // result.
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
    // A missing key yields the default formatted and then parsed back, so it goes through the same
    // conversion as stored text.
    return text::AtoI(ReadSettingString(section, name, text::FormatInt(defaultValue)).c_str());
}

float CCommunicator::ReadSettingFloat(std::string_view section, std::string_view name, float defaultValue) const {
    return text::FiniteFloat(text::AtoF(ReadSettingString(section, name, text::FormatFloat(defaultValue)).c_str()));
}

CCommunicator& GetCommunicator() {
    // Constructed on the first call; every later call returns the same object.
    static CCommunicator communicator;
    return communicator;
}

}  // namespace corvina::services
