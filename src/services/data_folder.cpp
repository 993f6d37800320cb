/*
 * These checks return false on filesystem errors, so a failed check counts as absent and falls
 * through to the next choice.
 */
#include "services/data_folder.h"

namespace corvina::services {
namespace fs = std::filesystem;

fs::path DataFolderFor(const fs::path& programDir) {
    std::error_code ec;
    if (fs::exists(programDir / "drive.dat", ec) || fs::exists(programDir / "disk1.vd", ec)) return programDir;
    const fs::path shared = programDir.parent_path() / "share" / "corvina";
    if (fs::is_directory(shared, ec)) return shared;
    return programDir;
}

}  // namespace corvina::services
