#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "archive/data_source.h"
#include "archive/lzw.h"
#include "archive/volume_format.h"

namespace corvina::archive {

// One archive volume: the index comes from the header volume in the base directory, the
// bytes from the data file, which is opened around each read so its medium may change
// in between.
class CVolumeSource final : public CDataSource {
public:
    explicit CVolumeSource(SourceSettings settings);
    ~CVolumeSource() override;

    bool Open(std::string_view volumePath, std::string_view folder, std::string_view extensions) override;
    int Close() override;
    ReadResult Read(std::string_view name, const uint8_t** data, uint32_t* size) override;

    // Writes NAME.vdh and NAME.vd (NAME from volumePath) into the base directory from the
    // files below folder; extensions lists those stored compressed when that is smaller.
    // Nothing is replaced until both files are complete. True only when both were written
    // and put in place; false when the build could not start, the user aborted it, an
    // output could not be created, a file had no record, or a file changed or vanished
    // between passes.
    bool Build(std::string_view volumePath, std::string_view folder, std::string_view extensions);

    // Loads the index from a header volume; a missing file gives an empty index. False
    // (after the message) when the file is inconsistent.
    bool LoadIndex(const std::string& headerPath);

    // The names the header volume of volumePath lists, read without a word; empty when
    // it is missing or inconsistent. A folder standing in for a damaged volume uses them
    // to know which names the volume held.
    static std::vector<std::string> ListedNames(const SourceSettings& settings, std::string_view volumePath);
    void SetDataPath(std::string path) { m_dataPath = std::move(path); }

    size_t EntryCount() const { return m_records.size(); }
    const std::vector<std::string>& Names() const { return m_names; }
    const EntryRecord& Record(size_t i) const { return m_records[i]; }
    const VolumeHeader& Header() const { return m_header; }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    void Release();
    enum class Report { Inconsistency, Nothing };
    bool LoadIndex(const std::string& headerPath, Report report);
    std::string HeaderPathOf(std::string_view volumePath) const;

    SourceSettings m_settings;
    VolumeHeader m_header;
    std::vector<std::string> m_names;
    std::vector<EntryRecord> m_records;
    std::unordered_map<std::string_view, uint32_t, NameHash, std::equal_to<>> m_index;
    std::unique_ptr<uint8_t[]> m_packed;    // stored bytes as read
    std::unique_ptr<uint8_t[]> m_unpacked;  // expanded LZW blocks
    size_t m_bufferSize = 0;
    std::unique_ptr<LzwExpander> m_expander;
    std::string m_dataPath;
    std::string m_upperName;  // scratch for the looked-up name
};

// Checks a data file: its length must equal the header's total size and the field at
// offset 24 must be 1.
bool CheckDataFile(const std::string& path);

}  // namespace corvina::archive
