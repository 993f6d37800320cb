#pragma once
// The shared services object: settings, archive, base directory, and the pointers by
// which windows and scene objects find each other. One per program, from GetCommunicator.
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/data_source.h"
#include "services/setting_keys.h"
#include "services/settings_store.h"

namespace corvina::dd {
class Surface;
}  // namespace corvina::dd
namespace corvina::rm {
class Frame;
class RetainedMode;
}  // namespace corvina::rm
namespace corvina::scene {
class CMainDoc;
}  // namespace corvina::scene

namespace corvina::services {

class CCommunicator {
public:
    CCommunicator() = default;
    CCommunicator(const CCommunicator&) = delete;
    CCommunicator& operator=(const CCommunicator&) = delete;

    // Settings. Reads never store the default; integers and reals are kept as "%d" and
    // "%f" text. The file is the user's, in their configuration folder; while they have
    // none, one left beside the program by an older version is read instead (never written).
    bool LoadSettings(std::string_view fileName);
    bool SaveSettings(std::string_view fileName) const;
    // Where the settings file lies: the user's configuration folder, beside the per-user
    // profile ($XDG_CONFIG_HOME/Orvane, default ~/.config/Orvane).
    std::string SettingsFilePath(std::string_view fileName) const;
    // Where older versions kept it: the base directory.
    std::string FormerSettingsFilePath(std::string_view fileName) const;
    void WriteSettingString(std::string_view section, std::string_view name, std::string_view text);
    void WriteSettingInt(std::string_view section, std::string_view name, int value);
    void WriteSettingFloat(std::string_view section, std::string_view name, float value);
    std::string ReadSettingString(std::string_view section, std::string_view name,
                                  std::string_view defaultText) const;
    int ReadSettingInt(std::string_view section, std::string_view name, int defaultValue) const;
    float ReadSettingFloat(std::string_view section, std::string_view name, float defaultValue) const;
    // A declared setting (services/setting_keys.h), missing keys reading as its fallback.
    int Read(const IntSetting& s) const { return ReadSettingInt(s.section, s.name, s.fallback); }
    float Read(const FloatSetting& s) const { return ReadSettingFloat(s.section, s.name, s.fallback); }
    std::string Read(const StringSetting& s) const { return ReadSettingString(s.section, s.name, s.fallback); }
    void Write(const IntSetting& s, int value) { WriteSettingInt(s.section, s.name, value); }
    void Write(const FloatSetting& s, float value) { WriteSettingFloat(s.section, s.name, value); }
    void Write(const StringSetting& s, std::string_view text) { WriteSettingString(s.section, s.name, text); }

    // The folder of the program's files, ending in "/".
    std::string GetBaseDirectory() const { return m_strBaseDir; }
    void SetBaseDirectory(std::string dir) { m_strBaseDir = std::move(dir); }

    void SetStartupFile(std::string file) { m_strStartupFile = std::move(file); }
    std::string GetStartupFile() const { return m_strStartupFile; }

    // An archive entry by relative name: its bytes, then a zero byte; valid until the next
    // read from the same volume. nullptr when absent.
    const uint8_t* ReadEntry(std::string_view name, uint32_t* size) { return m_sources.ReadEntry(name, size); }

    SettingsMap m_mapSettings;
    archive::CDataSourceList m_sources;
    std::string m_strStartupFile;
    std::string m_strBaseDir;
    int m_nEditOp = 0;    // 0 move, 1 rotate
    int m_nAxisLock = 3;  // 0 X, 1 Y, 2 Z, 3 free

    // Set by the document and the window program; none of them is owned here. Windows are
    // reached through the seam's ports (platform/ui/ports.h), not from here.
    scene::CMainDoc* m_pDoc = nullptr;
    rm::RetainedMode* m_lpD3DRM3 = nullptr;
    rm::Frame* m_lpfRoot = nullptr;
    rm::Frame* m_lpfScene = nullptr;
    rm::Frame* m_lpfCharRoot = nullptr;
    // The 3D view's render target while its device lives; the view clears it when the
    // device goes.
    dd::Surface* m_lpRenderTarget = nullptr;
};

CCommunicator& GetCommunicator();

}  // namespace corvina::services
