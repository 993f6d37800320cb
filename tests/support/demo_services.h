#pragma once
// The shared services as the headless start-up leaves them for the demo data, with no
// settings whatever profile.dat holds, and textures read by the picture loader. Tests that
// load the demo character hold one for their life; everything is undone when it goes.
#include <string>

#include "imaging/picture.h"
#include "platform/rm/retained_mode.h"
#include "services/communicator.h"
#include "services/core_startup.h"

namespace corvina::testing {

class DemoServices {
public:
    explicit DemoServices(const std::string& base) : m_startup(services::GetCommunicator(), Options(base)) {
        rm::SetTextureFileLoader(imaging::LoadTexturePicture);
    }
    services::CCommunicator& Comm() { return m_startup.Comm(); }

private:
    static services::StartOptions Options(const std::string& base) {
        services::StartOptions options;
        options.commandLine.baseDir = base;
        options.settings = services::SettingsStart::Empty;
        return options;
    }
    services::CoreStartup m_startup;
};

}  // namespace corvina::testing
