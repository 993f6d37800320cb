#pragma once
// What the scene reaches through the shared services object: the retained-mode object,
// the parts tree, the settings and the archive. Kept in one place so the rest of the scene
// reads as plain calls.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rm/retained_mode.h"
#include "platform/ui/ports.h"
#include "services/setting_keys.h"

namespace corvina::scene {

class CMainDoc;

rm::RetainedMode* SceneRm();  // null before the retained-mode object exists

// The document and its three frames become reachable by every module.
void PublishDocument(CMainDoc* doc);

std::string ReadSettingString(std::string_view section, std::string_view name, std::string_view defaultValue);
int ReadSettingInt(std::string_view section, std::string_view name, int defaultValue);
float ReadSettingFloat(std::string_view section, std::string_view name, float defaultValue);
void WriteSettingString(std::string_view section, std::string_view name, std::string_view value);
void WriteSettingInt(std::string_view section, std::string_view name, int value);
void WriteSettingFloat(std::string_view section, std::string_view name, float value);
// A declared setting (services/setting_keys.h) of the shared services object.
int ReadSetting(const services::IntSetting& s);
float ReadSetting(const services::FloatSetting& s);
std::string ReadSetting(const services::StringSetting& s);
void WriteSetting(const services::IntSetting& s, int value);
void WriteSetting(const services::FloatSetting& s, float value);
void WriteSetting(const services::StringSetting& s, std::string_view text);

// An archive entry copied into a buffer of its own with a zero byte after it (readers cut
// it in place); nullopt when no source holds it.
std::optional<std::vector<char>> ReadArchiveEntry(std::string_view name);

// The scene file named on the command line, emptied as it is taken ("" when none).
std::string TakeStartupFile();

// The base directory of the program, ending in "/".
std::string BaseDirectory();

}  // namespace corvina::scene
