#pragma once
// Sources of archive entries: volumes (.vd data file with a .VDH header volume) and
// folders of loose files standing in for a volume that cannot be opened.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::archive {

enum class ReadResult {
    Ok,
    NotHere,        // the source does not hold the name
    MediumMissing,  // it should, but cannot read it now (CD taken out): worth a retry
    Damaged,        // it holds the name but the stored bytes are inconsistent
};

// What every source needs to know about the installation.
struct SourceSettings {
    std::string baseDir;          // ends in "/": header volumes and built volumes live here
    std::string setupPath = "?";  // "setup"/"setup-path" of the user profile; "?" names nothing
};

class CDataSource {
public:
    virtual ~CDataSource() = default;
    // volumePath: the .vd file; folder: its loose-file stand-in; extensions: the list of
    // extensions stored compressed when the volume is built (".X;.TXT;").
    virtual bool Open(std::string_view volumePath, std::string_view folder, std::string_view extensions) = 0;
    virtual int Close() = 0;
    // On Ok, *data points at *size bytes followed by a zero byte, owned by the source and
    // valid until its next Read or Close.
    virtual ReadResult Read(std::string_view name, const uint8_t** data, uint32_t* size) = 0;
};

class CDataSourceList {
public:
    CDataSourceList() = default;
    ~CDataSourceList() { CloseSources(); }
    CDataSourceList(const CDataSourceList&) = delete;
    CDataSourceList& operator=(const CDataSourceList&) = delete;

    // Both lists are split at "|" (empty items skipped); folder i stands in for volume i.
    // A volume that cannot be opened is replaced by its folder; a volume without a folder
    // item gets an empty folder, which holds nothing. Returns the number of sources.
    size_t OpenSources(std::string_view volumeList, std::string_view folderList,
                       std::string_view extensionList, const SourceSettings& settings);
    // The entry's bytes followed by a zero byte, valid until the next read from the same
    // source; nullptr when no source has it or the user cancels the CD prompt. The prompt
    // names the volume whose source should hold the entry (ＤＩＳＫ１ for the first).
    const uint8_t* ReadEntry(std::string_view name, uint32_t* size);
    void CloseSources();

    size_t Count() const { return m_sources.size(); }
    CDataSource* At(size_t i) const { return m_sources[i].get(); }
    void Append(std::unique_ptr<CDataSource> source) { m_sources.push_back(std::move(source)); }

private:
    std::vector<std::unique_ptr<CDataSource>> m_sources;
};

// One operation the user started that reads many entries (opening a scene, loading a base
// pose or a part). Once the user has cancelled the medium prompt of a volume, the rest of
// the operation reads nothing more from it and asks no more; the next operation asks
// again. Without a running operation every read is one of its own. Scopes nest: the
// outermost one is the operation.
class ArchiveOperation {
public:
    ArchiveOperation();
    ~ArchiveOperation();
    ArchiveOperation(const ArchiveOperation&) = delete;
    ArchiveOperation& operator=(const ArchiveOperation&) = delete;
};

// Whether the last ReadEntry gave nothing because the user cancelled the medium prompt,
// now or earlier in the operation: the user has just been told, so the caller need not say
// again that the entry is missing.
bool LastReadDeclined();

// Splits text at any of the given single-byte separators, skipping empty items. Shift-JIS
// aware: the second byte of a double-byte character never splits.
std::vector<std::string> SplitList(std::string_view text, std::string_view separators);

// The items of a volume or folder list ("|"-separated) as file system paths: Shift-JIS
// text becomes the file system's UTF-8, backslashes become "/", and a relative item is
// taken below baseDir. With trailingSlash, each item ends in "/".
std::vector<std::string> SplitPathList(std::string_view list, const std::string& baseDir, bool trailingSlash);

}  // namespace corvina::archive
