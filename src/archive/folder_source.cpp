#include "archive/folder_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "archive/volume_format.h"
#include "platform/os/files.h"
#include "platform/text/mbstring.h"

namespace corvina::archive {

bool CFolderSource::Open(std::string_view, std::string_view folder, std::string_view) {
    m_folder = std::string(folder);
    return true;
}

void CFolderSource::SetVolumeNames(const std::vector<std::string>& names) {
    m_volumeNames = std::unordered_set<std::string>(names.begin(), names.end());
}

bool CFolderSource::ListedByVolume(std::string_view name) const {
    if (m_volumeNames.empty()) return true;  // nothing known: any name may be the volume's
    return m_volumeNames.count(text::MbsUpper(std::string(name))) != 0;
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
    if (!path) {
        if (IsDirectory(m_folder)) return ReadResult::NotHere;
        return ListedByVolume(name) ? ReadResult::MediumMissing : ReadResult::NotHere;
    }
    os::FileProblem problem;
    uint64_t fileLength = 0;
    int fd = os::OpenRegularFile(*path, &problem, &fileLength);
    if (fd < 0)  // a folder, FIFO or device of that name is no entry
        return problem.error == os::FileError::NotRegularFile ? ReadResult::NotHere : ReadResult::MediumMissing;
    if (fileLength > kMaxEntrySize) {
        ::close(fd);
        return ReadResult::Damaged;
    }
    const size_t length = static_cast<size_t>(fileLength);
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
