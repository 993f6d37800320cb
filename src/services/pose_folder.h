#pragma once
// Where the user's own poses are kept: $XDG_DATA_HOME/corvina/poses/ (by default
// ~/.local/share/corvina/poses/), one NAME.cvp per pose, the name being the file's.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::services {

inline constexpr const char* kPoseExtension = ".cvp";

std::filesystem::path UserPoseFolder();

// Why a name cannot name a pose file: a file name has no slash, no control character and is
// neither "." nor ".."; an empty name names nothing.
enum class PoseNameProblem { None, Empty, Dots, Slash, Control };
PoseNameProblem CheckPoseName(std::string_view name);

// The file of a pose of that name (UTF-8) in the folder.
std::filesystem::path PoseFilePath(const std::filesystem::path& folder, std::string_view name);

// The names of the pose files in the folder (UTF-8, without the extension), sorted; empty
// when there is no folder.
std::vector<std::string> ListPoseNames(const std::filesystem::path& folder);

}  // namespace corvina::services
