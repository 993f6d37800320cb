/*
 * Handles files through POSIX calls: reading, atomic writing, and resolving names that use
 * backslashes, Shift-JIS bytes and any letter case inside one folder. OpenRegularFile is where
 * reading opens start and where failures are sorted into FileProblem values; ReadWholeFile builds
 * on it. WriteFileAtomic writes a fresh sibling named by TemporarySibling and renames it over the
 * target. ResolveCaseInsensitive first rejects climbing names with ClimbsOutOfFolder, then walks
 * the parts from SplitRelative comparing upper-cased Shift-JIS forms. It finally checks that the
 * canonical result still lies within the folder.
 */
#include "platform/os/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/text/mbstring.h"
#include "platform/text/sjis.h"

namespace corvina::os {
namespace fs = std::filesystem;

namespace {

// Owns a descriptor and closes it on destruction unless Release has handed it over; a negative
// value means no descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    int Release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

bool IsValidUtf8(std::string_view s, bool* hasMultibyte) {
    *hasMultibyte = false;
    // Checks only the lead-byte ranges and that the following bytes are continuation bytes of the
    // form 10xxxxxx. A sequence cut off by the end of the string fails.
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n;
        if (c < 0x80) n = 1;
        else if (c >= 0xC2 && c <= 0xDF) n = 2;
        else if (c >= 0xE0 && c <= 0xEF) n = 3;
        else if (c >= 0xF0 && c <= 0xF4) n = 4;
        else return false;
        if (n > 1) *hasMultibyte = true;
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Splits at "\\" and "/" without looking at the second byte of a double-byte character
// (the second byte of many kanji is 0x5C).
std::vector<std::string> SplitRelative(std::string_view relative) {
    std::vector<std::string> parts;
    std::string current;
    for (size_t i = 0; i < relative.size(); ++i) {
        auto c = static_cast<unsigned char>(relative[i]);
        // A lead byte at the very end is kept as an ordinary byte. Doubled or trailing separators
        // produce empty parts, and the result always holds at least one part.
        if (text::IsSjisLeadByte(c) && i + 1 < relative.size()) {
            current.push_back(relative[i]);
            current.push_back(relative[++i]);
        } else if (c == '\\' || c == '/') {
            parts.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(relative[i]);
        }
    }
    parts.push_back(std::move(current));
    return parts;
}

// Compares whole path components, so /a/bc does not count as inside /a/b. inner may have more
// components than outer.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin();
    auto i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

}  // namespace

int OpenRegularFile(const fs::path& p, FileProblem* problem, uint64_t* length) {
    return OpenRegularFile(p.c_str(), problem, length);
}

int OpenRegularFile(const char* p, FileProblem* problem, uint64_t* length) {
    FileProblem failed;
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; fstat then rejects anything
    // that is not a regular file.
    FileDescriptor fd(::open(p, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (fd.Get() < 0) {
        failed.systemError = errno;
        // ENOENT and ENOTDIR become Missing, ENXIO and EISDIR become NotRegularFile, and any other
        // errno becomes Unreadable; errno itself is kept in systemError.
        failed.error = errno == ENOENT || errno == ENOTDIR ? FileError::Missing
                       : errno == ENXIO || errno == EISDIR ? FileError::NotRegularFile  // FIFO, socket; folder
                                                            : FileError::Unreadable;
    } else if (::fstat(fd.Get(), &st) != 0) {
        failed = {FileError::Unreadable, errno};
    } else if (!S_ISREG(st.st_mode)) {
        failed.error = FileError::NotRegularFile;
    } else {
        // Reads of a regular file never wait anyway; the flag only mattered for the open.
        const int flags = ::fcntl(fd.Get(), F_GETFL);
        if (flags >= 0) ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
        if (length) *length = static_cast<uint64_t>(st.st_size);
        // Success clears problem, so one FileProblem can be reused across calls.
        if (problem) *problem = {};
        return fd.Release();
    }
    // A descriptor that was opened but then refused is closed by fd's destructor.
    if (problem) *problem = failed;
    return -1;
}

FileProblem CheckRegularFile(const fs::path& p) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes.
    if (::stat(p.c_str(), &st) != 0)
        return {errno == ENOENT || errno == ENOTDIR ? FileError::Missing : FileError::Unreadable, errno};
    if (!S_ISREG(st.st_mode)) return {FileError::NotRegularFile, 0};
    return {};
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const fs::path& p, FileProblem* problem, uint64_t maxBytes) {
    uint64_t length = 0;
    FileDescriptor fd(OpenRegularFile(p, problem, &length));
    if (fd.Get() < 0) return std::nullopt;
    // length comes from fstat, so a file over maxBytes fails as TooLarge before any read.
    if (length > maxBytes) {
        if (problem) *problem = {FileError::TooLarge, 0};
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(length));
    // Reads 64 KiB chunks on the stack until read returns 0, so a file that shrank meanwhile
    // yields fewer bytes without an error.
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            if (problem) *problem = {FileError::Unreadable, errno};
            return std::nullopt;
        }
        if (n == 0) break;
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {  // grew while being read
            if (problem) *problem = {FileError::TooLarge, 0};
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

fs::path TemporarySibling(const fs::path& p) {
    // Example: a.dat in process 1234 gives .a.dat.tmp-1234-0, then .a.dat.tmp-1234-1 and so on.
    // The shared atomic counter keeps names apart across threads, and staying in the same folder
    // keeps the rename on one file system.
    static std::atomic<unsigned> counter{0};
    std::string name = "." + p.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter++);
    return p.parent_path() / name;
}

bool WriteFileAtomic(const fs::path& p, std::span<const uint8_t> bytes, std::error_code* error) {
    // The first call that fails says why; later clean-up must not overwrite its errno.
    int failure = 0;
    const auto failed = [&failure] {
        if (failure == 0) failure = errno;
        return false;
    };
    const fs::path temp = TemporarySibling(p);
    // O_EXCL refuses to reuse a file that already has this name.
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    bool ok = fd.Get() >= 0 || failed();
    size_t done = 0;
    // write may take fewer bytes than asked; the loop carries on from done.
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = failed();
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (fd.Get() >= 0) {
        // The steps run in the order all bytes, fsync, close, rename, so the target is replaced
        // only by a complete, flushed file. Once the temporary exists, it is removed on any
        // failure.
        if (ok) ok = ::fsync(fd.Get()) == 0 || failed();
        if (::close(fd.Release()) != 0) ok = failed();
        if (ok) ok = ::rename(temp.c_str(), p.c_str()) == 0 || failed();
        if (!ok) ::unlink(temp.c_str());
    }
    // error receives the first errno recorded, in the generic category.
    if (error) *error = ok ? std::error_code() : std::error_code(failure, std::generic_category());
    return ok;
}

std::string FileNameToSjis(std::string_view name) {
    bool multibyte = false;
    // Plain ASCII, and strings that are not valid UTF-8 (which may already be Shift-JIS), come
    // back unchanged.
    if (IsValidUtf8(name, &multibyte) && multibyte) return text::Utf8ToSjis(name);
    return std::string(name);
}

bool ClimbsOutOfFolder(std::string_view relative) {
    // Refuses empty names, embedded NULs, a leading separator, a drive letter of the form x:, and
    // any '..' part. Shift-JIS trail bytes of 0x5C are not taken as separators here.
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return true;
    if (relative[0] == '\\' || relative[0] == '/') return true;
    if (relative.size() >= 2 && relative[1] == ':') return true;  // drive letter
    for (const auto& part : SplitRelative(relative))
        if (part == "..") return true;
    return false;
}

bool IsValidUtf8(std::string_view s) {
    bool multibyte;
    return IsValidUtf8(s, &multibyte);
}

std::optional<fs::path> ResolveCaseInsensitive(const fs::path& folder, std::string_view relative) {
    if (ClimbsOutOfFolder(relative)) return std::nullopt;
    std::vector<std::string> parts = SplitRelative(relative);

    fs::path current = folder;
    std::error_code ec;
    for (size_t k = 0; k < parts.size(); ++k) {
        const std::string& part = parts[k];
        // Empty and '.' parts, from doubled separators or ./, are skipped.
        if (part.empty() || part == ".") continue;
        fs::path exact = current / part;
        // An exact name is taken first; symlink_status counts a dangling link as present.
        if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) {
            current = std::move(exact);
            continue;
        }
        const std::string wanted = text::MbsUpper(FileNameToSjis(part));
        std::optional<std::string> best;
        // A directory that cannot be read ends the scan; with no match the whole lookup returns
        // nullopt.
        for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            // Upper-cased Shift-JIS forms match regardless of case. Among several matches, the
            // byte-wise smallest name is chosen, so the result does not depend on directory order.
            if (text::MbsUpper(FileNameToSjis(name)) == wanted && (!best || name < *best)) best = name;
        }
        if (!best) return std::nullopt;
        current /= *best;
    }
    // exists follows links, so a dangling link accepted above fails here.
    if (!fs::exists(current, ec)) return std::nullopt;
    // A symbolic link below the folder may still point outside it.
    fs::path realFolder = fs::canonical(folder, ec);
    if (ec) return std::nullopt;
    fs::path realTarget = fs::canonical(current, ec);
    if (ec || !IsWithin(realTarget, realFolder)) return std::nullopt;
    // Returns the path as built from the matched names, not its canonical form.
    return current;
}

}  // namespace corvina::os
