// Reads a scene file for the real-window tests, or exits 1 for a file that does not decode.
//   scene_probe FILE          where the character's root frame is: "x y z" relative to the
//                             document's root (read before and after a drag and a save)
//   scene_probe FILE colours  every colour object: "RRGGBB general-name" (UTF-8), one a line
//   scene_probe FILE paths    every part's model path (UTF-8), one a line
//   scene_probe FILE poses    every part: "path px py pz dx dy dz ux uy uz", its model frame's
//                             position, direction and up on the frame it hangs on
//   scene_probe FILE hidden   the model path (UTF-8) of every part saved hidden, one a line
//   scene_probe FILE frames   the scene frame, the character root and the option frame, one a
//                             line: "px py pz dx dy dz ux uy uz" relative to the document's root
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/os/files.h"
#include "platform/text/sjis.h"
#include "scene/scene_file.h"

namespace {

void PrintColours(const corvina::scene::PartRecord& part) {
    for (const corvina::scene::ColorRecord& c : part.colorObjects)
        std::printf("%06X %s\n", c.objectColor & 0xFFFFFFu, corvina::text::SjisToUtf8(c.generalName).c_str());
    for (const corvina::scene::PartRecord& child : part.children) PrintColours(child);
}

void PrintPaths(const corvina::scene::PartRecord& part) {
    std::printf("%s\n", corvina::text::SjisToUtf8(part.path).c_str());
    for (const corvina::scene::PartRecord& child : part.children) PrintPaths(child);
}

void PrintPoses(const corvina::scene::PartRecord& part) {
    const corvina::rm::Vector& p = part.position;
    const corvina::rm::Vector& d = part.direction;
    const corvina::rm::Vector& u = part.up;
    std::printf("%s %.5f %.5f %.5f %.5f %.5f %.5f %.5f %.5f %.5f\n", corvina::text::SjisToUtf8(part.path).c_str(), p.x,
                p.y, p.z, d.x, d.y, d.z, u.x, u.y, u.z);
    for (const corvina::scene::PartRecord& child : part.children) PrintPoses(child);
}

// The parts in the order of their indices: each record before its children.
void CollectInOrder(const corvina::scene::PartRecord& part, std::vector<const corvina::scene::PartRecord*>& out) {
    out.push_back(&part);
    for (const corvina::scene::PartRecord& child : part.children) CollectInOrder(child, out);
}

}  // namespace

int main(int argc, char** argv) {
    const bool colours = argc == 3 && std::strcmp(argv[2], "colours") == 0;
    const bool paths = argc == 3 && std::strcmp(argv[2], "paths") == 0;
    const bool poses = argc == 3 && std::strcmp(argv[2], "poses") == 0;
    const bool hidden = argc == 3 && std::strcmp(argv[2], "hidden") == 0;
    const bool frames = argc == 3 && std::strcmp(argv[2], "frames") == 0;
    if (argc != 2 && !colours && !paths && !poses && !hidden && !frames) return 2;
    const auto bytes = corvina::os::ReadWholeFile(argv[1]);
    corvina::scene::SceneData data;
    corvina::text::CoreText reason;
    if (!bytes || !corvina::scene::SceneFile::Decode(*bytes, data, reason)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], bytes ? reason.Sjis().c_str() : "cannot read");
        return 1;
    }
    if (paths) {
        for (const corvina::scene::PartRecord& root : data.roots) PrintPaths(root);
        return 0;
    }
    if (poses) {
        for (const corvina::scene::PartRecord& root : data.roots) PrintPoses(root);
        return 0;
    }
    if (hidden) {
        std::vector<const corvina::scene::PartRecord*> parts;
        for (const corvina::scene::PartRecord& root : data.roots) CollectInOrder(root, parts);
        for (size_t i = 0; i < parts.size(); ++i)
            if (std::find(data.hidden.begin(), data.hidden.end(), static_cast<int32_t>(i)) != data.hidden.end())
                std::printf("%s\n", corvina::text::SjisToUtf8(parts[i]->path).c_str());
        return 0;
    }
    if (frames) {
        for (const corvina::scene::FramePlacement& f : data.placements)
            std::printf("%.4f %.4f %.4f %.5f %.5f %.5f %.5f %.5f %.5f\n", f.position.x, f.position.y, f.position.z,
                        f.direction.x, f.direction.y, f.direction.z, f.up.x, f.up.y, f.up.z);
        return 0;
    }
    if (colours) {
        for (const corvina::scene::PartRecord& root : data.roots) PrintColours(root);
        return 0;
    }
    const corvina::rm::Vector p = data.hasPlacements ? data.placements[1].position : corvina::rm::Vector{0, 0, 55};
    std::printf("%.3f %.3f %.3f\n", p.x, p.y, p.z);
    return 0;
}
