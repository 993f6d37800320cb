#pragma once
// A scene of scenes.h in a file, so that a program can hand the peer a scene it built from
// its own data (the demo character as the 3D view shows it) and both draw the same thing.
// Little-endian binary: "CVPS", version 1, the camera and light floats, then the parts.
#include <optional>
#include <string>

#include "peer/scenes.h"

namespace corvina::scenes {

bool WriteSceneFile(const Scene& scene, const std::string& path);
// Nothing (with a reason) for a file that is not a whole, sound scene file.
std::optional<Scene> ReadSceneFile(const std::string& path, std::string* error);

}  // namespace corvina::scenes
