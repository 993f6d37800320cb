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
