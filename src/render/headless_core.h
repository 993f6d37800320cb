#pragma once
// The shared services of a program without windows (corvina-render, the benchmarks): the
// archive of a base directory, the retained-mode object, an in-memory parts tree and the
// picture loader behind textures. Everything is unwired and the archive closed when it goes.
#include <string>

#include "app/communicator.h"
#include "platform/base/ref.h"
#include "platform/rm/retained_mode.h"
#include "platform/ui/memory_ports.h"

namespace corvina::render {

class HeadlessCore {
public:
    HeadlessCore(const std::string& baseDir, const std::string& setupPath);
    ~HeadlessCore();
    HeadlessCore(const HeadlessCore&) = delete;
    HeadlessCore& operator=(const HeadlessCore&) = delete;

    app::CCommunicator& Comm() { return m_comm; }
    rm::RetainedMode& Rm() { return *m_rm; }

private:
    app::CCommunicator& m_comm;
    Ref<rm::RetainedMode> m_rm;
    ui::MemoryTree m_tree;
    ui::Ports m_savedPorts;
};

}  // namespace corvina::render
