#pragma once
// The one start-up of every program: its steps in order, each undone in reverse when the
// object goes, on every path. A step that stops start-up (another copy running) leaves
// only the steps before it to undo, and a step that throws undoes those before it before
// the exception leaves the constructor.
//
// Window mode (corvina): seed the random generator, take the single-instance lock, then
// the base directory, settings, cleared shared pointers and edit state, drive.dat, the
// archive and the scene file named on the command line; at the end the settings are
// saved, the archive closed and the lock let go.
//
// Headless mode (corvina-render, benchmarks, tests, fuzzers): only the base directory,
// settings, cleared pointers, drive.dat and the archive. No lock and no save, so tests run
// in parallel and a command-line run leaves profile.dat as it was.
//
// Messages of start-up (the lock that cannot be made, missing volumes) go through the
// message-box port installed at the time, so a window program installs one first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/communicator.h"
#include "services/startup.h"

namespace corvina::os {
class SingleInstanceLock;
}  // namespace corvina::os

namespace corvina::services {

enum class StartMode { Window, Headless };
enum class SettingsStart { FromFile, Empty };

struct StartOptions {
    StartMode mode = StartMode::Headless;
    CommandLine commandLine;
    std::string setupPath = "?";  // where the volumes may stay on the installation medium
    // Empty: the defaults whatever profile.dat holds (tests that must not see a user's file).
    SettingsStart settings = SettingsStart::FromFile;
    // When set, stands in for drive.dat and the volumes: fills the archive with sources of
    // its own (tests and fuzzers serving entries from a folder or from memory).
    std::function<void(archive::CDataSourceList&)> openArchive;
    // The single-instance lock's name; only tests choose another.
    std::string instanceName = std::string(kInstanceName);
};

class CoreStartup {
public:
    enum class State { Running, AlreadyRunning, LockFailed };

    CoreStartup(CCommunicator& comm, StartOptions options);
    ~CoreStartup();
    CoreStartup(const CoreStartup&) = delete;
    CoreStartup& operator=(const CoreStartup&) = delete;

    // Anything but Running: the program ends at once, with ExitStatus (another copy runs:
    // silently, status 0; the lock could not be made: the user has been told, status 1).
    State GetState() const { return m_state; }
    bool IsRunning() const { return m_state == State::Running; }
    int ExitStatus() const { return m_state == State::LockFailed ? 1 : 0; }

    CCommunicator& Comm() { return m_comm; }

private:
    void Run(const StartOptions& options);
    void Then(std::function<void()> undo) { m_undo.push_back(std::move(undo)); }
    void UndoAll();
    bool TakeInstanceLock(const std::string& name);
    void OpenArchive(const StartOptions& options);

    CCommunicator& m_comm;
    State m_state = State::Running;
    std::unique_ptr<os::SingleInstanceLock> m_lock;
    std::vector<std::function<void()>> m_undo;  // newest last
};

}  // namespace corvina::services
