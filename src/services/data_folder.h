#pragma once
// Where an installed program finds its data. In the build tree the volumes lie beside the
// programs; an installation puts the programs in PREFIX/bin and the data in
// PREFIX/share/corvina.
#include <filesystem>

namespace corvina::services {

// programDir itself when it holds the data (drive.dat or the first volume), otherwise
// programDir/../share/corvina when that folder exists, otherwise programDir.
std::filesystem::path DataFolderFor(const std::filesystem::path& programDir);

}  // namespace corvina::services
