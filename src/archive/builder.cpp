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
void Enumerate(const fs::path& root, const fs::path& dir, ui::IProgressDialog& dialog, std::vector<SourceFile>* files) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename().string() < b.path().filename().string(); });
    for (const auto& entry : entries) {
        std::error_code e;
        if (entry.is_symlink(e) && entry.is_directory(e)) continue;  // could loop
        if (entry.is_directory(e)) {
            Enumerate(root, entry.path(), dialog, files);
        } else if (entry.is_regular_file(e)) {
            dialog.SetText(os::FileNameToSjis(entry.path().filename().string()));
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
    const std::vector<std::string> extensionList = SplitList(extensions, ";|");
    std::unique_ptr<ui::IProgressDialog> dialog = ui::GetPorts().progress->MakeDialog();
    dialog->Create(false);
    dialog->SetCaption(msg::BuildCaption());
    dialog->SetText("");
    dialog->SetRange(0, 100);
    dialog->SetPos(0);
    struct CloseDialog {
        ui::IProgressDialog& d;
        ~CloseDialog() { d.Close(); }
    } closeDialog{*dialog};

    std::vector<SourceFile> files;
    Enumerate(fs::path(folder), fs::path(folder), *dialog, &files);

    // Names that differ only in letter case are one entry: the first file keeps it.
    std::vector<std::string> names;
    {
        std::map<std::string, bool> seen;
        std::vector<SourceFile> unique;
        for (auto& f : files)
            if (seen.emplace(f.name, true).second) unique.push_back(std::move(f));
        files = std::move(unique);
    }
    os::SerialWriter nameList;
    nameList.WriteCount(static_cast<uint32_t>(files.size()));
    for (const auto& f : files) nameList.WriteString(f.name);

    // Measuring pass.
    dialog->SetCaption(msg::Measuring());
    dialog->SetRange(0, static_cast<int>(files.size()));
    std::map<std::string, EntryRecord, std::less<>> records;
    uint64_t dataSize = 0;
    uint32_t largest = 0;
    LzwCompressor compressor;
    std::vector<uint8_t> block;
    for (size_t i = 0; i < files.size(); ++i) {
        dialog->SetPos(static_cast<int>(i));
        std::optional<std::vector<uint8_t>> bytes;
        for (;;) {
            // A file too large for the reader's buffers is refused like one that cannot be opened.
            std::error_code ec;
            const auto length = fs::file_size(files[i].path, ec);
            if (!ec && length <= kMaxEntrySize) bytes = os::ReadWholeFile(files[i].path);
            if (bytes && bytes->size() <= kMaxEntrySize) break;
            bytes.reset();
            ui::MsgAnswer a = ui::MessageBox(files[i].shownPath, msg::CannotOpenCaption(),
                                             ui::MsgButtons::AbortRetryIgnore);
            if (a == ui::MsgAnswer::Retry) continue;
            if (a == ui::MsgAnswer::Ignore) break;
            return true;  // Abort: nothing written
        }
        if (!bytes) continue;
        dialog->SetText(SizeLine(i, bytes->size(), files[i].shownPath));
        EntryRecord rec{kRecordSize, static_cast<uint32_t>(bytes->size()), 0, 0};
        largest = std::max(largest, rec.storedSize);
        if (HasListedExtension(files[i].path, extensionList)) {
            compressor.Compress(*bytes, &block);
            if (block.size() < bytes->size()) {
                rec.storedSize = static_cast<uint32_t>(block.size());
                rec.flags = kRecordCompressed;
            }
        }
        rec.offset = static_cast<uint32_t>(dataSize);
        dataSize += rec.storedSize;
        records[files[i].name] = rec;
    }

    VolumeHeader header;
    header.entryCount = static_cast<uint32_t>(records.size());
    header.nameListSize = static_cast<uint32_t>(nameList.Bytes().size());
    header.largestSize = largest;
    const uint64_t dataOffset = uint64_t(kVolumeHeaderSize) + header.nameListSize + uint64_t(kRecordSize) * header.entryCount;
    const std::string stem = [&] {
        std::string name = fs::path(volumePath).filename().string();
        size_t dot = name.find_last_of('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }();
    const fs::path headerTarget = m_settings.baseDir + stem + ".vdh";
    const fs::path dataTarget = m_settings.baseDir + stem + ".vd";
    if (dataOffset + dataSize > UINT32_MAX) {
        // The format counts in 32 bits.
        ui::MessageBox(os::FileNameToSjis(dataTarget.string()), msg::CannotCreateCaption(), ui::MsgButtons::Ok);
        return false;
    }
    header.dataOffset = static_cast<uint32_t>(dataOffset);
    header.totalSize = static_cast<uint32_t>(dataOffset + dataSize);
    uint8_t headerBytes[kVolumeHeaderSize];
    header.Serialize(headerBytes);

    // Header, name list and records, the same in both files.
    auto writeIndex = [&](OutFile& out) {
        dialog->SetCaption(msg::WritingHeader());
        out.Write(headerBytes, sizeof headerBytes);
        out.Write(nameList.Bytes().data(), nameList.Bytes().size());
        dialog->SetCaption(msg::WritingRecords());
        dialog->SetRange(0, static_cast<int>(header.entryCount));
        for (size_t j = 0; j < files.size(); ++j) {
            auto it = records.find(files[j].name);
            if (it == records.end()) {
                ui::MessageBox(msg::Inconsistent1(), msg::InternalErrorCaption(), ui::MsgButtons::Ok);
                Close();
                return false;
            }
            uint8_t rec[kRecordSize];
            it->second.Serialize(rec);
            out.Write(rec, sizeof rec);
            dialog->SetText(files[j].name);
            dialog->SetPos(static_cast<int>(j));
        }
        return true;
    };

    OutFile headerFile(os::TemporarySibling(headerTarget));
    if (!headerFile.IsOpen()) {
        ui::MessageBox(os::FileNameToSjis(headerTarget.string()), msg::CannotCreateCaption(), ui::MsgButtons::Ok);
        return true;
    }
    if (!writeIndex(headerFile)) return false;
    OutFile dataFile(os::TemporarySibling(dataTarget));
    if (!dataFile.IsOpen()) {
        ui::MessageBox(os::FileNameToSjis(dataTarget.string()), msg::CannotCreateCaption(), ui::MsgButtons::Ok);
        return true;
    }
    if (!writeIndex(dataFile)) return false;
    nameList = {};

    // Data area. A file that vanished or changed since it was measured would leave the
    // records wrong, so the build fails instead and nothing is put in place.
    dialog->SetCaption(msg::WritingData());
    dialog->SetRange(0, static_cast<int>(files.size()));
    for (size_t j = 0; j < files.size(); ++j) {
        dialog->SetPos(static_cast<int>(j));
        auto bytes = os::ReadWholeFile(files[j].path);
        if (!bytes) {
            ui::MessageBox(files[j].shownPath, msg::CannotOpenCaption(), ui::MsgButtons::Ok);
            return false;
        }
        dialog->SetText(SizeLine(j, bytes->size(), files[j].shownPath));
        auto it = records.find(files[j].name);
        if (it == records.end()) {
            ui::MessageBox(files[j].name, msg::InternalErrorCaption(), ui::MsgButtons::Ok);
            return false;
        }
        const EntryRecord& rec = it->second;
        const uint8_t* stored = bytes->data();
        size_t storedSize = bytes->size();
        if (rec.flags & kRecordCompressed) {
            compressor.Compress(*bytes, &block);
            stored = block.data();
            storedSize = block.size();
        }
        if (storedSize != rec.storedSize) {
            ui::MessageBox(files[j].shownPath, msg::CannotOpenCaption(), ui::MsgButtons::Ok);
            return false;
        }
        dataFile.Write(stored, storedSize);
    }
    if (!dataFile.CommitAs(dataTarget) || !headerFile.CommitAs(headerTarget)) {
        ui::MessageBox(os::FileNameToSjis(dataTarget.string()), msg::CannotCreateCaption(), ui::MsgButtons::Ok);
        return false;
    }
    RemoveCaseVariants(dataTarget.parent_path(), dataTarget);
    RemoveCaseVariants(headerTarget.parent_path(), headerTarget);
    return true;
}

}  // namespace corvina::archive
