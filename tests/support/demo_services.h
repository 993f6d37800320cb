#pragma once
// The shared services as the headless start-up leaves them for the demo data, with no
// settings whatever profile.dat holds, and textures read by the picture loader. Tests that
// load the demo character hold one for their life; everything is undone when it goes.
#include <string>

#include "app/communicator.h"
#include "app/core_startup.h"
#include "imaging/picture.h"
#include "platform/rm/retained_mode.h"

namespace corvina::testing {

class DemoServices {
public:
    explicit DemoServices(const std::string& base) : m_startup(app::GetCommunicator(), Options(base)) {
        rm::SetTextureFileLoader(imaging::LoadTexturePicture);
    }
    app::CCommunicator& Comm() { return m_startup.Comm(); }

private:
    static app::StartOptions Options(const std::string& base) {
        app::StartOptions options;
        options.commandLine.baseDir = base;
        options.settings = app::SettingsStart::Empty;
        return options;
    }
    app::CoreStartup m_startup;
};

}  // namespace corvina::testing
