/*
 * Thin wrappers over POSIX and Linux calls for process-level services: a monotonic millisecond
 * tick, locating the running program and its companions, starting a detached program, naming
 * per-user instance files, checking a socket peer's user, and a per-user single-instance lock.
 * InstanceFilePath is shared by the lock and by whatever channel lives beside it, so both agree on
 * one folder and naming scheme.
 */
#include "platform/os/system.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

namespace corvina::os {
namespace fs = std::filesystem;

uint32_t GetTickCount() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The 64-bit millisecond count is truncated to 32 bits, which gives the wrap at 2^32 (about
    // 49.7 days).
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

fs::path ProgramDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without /proc the current folder stands in. current_path also reports through ec, so nothing
    // throws.
    if (ec || exe.empty()) return fs::current_path(ec);
    return exe.parent_path();
}

bool StartProgram(const fs::path& program, const std::vector<std::string>& arguments) {
    // argv is built from owned strings before the fork, so the child only reads memory that is
    // already in place.
    std::vector<std::string> argvStrings;
    argvStrings.push_back(program.string());
    argvStrings.insert(argvStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Detach through a short-lived middle child, so the started program is never left a
    // zombie of ours and we never wait for it.
    pid_t middle = ::fork();
    if (middle < 0) return false;
    // The middle child leaves the session and spawns the program, then exits at once. Its exit
    // status tells the parent whether posix_spawn succeeded: 0 for success, 127 otherwise.
    if (middle == 0) {
        ::setsid();
        pid_t pid = 0;
        int r = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
        ::_exit(r == 0 ? 0 : 127);
    }
    int status = 0;
    // waitpid is retried when a signal interrupts it. Any other error counts as a failed start.
    while (::waitpid(middle, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

fs::path FindProgram(std::string_view name) {
    auto runnable = [](const fs::path& candidate) {
        std::error_code ec;
        return fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0;
    };
    if (fs::path beside = ProgramDirectory() / name; runnable(beside)) return beside;
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        // With no colon left, the whole remainder is the last entry and the loop ends after it.
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        // An empty entry would mean the current folder, which is no place to find a program.
        if (dir.empty()) continue;
        if (fs::path candidate = fs::path(dir) / name; runnable(candidate)) return candidate;
    }
    return {};
}

// Each '/' and NUL in name becomes '_' so the name stays a single file name. For example, name
// "a/b", extension ".lock" and uid 1000 give "corvina-1000-a_b.lock".
fs::path InstanceFilePath(std::string_view name, std::string_view extension) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    fs::path dir = (runtime != nullptr && *runtime != '\0') ? fs::path(runtime) : fs::temp_directory_path();
    std::string file = "corvina-" + std::to_string(::getuid()) + "-";
    for (char c : name) file.push_back((c == '/' || c == '\0') ? '_' : c);
    return dir / (file + std::string(extension));
}

bool PeerIsThisUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // A short result would leave part of ucred unset, so anything but the full size is treated as
    // not this user.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return false;
    return peer.uid == ::getuid();
}

SingleInstanceLock::SingleInstanceLock(std::string_view name) {
    const fs::path path = InstanceFilePath(name, ".lock");
    // Without a runtime folder the file lies in the shared temporary folder, where a link
    // planted by someone else must not be followed.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) return;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        m_state = State::Acquired;
    } else {
        // EWOULDBLOCK means another process holds the lock. Any other flock error is Failed. When
        // open itself fails, the state stays at its default of Failed.
        m_state = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Failed;
        ::close(m_fd);
        m_fd = -1;
    }
}

SingleInstanceLock::~SingleInstanceLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace corvina::os
