/*
 * Brings up the core for a program without windows. It starts in headless mode on a base directory
 * and setup file, creates the retained-mode object, and hooks it into the communicator. It also
 * sets the texture loader and marks the main view initialised; the destructor undoes part of this.
 */
#include "render/headless_core.h"

#include "imaging/picture.h"

namespace corvina::render {

services::StartOptions HeadlessCore::Options(const std::string& baseDir, const std::string& setupPath) {
    services::StartOptions options;
    options.mode = services::StartMode::Headless;
    options.commandLine.baseDir = baseDir;
    options.setupPath = setupPath;
    return options;
}

HeadlessCore::HeadlessCore(const std::string& baseDir, const std::string& setupPath)
    : m_startup(services::GetCommunicator(), Options(baseDir, setupPath)), m_rm(rm::RetainedMode::Create()) {
    rm::SetTextureFileLoader(imaging::LoadTexturePicture);
    Comm().m_lpD3DRM3 = m_rm.Get();
    m_savedPorts = ui::GetPorts();
    ui::SetMainViewState(ui::MainViewState::Initialised);
}

HeadlessCore::~HeadlessCore() {
    // Only the mainView entry is put back from the copy taken at construction; the other ports
    // keep whatever they hold now.
    ui::GetPorts().mainView = m_savedPorts.mainView;
    Comm().m_lpD3DRM3 = nullptr;
}

}  // namespace corvina::render
