#pragma once
// The shared services of a program without windows (corvina-render, the benchmarks): the
// headless start-up of a base directory, then what the windows would otherwise bring: the
// retained-mode object, the main view said initialised and the
// picture loader behind textures. All of it is undone when the object goes.
#include <string>

#include "platform/base/ref.h"
#include "platform/rm/retained_mode.h"
#include "platform/ui/ports.h"
#include "services/communicator.h"
#include "services/core_startup.h"

namespace corvina::render {

class HeadlessCore {
public:
    HeadlessCore(const std::string& baseDir, const std::string& setupPath);
    ~HeadlessCore();
    HeadlessCore(const HeadlessCore&) = delete;
    HeadlessCore& operator=(const HeadlessCore&) = delete;

    services::CCommunicator& Comm() { return m_startup.Comm(); }
    rm::RetainedMode& Rm() { return *m_rm; }

private:
    static services::StartOptions Options(const std::string& baseDir, const std::string& setupPath);

    services::CoreStartup m_startup;
    Ref<rm::RetainedMode> m_rm;
    ui::Ports m_savedPorts;
};

}  // namespace corvina::render
