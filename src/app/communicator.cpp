/*
 * Keeps the program's settings in one map held by CCommunicator, each value stored under a key
 * joined from section and name, and moves that map to and from a file under the base directory.
 * Numbers are stored as formatted text and parsed back when read, so every typed reader and writer
 * goes through the string pair. GetCommunicator hands out the one shared instance.
 */
#include "app/communicator.h"

#include "platform/os/files.h"
#include "platform/text/format.h"

namespace corvina::app {
namespace {

// Joins section and name with a slash, so section "render" and name "bg" give the key "render/bg".
std::string Key(std::string_view section, std::string_view name) {
    std::string key;
    key.reserve(section.size() + 1 + name.size());
    key.append(section).append("/").append(name);
    return key;
}

}  // namespace

bool CCommunicator::LoadSettings(std::string_view fileName) {
    // The map is cleared first, so a missing file leaves no settings at all rather than the
    // previous ones.
    m_mapSettings.Clear();
    auto bytes = os::ReadWholeFile(m_strBaseDir + std::string(fileName));
    if (!bytes) return false;
    return m_mapSettings.Deserialize(*bytes);
}

bool CCommunicator::SaveSettings(std::string_view fileName) const {
    // A base directory shorter than two characters makes saving refuse before any file is written.
    if (m_strBaseDir.size() < 2) return false;
    return os::WriteFileAtomic(m_strBaseDir + std::string(fileName), m_mapSettings.Serialize());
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
    // The default is formatted and then parsed like a stored value, so a missing key and a present
    // one go through the same AtoI path.
    return text::AtoI(ReadSettingString(section, name, text::FormatInt(defaultValue)).c_str());
}

float CCommunicator::ReadSettingFloat(std::string_view section, std::string_view name, float defaultValue) const {
    return static_cast<float>(text::AtoF(ReadSettingString(section, name, text::FormatFloat(defaultValue)).c_str()));
}

CCommunicator& GetCommunicator() {
    static CCommunicator communicator;
    return communicator;
}

}  // namespace corvina::app
