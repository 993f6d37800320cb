/*
 * Serves archive entries from one volume. Open finds and checks the data file, falling back to the
 * setup path. LoadIndex then reads the header volume into names, records and a name-to-position
 * map, and allocates two work buffers and an expander. Read upper-cases the name and looks it up.
 * It reads the stored bytes from a freshly opened data file and expands compressed records into
 * the second buffer. The map's keys view the strings in m_names, so those names must stay
 * unchanged while the map holds them.
 */
#include "archive/volume_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>

#include "archive/messages.h"
#include "platform/os/files.h"
#include "platform/os/serial.h"
#include "platform/text/mbstring.h"
#include "platform/ui/ports.h"

namespace corvina::archive {
namespace fs = std::filesystem;

namespace {

// Reads exactly n bytes at offset; false on a short read.
bool ReadAt(int fd, uint8_t* out, size_t n, uint64_t offset) {
    // Loops because pread may return fewer bytes than asked; an interrupted call is retried, and
    // end of file (0) or an error gives false.
    while (n > 0) {
        ssize_t r = ::pread(fd, out, n, static_cast<off_t>(offset));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        out += r;
        n -= static_cast<size_t>(r);
        offset += static_cast<uint64_t>(r);
    }
    return true;
}

// Owns one descriptor for a scope; copying is deleted so it is closed once.
class Fd {
public:
    // Only a regular file, opened without waiting on a FIFO or device put in its place.
    explicit Fd(const std::string& path) : m_fd(os::OpenRegularFile(path.c_str())) {}
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Text after the last slash, or the whole path without one: "cd/DATA1.VD" gives "DATA1.VD".
std::string FileNameOf(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string StemOf(std::string_view path) {
    std::string name = FileNameOf(path);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool CheckDataFile(const std::string& path) {
    Fd fd(path);
    if (fd.Get() < 0) return false;
    struct stat st {};
    // The size comes from the descriptor already opened, so size and header describe the same
    // file.
    if (::fstat(fd.Get(), &st) != 0) return false;
    uint8_t bytes[kVolumeHeaderSize];
    if (!ReadAt(fd.Get(), bytes, sizeof bytes, 0)) return false;
    VolumeHeader h = VolumeHeader::Parse(bytes);
    return static_cast<uint64_t>(st.st_size) == h.totalSize && h.one == 1;
}

CVolumeSource::CVolumeSource(SourceSettings settings) : m_settings(std::move(settings)) {}

CVolumeSource::~CVolumeSource() { Close(); }

void CVolumeSource::Release() {
    m_index.clear();
    m_names.clear();
    m_records.clear();
    m_packed.reset();
    m_unpacked.reset();
    m_bufferSize = 0;
    m_expander.reset();
    m_header = {};
}

int CVolumeSource::Close() {
    Release();
    return 1;
}

bool CVolumeSource::Open(std::string_view volumePath, std::string_view folder, std::string_view extensions) {
    std::string dataPath(volumePath);
    // A missing or non-regular path is looked up by its file name, case-insensitively, in the
    // setup path.
    if (!IsRegularFile(dataPath)) {
        // The data files may stay on the installation medium.
        auto onMedium = os::ResolveCaseInsensitive(m_settings.setupPath, FileNameOf(volumePath));
        if (onMedium) dataPath = onMedium->string();
    }
    if (!CheckDataFile(dataPath)) {
        ui::MessageBox(msg::DamagedData(), msg::DamagedDataCaption(), ui::MsgButtons::Ok);
        // Without Shift held the open fails; with it, Build runs and volumePath is used as the
        // data file.
        if (!ui::IsShiftDown()) return false;
        Build(volumePath, folder, extensions);
        dataPath = std::string(volumePath);
    }
    m_dataPath = dataPath;
    return LoadIndex(HeaderPathOf(volumePath));
}

std::string CVolumeSource::HeaderPathOf(std::string_view volumePath) const {
    // "cd/DATA2.VD" looks for DATA2.VDH in the base directory in any letter case; if none exists,
    // the name is appended directly to baseDir.
    const std::string headerName = StemOf(volumePath) + ".VDH";
    auto headerPath = os::ResolveCaseInsensitive(m_settings.baseDir, headerName);
    return headerPath ? headerPath->string() : m_settings.baseDir + headerName;
}

std::vector<std::string> CVolumeSource::ListedNames(const SourceSettings& settings, std::string_view volumePath) {
    CVolumeSource volume(settings);
    // Report::Nothing keeps a missing or broken header volume silent; the names are moved out
    // before the temporary is destroyed.
    if (!volume.LoadIndex(volume.HeaderPathOf(volumePath), Report::Nothing)) return {};
    return std::move(volume.m_names);
}

bool CVolumeSource::LoadIndex(const std::string& headerPath) { return LoadIndex(headerPath, Report::Inconsistency); }

bool CVolumeSource::LoadIndex(const std::string& headerPath, Report report) {
    Release();
    auto file = os::ReadWholeFile(headerPath);
    if (!file) return true;  // no header volume: every name falls through to later sources

    auto fail = [this, report] {
        Release();
        if (report == Report::Inconsistency)
            ui::MessageBox(msg::Inconsistent2(), msg::InternalErrorCaption(), ui::MsgButtons::Ok);
        return false;
    };
    const std::vector<uint8_t>& bytes = *file;
    if (bytes.size() < kVolumeHeaderSize) return fail();
    VolumeHeader h = VolumeHeader::Parse(std::span<const uint8_t, kVolumeHeaderSize>(bytes.data(), kVolumeHeaderSize));
    if (bytes.size() != h.totalSize && h.one != 1) return fail();
    // Everything below must lie inside the header volume, however its fields read.
    if (h.headerSize < kVolumeHeaderSize || h.headerSize > bytes.size()) return fail();
    if (h.largestSize > kMaxEntrySize) return fail();

    os::SerialReader names(std::span<const uint8_t>(bytes).subspan(h.headerSize));
    const uint32_t nameCount = names.ReadCount();
    // Every entry needs a 16-byte record, so a 4000-byte file can list at most 250 entries; this
    // bounds the reserves below.
    if (names.Failed() || nameCount != h.entryCount || h.entryCount > bytes.size() / kRecordSize) return fail();
    m_names.reserve(h.entryCount);
    for (uint32_t i = 0; i < h.entryCount; ++i) {
        std::string_view name = names.ReadStringView();
        if (names.Failed()) return fail();
        m_names.emplace_back(name);
    }
    const uint64_t recordsAt = uint64_t(h.headerSize) + h.nameListSize;
    if (h.entryCount > 0) {
        if (recordsAt + 4 > bytes.size()) return fail();
        os::SerialReader first(std::span<const uint8_t>(bytes).subspan(recordsAt, 4));
        const uint32_t recordSize = first.ReadU32();
        // The first record's size field sets the stride for all of them, and only the first 16
        // bytes of each are parsed. With a 124-byte header, a 200-byte name list and three 16-byte
        // records, the file needs at least 372 bytes.
        if (recordSize < kRecordSize || uint64_t(recordSize) * h.entryCount > bytes.size() - recordsAt)
            return fail();
        m_records.reserve(h.entryCount);
        for (uint32_t i = 0; i < h.entryCount; ++i)
            m_records.push_back(EntryRecord::Parse(bytes.data() + recordsAt + uint64_t(i) * recordSize));
    }
    m_index.reserve(m_names.size());
    // Names are keyed as stored, while Read looks up the upper-cased name, so only upper-case
    // entries can match.
    for (uint32_t i = 0; i < m_names.size(); ++i) m_index[m_names[i]] = i;  // a repeated name: the later wins

    m_bufferSize = size_t(h.largestSize) + kBufferSlack;
    m_packed.reset(new (std::nothrow) uint8_t[m_bufferSize]);
    m_unpacked.reset(new (std::nothrow) uint8_t[m_bufferSize]);
    m_expander.reset(new (std::nothrow) LzwExpander);
    if (!m_packed || !m_unpacked || !m_expander) return fail();
    m_header = h;
    m_upperName.reserve(1024);
    return true;
}

ReadResult CVolumeSource::Read(std::string_view name, const uint8_t** data, uint32_t* size) {
    m_upperName.assign(name);
    text::MbsUpperInPlace(m_upperName);
    auto it = m_index.find(std::string_view(m_upperName));
    if (it == m_index.end()) return ReadResult::NotHere;
    if (!m_packed) return ReadResult::MediumMissing;
    const EntryRecord& rec = m_records[it->second];
    // The zero byte after the entry needs one byte of the buffer.
    if (rec.storedSize >= m_bufferSize) return ReadResult::Damaged;
    // Checked in 64 bits against the header's total size; a file shorter than that shows up as a
    // short read below.
    const uint64_t at = uint64_t(m_header.dataOffset) + rec.offset;
    if (at + rec.storedSize > m_header.totalSize) return ReadResult::Damaged;

    {
        // The file is opened for this read only and closed at the end of the block, so the disc
        // can be changed between reads.
        Fd fd(m_dataPath);
        if (fd.Get() < 0) return ReadResult::MediumMissing;
        // A short read means the file is not the one indexed (another disc, a cut copy).
        if (!ReadAt(fd.Get(), m_packed.get(), rec.storedSize, at)) return ReadResult::MediumMissing;
    }
    uint8_t* bytes = m_packed.get();
    uint32_t length = rec.storedSize;
    if (rec.flags & kRecordCompressed) {
        // Capacity is one less than the buffer, so the terminator below still fits after the
        // expander's overrun of up to eight bytes.
        if (m_expander->Expand({m_packed.get(), rec.storedSize}, m_unpacked.get(), m_bufferSize - 1, &length) !=
            ExpandResult::Ok)
            return ReadResult::Damaged;
        bytes = m_unpacked.get();
    }
    // The returned pointer is into a reused buffer, so it stays valid only until the next Read,
    // LoadIndex or Close.
    bytes[length] = 0;
    *data = bytes;
    *size = length;
    return ReadResult::Ok;
}

}  // namespace corvina::archive
