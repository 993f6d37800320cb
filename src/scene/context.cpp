/*
 * Routes the scene's access to the retained-mode object, the settings, the archive and the startup
 * file through the one services communicator. PublishDocument stores the document and its root,
 * scene and character frames there, and clears all four when given null. ReadArchiveEntry copies
 * the archive's bytes so that callers may cut them in place without touching the source.
 */
#include "scene/context.h"

#include <cstring>

#include "scene/main_doc.h"
#include "services/communicator.h"

namespace corvina::scene {

rm::RetainedMode* SceneRm() { return services::GetCommunicator().m_lpD3DRM3; }

void PublishDocument(CMainDoc* doc) {
    services::CCommunicator& c = services::GetCommunicator();
    c.m_pDoc = doc;
    c.m_lpfRoot = doc ? doc->m_lpfRoot.Get() : nullptr;
    c.m_lpfScene = doc ? doc->m_lpfScene.Get() : nullptr;
    c.m_lpfCharRoot = doc ? doc->m_lpfCharacter.Get() : nullptr;
}

std::string ReadSettingString(std::string_view section, std::string_view name, std::string_view defaultValue) {
    return services::GetCommunicator().ReadSettingString(section, name, defaultValue);
}

int ReadSettingInt(std::string_view section, std::string_view name, int defaultValue) {
    return services::GetCommunicator().ReadSettingInt(section, name, defaultValue);
}

float ReadSettingFloat(std::string_view section, std::string_view name, float defaultValue) {
    return services::GetCommunicator().ReadSettingFloat(section, name, defaultValue);
}

void WriteSettingString(std::string_view section, std::string_view name, std::string_view value) {
    services::GetCommunicator().WriteSettingString(section, name, value);
}

void WriteSettingInt(std::string_view section, std::string_view name, int value) {
    services::GetCommunicator().WriteSettingInt(section, name, value);
}

void WriteSettingFloat(std::string_view section, std::string_view name, float value) {
    services::GetCommunicator().WriteSettingFloat(section, name, value);
}

int ReadSetting(const services::IntSetting& s) { return services::GetCommunicator().Read(s); }
float ReadSetting(const services::FloatSetting& s) { return services::GetCommunicator().Read(s); }
std::string ReadSetting(const services::StringSetting& s) { return services::GetCommunicator().Read(s); }
void WriteSetting(const services::IntSetting& s, int value) { services::GetCommunicator().Write(s, value); }
void WriteSetting(const services::FloatSetting& s, float value) { services::GetCommunicator().Write(s, value); }
void WriteSetting(const services::StringSetting& s, std::string_view text) { services::GetCommunicator().Write(s, text); }

std::optional<std::vector<char>> ReadArchiveEntry(std::string_view name) {
    uint32_t size = 0;
    const uint8_t* data = services::GetCommunicator().ReadEntry(name, &size);
    if (!data) return std::nullopt;
    // One byte more than the entry, so the copy always ends in a zero; readers such as the
    // collection and names loaders drop that byte again with size() - 1. An empty entry gives a
    // buffer holding only the zero.
    std::vector<char> copy(size + 1u);
    std::memcpy(copy.data(), data, size);
    copy[size] = '\0';
    return copy;
}

std::string TakeStartupFile() {
    services::CCommunicator& c = services::GetCommunicator();
    std::string file = c.GetStartupFile();
    // Clearing the communicator's copy makes a second call return "", so the command-line scene is
    // taken only once.
    c.SetStartupFile("");
    return file;
}

std::string BaseDirectory() { return services::GetCommunicator().GetBaseDirectory(); }

}  // namespace corvina::scene
