#pragma once
// Small helpers shared by the files that build the demo's models.
#include <string>

#include "figure.h"
#include "xfile.h"

namespace corvina::demogen {

inline XMaterial Matte(Colour c, double power = 12, double specular = 0.12) {
    return XMaterial{c.r, c.g, c.b, 1.0, power, specular, 0.0};
}

// Archive names: directory with its backslash, file name, and the thumbnail beside a model.
inline std::string PathDir(const std::string& path) { return path.substr(0, path.rfind('\\') + 1); }
inline std::string PathFile(const std::string& path) { return path.substr(path.rfind('\\') + 1); }
inline std::string Thumb(const std::string& file) { return file.substr(0, file.rfind('.')) + ".jpg"; }

}  // namespace corvina::demogen
