// Textures of the retained-mode object come from picture files.
#include "imaging/picture.h"
#include "platform/rm/retained_mode.h"

namespace corvina::imaging {

void InstallTextureLoader() {
    rm::SetTextureFileLoader([](const std::string& path) { return LoadPicture(path, 0, 0, dd::kFormatXrgb32); });
}

}  // namespace corvina::imaging
