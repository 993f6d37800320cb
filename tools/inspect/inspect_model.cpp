// The model subcommand: reads a DirectX text model with Corvina's reader and prints what it
// built: the frame tree with each frame's matrix, meshes and their materials, the
// animation keys, and what was refused or where the reading stopped.
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "inspect.h"
#include "model/model_reader.h"
#include "platform/os/files.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/sjis.h"

namespace {

using namespace corvina;

// An empty name shows as (no name); any other is quoted and converted from Shift-JIS to UTF-8.
std::string Shown(const std::string& name) {
    return name.empty() ? std::string("(no name)") : "\"" + text::SjisToUtf8(name) + "\"";
}

void PrintMesh(const rm::MeshBuilder& mesh, const std::string& pad) {
    std::printf("%smesh: %zu vertices, %u faces, %zu normals, texture wrap u %s v %s\n", pad.c_str(),
                mesh.Vertices().size(), mesh.GetFaceCount(), mesh.Normals().size(), mesh.GetWrapU() ? "on" : "off",
                mesh.GetWrapV() ? "on" : "off");
    // Faces grouped by what they look like, in order of first use.
    std::vector<std::tuple<uint32_t, const rm::Material*, size_t>> groups;
    // Each face is matched against the groups seen so far by colour and by the material object's
    // address, not its values, so two materials with equal values but separate objects form
    // separate groups. Faces (red, m1), (red, m1), (blue, none) give two lines: 2 faces red with
    // m1, 1 face blue with no material.
    for (const Ref<rm::Face>& face : mesh.Faces()) {
        bool found = false;
        for (auto& [color, material, count] : groups) {
            if (color == face->GetColor() && material == face->GetMaterial().Get()) {
                ++count;
                found = true;
                break;
            }
        }
        if (!found) groups.emplace_back(face->GetColor(), face->GetMaterial().Get(), 1);
    }
    for (const auto& [color, material, count] : groups) {
        std::printf("%s  %zu face(s): colour 0x%08X", pad.c_str(), count, color);
        if (material != nullptr) {
            const rm::Color s = material->GetSpecular();
            const rm::Color e = material->GetEmissive();
            std::printf(", material power %g specular (%g %g %g) emissive (%g %g %g)", material->GetPower(), s.r, s.g,
                        s.b, e.r, e.g, e.b);
        } else {
            std::printf(", no material");
        }
        std::printf("\n");
    }
}

// Each depth level indents by two spaces, and each of the four matrix rows is printed in stored
// order, only the first labelled.
void PrintFrame(const rm::Frame& frame, int depth) {
    const std::string pad(2 * depth, ' ');
    std::printf("%sframe %s\n", pad.c_str(), Shown(frame.GetName()).c_str());
    const rm::Matrix& m = frame.GetTransform();
    for (int r = 0; r < 4; ++r) {
        std::printf("%s  %s %10.6f %10.6f %10.6f %10.6f\n", pad.c_str(), r == 0 ? "matrix" : "      ", m.m[r][0],
                    m.m[r][1], m.m[r][2], m.m[r][3]);
    }
    // Only mesh builders are printed; other kinds of visual are passed over without a line.
    for (const Ref<rm::Visual>& visual : frame.GetVisuals()) {
        if (auto* mesh = dynamic_cast<const rm::MeshBuilder*>(visual.Get())) PrintMesh(*mesh, pad + "  ");
    }
    for (const Ref<rm::Frame>& child : frame.GetChildren()) PrintFrame(*child, depth + 1);
}

// Key must have a `time` member; the times shown are those of the first and last keys as stored,
// not the smallest and largest.
template <typename Key>
void PrintKeys(const char* kind, const std::vector<Key>& keys) {
    std::printf("    %zu %s key(s)", keys.size(), kind);
    if (!keys.empty()) std::printf(", times %g to %g", keys.front().time, keys.back().time);
    std::printf("\n");
}

void PrintAnimations(const rm::AnimationSet& set) {
    std::printf("animation set: %zu animation(s)\n", set.GetAnimations().size());
    for (const Ref<rm::Animation>& animation : set.GetAnimations()) {
        const Ref<rm::Frame>& frame = animation->GetFrame();
        std::printf("  frame %s\n", frame ? Shown(frame->GetName()).c_str() : "(none)");
        PrintKeys("rotation", animation->RotateKeys());
        PrintKeys("scale", animation->ScaleKeys());
        PrintKeys("position", animation->PositionKeys());
        // After the counts, every key of each kind is listed; a rotation shows its scalar part w,
        // then its vector part.
        for (const auto& key : animation->RotateKeys()) {
            std::printf("      rotation t %g: w %g (%g %g %g)\n", key.time, key.value.s, key.value.v.x, key.value.v.y,
                        key.value.v.z);
        }
        for (const auto& key : animation->ScaleKeys()) {
            std::printf("      scale t %g: (%g %g %g)\n", key.time, key.value.x, key.value.y, key.value.z);
        }
        for (const auto& key : animation->PositionKeys()) {
            std::printf("      position t %g: (%g %g %g)\n", key.time, key.value.x, key.value.y, key.value.z);
        }
    }
}

// A few characters of the file at `offset`, for telling where something happened.
std::string Excerpt(const std::vector<uint8_t>& bytes, size_t offset) {
    std::string s;
    for (size_t i = offset; i < bytes.size() && s.size() < 32; ++i) {
        const char c = static_cast<char>(bytes[i]);
        if (c == '\r' || c == '\n') break;
        s += c;
    }
    return text::SjisToUtf8(s);
}

}  // namespace

// argc counts only the arguments after "model", so exactly one path is wanted.
int InspectModel(int argc, char** argv) {
    if (argc != 1) {
        std::fprintf(stderr, "usage: corvina-inspect model IN.x\n");
        return 2;
    }
    const char* path = argv[0];
    const auto bytes = os::ReadWholeFile(path);
    if (!bytes) {
        std::fprintf(stderr, "corvina-inspect: cannot read %s\n", path);
        return 1;
    }
    // The reader works on its own copy, so `bytes` stays whole and the offsets it reports can
    // still be shown with Excerpt.
    std::vector<char> text(bytes->begin(), bytes->end());  // the reader cuts it in place

    auto rm = rm::RetainedMode::Create();
    model::CModelReader reader;
    Ref<rm::Frame> root;
    const bool loaded = reader.Load(text.data(), text.size(), rm, nullptr, &root);
    if (!loaded) {
        const model::ProblemAt problem = reader.GetModelProblem();
        // A failed load that names no problem is taken to mean the file held nothing to read.
        if (problem.problem == model::ModelProblem::None) {
            std::fprintf(stderr, "corvina-inspect: %s is empty\n", path);
        } else {
            std::fprintf(stderr, "corvina-inspect: %s refused: %s, at byte %zu (\"%s\")\n", path,
                         model::DescribeProblem(problem.problem), problem.offset,
                         Excerpt(*bytes, problem.offset).c_str());
        }
        return 1;
    }

    std::printf("%s: %zu bytes\n", path, bytes->size());
    // The reader's root only holds what it read: meshes given directly on it print as top-level,
    // and its children are the file's frames, printed from depth 0.
    for (const Ref<rm::Visual>& visual : root->GetVisuals()) {
        if (auto* mesh = dynamic_cast<const rm::MeshBuilder*>(visual.Get())) PrintMesh(*mesh, "top-level ");
    }
    for (const Ref<rm::Frame>& child : root->GetChildren()) PrintFrame(*child, 0);
    if (const auto& set = reader.GetAnimationSet()) PrintAnimations(*set);
    // Stopping early is reported but does not make the exit code 1; only refused meshes do that.
    if (reader.GetStopOffset() < bytes->size()) {
        std::printf("reading stopped at byte %zu of %zu, at \"%s\" (not a top-level block this reader knows)\n",
                    reader.GetStopOffset(), bytes->size(), Excerpt(*bytes, reader.GetStopOffset()).c_str());
    }
    for (const model::ProblemAt& problem : reader.GetMeshProblems()) {
        std::fprintf(stderr, "corvina-inspect: a mesh was refused: %s, at byte %zu (\"%s\")\n",
                     model::DescribeProblem(problem.problem), problem.offset, Excerpt(*bytes, problem.offset).c_str());
    }
    // Even though the model loaded and was printed, any refused mesh makes the result 1.
    return reader.GetMeshProblems().empty() ? 0 : 1;
}
