// Building a volume from a folder of loose files: enumerate, measure (compressing the
// files whose extension is listed, to see whether that pays), then write the header
// volume and the data file. Both are written under temporary names and put in place only
// when the whole volume is written, so a failed build leaves the old volume as it was.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "archive/lzw.h"
#include "archive/messages.h"
#include "archive/volume_source.h"
#include "platform/os/files.h"
#include "platform/os/serial.h"
#include "platform/text/mbstring.h"
#include "platform/ui/ports.h"

namespace corvina::archive {
namespace fs = std::filesystem;

namespace {

struct SourceFile {
    fs::path path;
    std::string shownPath;  // the full path, upper-cased Shift-JIS, as the dialog shows it
    std::string name;       // the entry name: relative, upper-cased, backslashes
};

std::string ArchiveName(const fs::path& relative) {
    std::string name;
    for (const auto& part : relative) {
        if (!name.empty()) name += '\\';
        name += os::FileNameToSjis(part.string());
    }
    return text::MbsUpper(name);
}

// Folders are searched where they are met; within a folder, names in byte order, so a
// build does not depend on the order a file system happens to return.
void FindFiles(const fs::path& root, const fs::path& dir, ui::IProgressDialog& dialog, std::vector<SourceFile>* files) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename().string() < b.path().filename().string(); });
    for (const auto& entry : entries) {
        std::error_code e;
        if (entry.is_symlink(e) && entry.is_directory(e)) continue;  // could loop
        if (entry.is_directory(e)) {
            FindFiles(root, entry.path(), dialog, files);
        } else if (entry.is_regular_file(e)) {
            dialog.SetText(text::CoreText(os::FileNameToSjis(entry.path().filename().string())));
            files->push_back({entry.path(), text::MbsUpper(os::FileNameToSjis(entry.path().string())),
                              ArchiveName(entry.path().lexically_relative(root))});
        }
    }
}

bool HasListedExtension(const fs::path& path, const std::vector<std::string>& extensions) {
    const std::string ext = text::MbsUpper(path.extension().string());
    if (ext.empty()) return false;
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& e) { return text::MbsUpper(e) == ext; });
}

std::string SizeLine(size_t index, size_t length, const std::string& shownPath) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%04zu: %zu(KB) ", index, length / 1024);
    return prefix + shownPath;
}

class OutFile {
public:
    explicit OutFile(const fs::path& path) : m_path(path), m_file(std::fopen(path.c_str(), "wb")) {
        if (m_file != nullptr) std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
    }
    ~OutFile() {
        if (m_file != nullptr) std::fclose(m_file);
        if (!m_kept) {
            std::error_code ec;
            fs::remove(m_path, ec);
        }
    }
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;
    bool IsOpen() const { return m_file != nullptr; }
    void Write(const uint8_t* p, size_t n) {
        if (n > 0 && std::fwrite(p, 1, n, m_file) != n) m_ok = false;
    }
    // Closes and renames over target; on any failure the temporary file goes.
    bool CommitAs(const fs::path& target) {
        m_ok = m_ok && std::fflush(m_file) == 0 && ::fsync(fileno(m_file)) == 0;
        m_ok = std::fclose(m_file) == 0 && m_ok;
        m_file = nullptr;
        std::error_code ec;
        if (m_ok) fs::rename(m_path, target, ec);
        m_kept = m_ok && !ec;
        return m_kept;
    }

private:
    fs::path m_path;
    std::FILE* m_file;
    bool m_ok = true;
    bool m_kept = false;
};

// Other spellings of a rebuilt file's name would shadow it for case-insensitive lookups.
void RemoveCaseVariants(const fs::path& dir, const fs::path& kept) {
    std::error_code ec;
    const std::string wanted = text::MbsUpper(kept.filename().string());
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name != kept.filename().string() && text::MbsUpper(name) == wanted) {
            std::error_code e;
            fs::remove(it->path(), e);
        }
    }
}

// One build, pass by pass: the files found, their records and the header, reported into one
// progress dialog.
class VolumeBuild {
public:
    VolumeBuild(ui::IProgressDialog& dialog, std::string_view extensions)
        : m_dialog(dialog), m_extensions(SplitList(extensions, ";|")) {}

    // Every file below the folder; names that differ only in letter case are one entry, and
    // the first file keeps it.
    void Enumerate(const fs::path& folder) {
        std::vector<SourceFile> found;
        FindFiles(folder, folder, m_dialog, &found);
        std::map<std::string, bool> seen;
        for (auto& f : found)
            if (seen.emplace(f.name, true).second) m_files.push_back(std::move(f));
        m_nameList.WriteCount(static_cast<uint32_t>(m_files.size()));
        for (const auto& f : m_files) m_nameList.WriteString(f.name);
    }

    // Sizes every file, compressing those of a listed extension to see whether that pays.
    // False when the user aborts at a file that cannot be read; a file the user ignores
    // gets no record.
    bool Measure() {
        m_dialog.SetCaption(msg::Measuring());
        m_dialog.SetRange(0, static_cast<int>(m_files.size()));
        for (size_t i = 0; i < m_files.size(); ++i) {
            m_dialog.SetPos(static_cast<int>(i));
            std::optional<std::vector<uint8_t>> bytes;
            if (!ReadForMeasuring(m_files[i], bytes)) return false;
            if (!bytes) continue;
            m_dialog.SetText(text::CoreText(SizeLine(i, bytes->size(), m_files[i].shownPath)));
            EntryRecord rec{kRecordSize, static_cast<uint32_t>(bytes->size()), 0, 0};
            m_largest = std::max(m_largest, rec.storedSize);
            if (HasListedExtension(m_files[i].path, m_extensions)) {
                m_compressor.Compress(*bytes, &m_block);
                if (m_block.size() < bytes->size()) {
                    rec.storedSize = static_cast<uint32_t>(m_block.size());
                    rec.flags = kRecordCompressed;
                }
            }
            rec.offset = static_cast<uint32_t>(m_dataSize);
            m_dataSize += rec.storedSize;
            m_records[m_files[i].name] = rec;
        }
        return true;
    }

    // The header of the measured volume; false when it does not fit the format's 32 bits.
    bool MakeHeader() {
        VolumeHeader header;
        header.entryCount = static_cast<uint32_t>(m_records.size());
        header.nameListSize = static_cast<uint32_t>(m_nameList.Bytes().size());
        header.largestSize = m_largest;
        const uint64_t dataOffset =
            uint64_t(kVolumeHeaderSize) + header.nameListSize + uint64_t(kRecordSize) * header.entryCount;
        if (dataOffset + m_dataSize > UINT32_MAX) return false;
        header.dataOffset = static_cast<uint32_t>(dataOffset);
        header.totalSize = static_cast<uint32_t>(dataOffset + m_dataSize);
        m_header = header;
        return true;
    }

    // Header, name list and records, the same in both files. False when a name has no
    // record (a file the user ignored while measuring).
    bool WriteIndex(OutFile& out) {
        uint8_t headerBytes[kVolumeHeaderSize];
        m_header.Serialize(headerBytes);
        m_dialog.SetCaption(msg::WritingHeader());
        out.Write(headerBytes, sizeof headerBytes);
        out.Write(m_nameList.Bytes().data(), m_nameList.Bytes().size());
        m_dialog.SetCaption(msg::WritingRecords());
        m_dialog.SetRange(0, static_cast<int>(m_header.entryCount));
        for (size_t j = 0; j < m_files.size(); ++j) {
            auto it = m_records.find(m_files[j].name);
            if (it == m_records.end()) {
                ui::MessageBox(msg::Inconsistent1(), msg::InternalErrorCaption(), ui::MsgButtons::Ok);
                return false;
            }
            uint8_t rec[kRecordSize];
            it->second.Serialize(rec);
            out.Write(rec, sizeof rec);
            m_dialog.SetText(text::CoreText(m_files[j].name));
            m_dialog.SetPos(static_cast<int>(j));
        }
        return true;
    }

    // The data area. A file that vanished or changed since it was measured would leave the
    // records wrong, so this fails instead (after the message).
    bool WriteData(OutFile& out) {
        m_dialog.SetCaption(msg::WritingData());
        m_dialog.SetRange(0, static_cast<int>(m_files.size()));
        for (size_t j = 0; j < m_files.size(); ++j) {
            m_dialog.SetPos(static_cast<int>(j));
            auto bytes = os::ReadWholeFile(m_files[j].path);
            if (!bytes) {
                ui::MessageBox(text::CoreText(m_files[j].shownPath), msg::CannotOpenCaption(), ui::MsgButtons::Ok);
                return false;
            }
            m_dialog.SetText(text::CoreText(SizeLine(j, bytes->size(), m_files[j].shownPath)));
            auto it = m_records.find(m_files[j].name);
            if (it == m_records.end()) {
                ui::MessageBox(text::CoreText(m_files[j].name), msg::InternalErrorCaption(), ui::MsgButtons::Ok);
                return false;
            }
            const EntryRecord& rec = it->second;
            const uint8_t* stored = bytes->data();
            size_t storedSize = bytes->size();
            if (rec.flags & kRecordCompressed) {
                m_compressor.Compress(*bytes, &m_block);
                stored = m_block.data();
                storedSize = m_block.size();
            }
            if (storedSize != rec.storedSize) {
                ui::MessageBox(text::CoreText(m_files[j].shownPath), msg::CannotOpenCaption(), ui::MsgButtons::Ok);
                return false;
            }
            out.Write(stored, storedSize);
        }
        return true;
    }

private:
    // The whole file, asking Abort, Retry or Ignore while it cannot be read. A file too large
    // for the reader's buffers is refused like one that cannot be opened. False on Abort;
    // `bytes` stays empty on Ignore.
    bool ReadForMeasuring(const SourceFile& file, std::optional<std::vector<uint8_t>>& bytes) {
        for (;;) {
            std::error_code ec;
            const auto length = fs::file_size(file.path, ec);
            if (!ec && length <= kMaxEntrySize) bytes = os::ReadWholeFile(file.path);
            if (bytes && bytes->size() <= kMaxEntrySize) return true;
            bytes.reset();
            const ui::MsgAnswer a =
                ui::MessageBox(text::CoreText(file.shownPath), msg::CannotOpenCaption(), ui::MsgButtons::AbortRetryIgnore);
            if (a == ui::MsgAnswer::Retry) continue;
            return a == ui::MsgAnswer::Ignore;
        }
    }

    ui::IProgressDialog& m_dialog;
    std::vector<std::string> m_extensions;
    std::vector<SourceFile> m_files;
    os::SerialWriter m_nameList;
    std::map<std::string, EntryRecord, std::less<>> m_records;
    uint64_t m_dataSize = 0;
    uint32_t m_largest = 0;
    VolumeHeader m_header;
    LzwCompressor m_compressor;
    std::vector<uint8_t> m_block;
};

std::string StemOf(std::string_view volumePath) {
    std::string name = fs::path(volumePath).filename().string();
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void ReportCannotCreate(const fs::path& target) {
    ui::MessageBox(text::CoreText(os::FileNameToSjis(target.string())), msg::CannotCreateCaption(), ui::MsgButtons::Ok);
}

}  // namespace

bool CVolumeSource::Build(std::string_view volumePath, std::string_view folder, std::string_view extensions) {
    if (m_settings.baseDir.empty()) {
        ui::MessageBox(msg::NotInitialised(), msg::InternalErrorCaption(), ui::MsgButtons::Ok);
        return false;
    }
    if (folder.empty()) {
        ui::MessageBox(msg::BadOutputName(), msg::InternalErrorCaption(), ui::MsgButtons::Ok);
        return false;
    }
    ui::ProgressScope dialog(msg::BuildCaption(), ui::ProgressScope::Owner::None);
    dialog->SetText(text::CoreText());
    dialog->SetRange(0, 100);
    dialog->SetPos(0);

    VolumeBuild build(*dialog.Get(), extensions);
    build.Enumerate(fs::path(folder));
    if (!build.Measure()) return false;  // aborted: nothing written

    const std::string stem = StemOf(volumePath);
    const fs::path headerTarget = m_settings.baseDir + stem + ".vdh";
    const fs::path dataTarget = m_settings.baseDir + stem + ".vd";
    if (!build.MakeHeader()) {
        ReportCannotCreate(dataTarget);
        return false;
    }
    OutFile headerFile(os::TemporarySibling(headerTarget));
    if (!headerFile.IsOpen()) {
        ReportCannotCreate(headerTarget);
        return false;
    }
    if (!build.WriteIndex(headerFile)) {
        Close();
        return false;
    }
    OutFile dataFile(os::TemporarySibling(dataTarget));
    if (!dataFile.IsOpen()) {
        ReportCannotCreate(dataTarget);
        return false;
    }
    if (!build.WriteIndex(dataFile) || !build.WriteData(dataFile)) return false;
    if (!dataFile.CommitAs(dataTarget) || !headerFile.CommitAs(headerTarget)) {
        ReportCannotCreate(dataTarget);
        return false;
    }
    RemoveCaseVariants(dataTarget.parent_path(), dataTarget);
    RemoveCaseVariants(headerTarget.parent_path(), headerTarget);
    return true;
}

}  // namespace corvina::archive
