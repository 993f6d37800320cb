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

ReadResult CFolderSource::Read(std::string_view name, const uint8_t** data, uint32_t* size) {
    if (m_folder.empty() || os::ClimbsOutOfFolder(name)) return ReadResult::NotHere;
    auto path = os::ResolveCaseInsensitive(m_folder, name);
    if (!path) return ReadResult::MediumMissing;
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadResult::MediumMissing;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::MediumMissing;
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
