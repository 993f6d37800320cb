/*
 * Loads a model text into a fresh retained-mode scene through CModelReader, then walks the frame
 * tree it builds. Frames are gathered depth first and searched by name, and each frame's mesh
 * builders are picked out so their sizes can be totalled for comparison.
 */
#include "model_test_util.h"

#include <algorithm>

namespace corvina::model::testing {

Loaded LoadText(std::string_view text, ui::IProgressDialog* progress, CModelReader::TickFunction tick) {
    Loaded loaded;
    // At least one byte is allocated so that an empty text still has a block to point at; the
    // length passed to Load stays text.size(), which is 0 for empty text.
    auto buffer = std::make_unique<char[]>(std::max<size_t>(text.size(), 1));
    std::copy(text.begin(), text.end(), buffer.get());
    loaded.reader->SetProgressDialog(progress);
    // The tick function is set only when one is given, so otherwise the reader keeps its own.
    if (tick != nullptr) loaded.reader->SetTickFunction(tick);
    // The reader builds into this Loaded's own scene and writes the root frame into loaded.root;
    // the result is kept even when false, so tests can still look at the reader.
    loaded.result = loaded.reader->Load(buffer.get(), text.size(), loaded.rm, nullptr, &loaded.root);
    return loaded;
}

namespace {
void Collect(const rm::Frame& frame, std::vector<rm::Frame*>& out) {
    for (const Ref<rm::Frame>& child : frame.GetChildren()) {
        out.push_back(child.Get());
        // Each child is pushed before its own children, which gives the parents-before-children
        // order that AllFrames promises.
        Collect(*child, out);
    }
}
}  // namespace

std::vector<rm::Frame*> AllFrames(const rm::Frame& root) {
    std::vector<rm::Frame*> frames;
    Collect(root, frames);
    return frames;
}

rm::Frame* FindFrame(const rm::Frame& root, std::string_view name) {
    for (rm::Frame* frame : AllFrames(root)) {
        if (frame->GetName() == name) return frame;
    }
    return nullptr;
}

std::vector<rm::MeshBuilder*> Meshes(const rm::Frame& frame) {
    std::vector<rm::MeshBuilder*> meshes;
    for (const Ref<rm::Visual>& visual : frame.GetVisuals()) {
        if (auto* builder = dynamic_cast<rm::MeshBuilder*>(visual.Get())) meshes.push_back(builder);
    }
    return meshes;
}

ModelCounts CountModel(const rm::Frame& root) {
    ModelCounts counts;
    // The root is added here because AllFrames leaves it out, yet its meshes must be counted too.
    std::vector<const rm::Frame*> frames{&root};
    for (rm::Frame* frame : AllFrames(root)) frames.push_back(frame);
    // Minus one takes the root back out, so for a root with one child frame this is 1.
    counts.frames = frames.size() - 1;
    for (const rm::Frame* frame : frames) {
        for (rm::MeshBuilder* mesh : Meshes(*frame)) {
            ++counts.meshes;
            counts.vertices += mesh->Vertices().size();
            counts.normals += mesh->Normals().size();
            counts.faces += mesh->GetFaceCount();
        }
    }
    return counts;
}

}  // namespace corvina::model::testing
