#pragma once
// The few process-level services: the tick count, where the program lies, starting a
// program, and the lock that keeps a second copy from running.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::os {

// Milliseconds since an arbitrary start, wrapping at 2^32, from a monotonic clock.
uint32_t GetTickCount();

// The folder that holds the running program (from /proc/self/exe), without trailing "/".
std::filesystem::path ProgramDirectory();

// Starts program with the given arguments (no shell, so no quoting is needed) and does
// not wait for it. False when it could not be started.
bool StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// A companion program: the one beside the running program (a build or an install keeps
// them together), else the first executable of that name on PATH; empty when neither.
std::filesystem::path FindProgram(std::string_view name);

// Where the files of the single instance named name lie (its lock, the channel a second
// start talks to it through): the user's runtime folder ($XDG_RUNTIME_DIR), else the
// temporary folder, the user's id in the name, name then extension.
std::filesystem::path InstanceFilePath(std::string_view name, std::string_view extension);

// Whether the process at the other end of a connected Unix-domain socket runs as this
// process's user (the kernel's record of the peer, not anything the peer says).
bool PeerIsThisUser(int socket);

// Holds a lock named name for the life of the object; a second process asking for the
// same name is refused. The lock dies with the process, even when it crashes.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(std::string_view name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    enum class State { Acquired, HeldElsewhere, Failed };
    State GetState() const { return m_state; }

private:
    int m_fd = -1;
    State m_state = State::Failed;
};

}  // namespace corvina::os
