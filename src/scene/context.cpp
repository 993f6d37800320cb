#include "scene/context.h"

#include <cstring>

#include "app/communicator.h"
#include "scene/main_doc.h"

namespace corvina::scene {

rm::RetainedMode* SceneRm() { return app::GetCommunicator().m_lpD3DRM3; }

void PublishDocument(CMainDoc* doc) {
    app::CCommunicator& c = app::GetCommunicator();
    c.m_pDoc = doc;
    c.m_lpfRoot = doc ? doc->m_lpfRoot.Get() : nullptr;
    c.m_lpfScene = doc ? doc->m_lpfScene.Get() : nullptr;
    c.m_lpfCharRoot = doc ? doc->m_lpfCharacter.Get() : nullptr;
}

std::string ReadSettingString(std::string_view section, std::string_view name, std::string_view defaultValue) {
    return app::GetCommunicator().ReadSettingString(section, name, defaultValue);
}

int ReadSettingInt(std::string_view section, std::string_view name, int defaultValue) {
    return app::GetCommunicator().ReadSettingInt(section, name, defaultValue);
}

float ReadSettingFloat(std::string_view section, std::string_view name, float defaultValue) {
    return app::GetCommunicator().ReadSettingFloat(section, name, defaultValue);
}

void WriteSettingString(std::string_view section, std::string_view name, std::string_view value) {
    app::GetCommunicator().WriteSettingString(section, name, value);
}

void WriteSettingInt(std::string_view section, std::string_view name, int value) {
    app::GetCommunicator().WriteSettingInt(section, name, value);
}

void WriteSettingFloat(std::string_view section, std::string_view name, float value) {
    app::GetCommunicator().WriteSettingFloat(section, name, value);
}

int ReadSetting(const app::IntSetting& s) { return app::GetCommunicator().Read(s); }
float ReadSetting(const app::FloatSetting& s) { return app::GetCommunicator().Read(s); }
std::string ReadSetting(const app::StringSetting& s) { return app::GetCommunicator().Read(s); }
void WriteSetting(const app::IntSetting& s, int value) { app::GetCommunicator().Write(s, value); }
void WriteSetting(const app::FloatSetting& s, float value) { app::GetCommunicator().Write(s, value); }
void WriteSetting(const app::StringSetting& s, std::string_view text) { app::GetCommunicator().Write(s, text); }

std::optional<std::vector<char>> ReadArchiveEntry(std::string_view name) {
    uint32_t size = 0;
    const uint8_t* data = app::GetCommunicator().ReadEntry(name, &size);
    if (!data) return std::nullopt;
    std::vector<char> copy(size + 1u);
    std::memcpy(copy.data(), data, size);
    copy[size] = '\0';
    return copy;
}

std::string TakeStartupFile() {
    app::CCommunicator& c = app::GetCommunicator();
    std::string file = c.GetStartupFile();
    c.SetStartupFile("");
    return file;
}

std::string BaseDirectory() { return app::GetCommunicator().GetBaseDirectory(); }

}  // namespace corvina::scene
