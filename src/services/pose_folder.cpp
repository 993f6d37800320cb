/*
 * Locates the per-user pose folder, vets pose names, and maps names to and from the .cvp files in
 * a folder.
 */
#include "services/pose_folder.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace corvina::services {

fs::path UserPoseFolder() {
    fs::path base;
    // A relative XDG path is to be ignored, as the base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = fs::path(home) / ".local" / "share";
    } else {
        // With neither variable usable, the poses go under the temporary directory.
        base = fs::temp_directory_path();
    }
    return base / "corvina" / "poses";
}

PoseNameProblem CheckPoseName(std::string_view name) {
    if (name.empty()) return PoseNameProblem::Empty;
    // The checks run in order, so "." is Dots, "a/." is Slash, and a name holding a tab is
    // Control.
    if (name == "." || name == "..") return PoseNameProblem::Dots;
    if (name.find('/') != std::string_view::npos) return PoseNameProblem::Slash;
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return PoseNameProblem::Control;
    return PoseNameProblem::None;
}

fs::path PoseFilePath(const fs::path& folder, std::string_view name) {
    return folder / fs::path(std::string(name) + kPoseExtension);
}

std::vector<std::string> ListPoseNames(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error while opening or advancing stops the loop and keeps the names gathered so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // The extension must match exactly: "walk.cvp" gives "walk", and "walk.CVP" is skipped.
        if (p.extension() != kPoseExtension) continue;
        std::error_code kind;
        // An entry whose kind cannot be read is skipped.
        if (!it->is_regular_file(kind)) continue;
        names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace corvina::services
