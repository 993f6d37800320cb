#pragma once
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "archive/data_source.h"

namespace corvina::archive {

// A folder of loose files standing in for a volume. Archive names are upper-case with
// backslashes; the files keep their own case, so names are looked up case-insensitively.
// A name that would leave the folder is not here; nothing outside the folder is opened.
// A name the folder lacks is not here as well; only a folder that is not there at all (its
// medium taken out) answers that the medium is missing.
class CFolderSource final : public CDataSource {
public:
    bool Open(std::string_view volumePath, std::string_view folder, std::string_view extensions) override;
    int Close() override;
    ReadResult Read(std::string_view name, const uint8_t** data, uint32_t* size) override;

    // The names of the volume this folder stands in for (upper-case, from its header
    // volume). While the folder is gone, only these are worth the medium prompt; any
    // other name is not here, so the search goes on to the volumes after it.
    void SetVolumeNames(const std::vector<std::string>& names);

private:
    bool ListedByVolume(std::string_view name) const;

    std::unordered_set<std::string> m_volumeNames;  // empty: not known
    std::string m_folder;  // ends in "/", or empty: holds nothing
    std::unique_ptr<uint8_t[]> m_buffer;
    size_t m_capacity = 0;
};

}  // namespace corvina::archive
