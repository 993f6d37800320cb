#pragma once
// The shared services as start-up leaves them for the demo data: no settings yet, the base
// directory set, both volumes open with their folders behind them, and textures read by the
// picture loader. Tests that load the demo character start from here.
#include <string>

#include "app/communicator.h"
#include "archive/data_source.h"
#include "imaging/picture.h"
#include "platform/rm/retained_mode.h"

namespace corvina::testing {

inline app::CCommunicator& OpenDemoServices(const std::string& base) {
    rm::SetTextureFileLoader(imaging::LoadTexturePicture);
    app::CCommunicator& c = app::GetCommunicator();
    c.m_mapSettings.Clear();
    c.SetBaseDirectory(base);
    c.m_sources.CloseSources();
    archive::SourceSettings settings;
    settings.baseDir = base;
    c.m_sources.OpenSources(base + "disk1.vd|" + base + "disk2.vd|", "demo/disk1/|demo/disk2/|", ".X;.TXT;",
                            settings);
    return c;
}

}  // namespace corvina::testing
