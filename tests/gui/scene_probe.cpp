// Prints where a scene file puts the character's root frame: "x y z" relative to the
// document's root, or exits 1 for a file that does not decode. The real-window test reads
// it before and after dragging the character and saving.
#include <cstdio>

#include "platform/os/files.h"
#include "scene/scene_file.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const auto bytes = corvina::os::ReadWholeFile(argv[1]);
    corvina::scene::SceneData data;
    std::string reason;
    if (!bytes || !corvina::scene::SceneFile::Decode(*bytes, data, reason)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], bytes ? reason.c_str() : "cannot read");
        return 1;
    }
    const corvina::rm::Vector p = data.hasPlacements ? data.placements[1].position : corvina::rm::Vector{0, 0, 55};
    std::printf("%.3f %.3f %.3f\n", p.x, p.y, p.z);
    return 0;
}
