#include "archive/folder_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "archive/volume_format.h"
#include "platform/os/files.h"

namespace corvina::archive {

bool CFolderSource::Open(std::string_view, std::string_view folder, std::string_view) {
    m_folder = std::string(folder);
    return true;
}

int CFolderSource::Close() {
    m_buffer.reset();
    m_capacity = 0;
    return 1;
}

namespace {

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Only a folder that is gone (its medium taken out) is worth a prompt. A folder that is
// there knows what it holds: a name it lacks is not here, and the search goes on to the
// next source, so a damaged volume's folder does not hide the volumes after it.
ReadResult CFolderSource::Read(std::string_view name, const uint8_t** data, uint32_t* size) {
    if (m_folder.empty() || os::ClimbsOutOfFolder(name)) return ReadResult::NotHere;
    auto path = os::ResolveCaseInsensitive(m_folder, name);
    if (!path) return IsDirectory(m_folder) ? ReadResult::NotHere : ReadResult::MediumMissing;
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadResult::MediumMissing;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ReadResult::MediumMissing;
    }
    if (!S_ISREG(st.st_mode)) {  // a folder of that name is no entry
        ::close(fd);
        return ReadResult::NotHere;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxEntrySize) {
        ::close(fd);
        return ReadResult::Damaged;
    }
    const size_t length = static_cast<size_t>(st.st_size);
    if (!m_buffer || m_capacity < length + 1024) {
        m_buffer.reset(new (std::nothrow) uint8_t[length + 1088]);
        m_capacity = m_buffer ? length + 1024 : 0;
        if (!m_buffer) {
            ::close(fd);
            return ReadResult::Damaged;
        }
    }
    size_t done = 0;
    while (done < length) {
        ssize_t r = ::read(fd, m_buffer.get() + done, length - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += static_cast<size_t>(r);
    }
    ::close(fd);
    if (done != length) return ReadResult::MediumMissing;
    m_buffer[length] = 0;
    *data = m_buffer.get();
    *size = static_cast<uint32_t>(length);
    return ReadResult::Ok;
}

}  // namespace corvina::archive
