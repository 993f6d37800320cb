/*
 * Runs the start-up steps in the constructor, and after each step that changes shared state pushes
 * a closure that reverses it. UndoAll runs those closures newest first, either from the destructor
 * or from the constructor's catch before rethrowing. A step that stops start-up returns from Run
 * with m_state set, so only the closures already pushed get run.
 */
#include "services/core_startup.h"

#include <cstdlib>
#include <optional>

#include "platform/os/system.h"
#include "platform/ui/ports.h"

namespace corvina::services {

CoreStartup::CoreStartup(CCommunicator& comm, StartOptions options) : m_comm(comm) {
    try {
        Run(options);
    } catch (...) {
        // The destructor never runs for an object whose constructor threw.
        UndoAll();
        throw;
    }
}

CoreStartup::~CoreStartup() { UndoAll(); }

void CoreStartup::UndoAll() {
    while (!m_undo.empty()) {
        // Each closure is taken off the list before it runs, so none runs twice even if one
        // throws.
        std::function<void()> undo = std::move(m_undo.back());
        m_undo.pop_back();
        undo();
    }
}

void CoreStartup::Run(const StartOptions& options) {
    const bool window = options.mode == StartMode::Window;
    if (window) {
        // The about box draws from it.
        std::srand(os::GetTickCount());
        // When the lock is not taken, Run ends here with nothing pushed yet.
        if (!TakeInstanceLock(options.instanceName)) return;
    }

    const std::string formerBase = m_comm.GetBaseDirectory();
    m_comm.SetBaseDirectory(options.commandLine.baseDir);
    Then([this, formerBase] { m_comm.SetBaseDirectory(formerBase); });

    if (options.settings == SettingsStart::FromFile) m_comm.LoadSettings(kSettingsFile);
    else m_comm.m_mapSettings.Clear();
    // Pushed after the base-directory undo, so it runs first and SaveSettings still sees this
    // run's base directory.
    Then([this, window] {
        if (window) m_comm.SaveSettings(kSettingsFile);
        m_comm.m_mapSettings.Clear();
    });

    // Whatever a former run in this process left (tests start many) is not this run's.
    m_comm.m_pDoc = nullptr;
    m_comm.m_lpD3DRM3 = nullptr;
    m_comm.m_lpRenderTarget = nullptr;
    m_comm.m_lpfRoot = m_comm.m_lpfScene = m_comm.m_lpfCharRoot = nullptr;
    m_comm.m_nEditOp = 0;
    m_comm.m_nAxisLock = 3;

    OpenArchive(options);

    if (window && !options.commandLine.startupFile.empty()) {
        m_comm.SetStartupFile(options.commandLine.startupFile);
        Then([this] { m_comm.SetStartupFile(""); });
    }
}

bool CoreStartup::TakeInstanceLock(const std::string& name) {
    m_lock = std::make_unique<os::SingleInstanceLock>(name);
    switch (m_lock->GetState()) {
        case os::SingleInstanceLock::State::Acquired:
            // This is pushed first in window mode, so the lock is let go last, after the settings
            // are saved.
            Then([this] { m_lock.reset(); });
            return true;
        case os::SingleInstanceLock::State::HeldElsewhere:
            m_state = State::AlreadyRunning;
            break;
        case os::SingleInstanceLock::State::Failed:
            m_state = State::LockFailed;
            ui::MessageBox(text::CoreText("Error:[CreateMutex]"), text::CoreText("Error"), ui::MsgButtons::Ok, ui::MsgIcon::None);
            break;
    }
    // In both refusals the lock object is dropped at once, and the caller learns why from
    // GetState.
    m_lock.reset();
    return false;
}

void CoreStartup::OpenArchive(const StartOptions& options) {
    m_comm.m_sources.CloseSources();
    // Pushed before opening, so sources opened before a throw are still closed.
    Then([this] { m_comm.m_sources.CloseSources(); });
    if (options.openArchive) {
        options.openArchive(m_comm.m_sources);
        return;
    }
    const std::optional<DriveList> drive = ReadDriveFile(m_comm.GetBaseDirectory());
    // Without a readable drive.dat, the built-in folder list is used.
    const std::string folders = drive ? drive->folders : std::string(kBuiltInFolderList);
    archive::SourceSettings settings;
    settings.baseDir = m_comm.GetBaseDirectory();
    settings.setupPath = options.setupPath;
    m_comm.m_sources.OpenSources(VolumeList(m_comm.GetBaseDirectory()), folders, kExtensionList, settings);
}

}  // namespace corvina::services
