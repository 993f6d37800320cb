#pragma once
// A new scene on the demo services, as the program has one once its main view is up, and
// its end, for the fixtures that drive the document (and windows over it) directly.
#include <optional>

#include "platform/rm/retained_mode.h"
#include "platform/ui/memory_ports.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "services/communicator.h"
#include "support/demo_services.h"

namespace corvina::testing {

// The retained-mode object published, the main view said initialised, no base pose loaded
// yet in this run, and a new document with its "キャラクタ" item.
inline void StartDemoScene(services::CCommunicator& comm, rm::RetainedMode* rmObject, ui::MemoryPorts& ports,
                           scene::CMainDoc& doc) {
    comm.m_lpD3DRM3 = rmObject;
    ports.SetMainViewInitialised();
    doc.OnNewDocument();
    doc.InitCharacterItem();
}

// The parts freed while the retained-mode object is still published, then the services
// closed and the document unpublished.
inline void EndDemoScene(std::optional<DemoServices>& services, scene::CMainDoc& doc) {
    doc.ClearParts();
    services::GetCommunicator().m_lpD3DRM3 = nullptr;
    services.reset();
    scene::PublishDocument(nullptr);
}

}  // namespace corvina::testing
