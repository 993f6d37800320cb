#include "render/headless_core.h"

#include "app/startup.h"
#include "imaging/picture.h"

namespace corvina::render {

HeadlessCore::HeadlessCore(const std::string& baseDir, const std::string& setupPath)
    : m_comm(app::GetCommunicator()), m_rm(rm::RetainedMode::Create()) {
    app::CommandLine commandLine;
    commandLine.baseDir = baseDir;
    app::StartCore(m_comm, commandLine, setupPath);
    rm::SetTextureFileLoader(imaging::LoadTexturePicture);
    m_comm.m_lpD3DRM3 = m_rm.Get();
    m_savedPorts = ui::GetPorts();
    ui::GetPorts().tree = &m_tree;
    ui::SetMainViewState(ui::MainViewState::Initialised);
}

HeadlessCore::~HeadlessCore() {
    ui::GetPorts().tree = m_savedPorts.tree;
    ui::GetPorts().mainView = m_savedPorts.mainView;
    m_comm.m_lpD3DRM3 = nullptr;
    m_comm.m_sources.CloseSources();
}

}  // namespace corvina::render
