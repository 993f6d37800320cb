#pragma once
// Loading a model text in tests: the text goes into a heap block of exactly its length, so
// that the address sanitizer catches any read past it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/model_reader.h"
#include "platform/rm/retained_mode.h"

namespace corvina::model::testing {

struct Loaded {
    Ref<rm::RetainedMode> rm = rm::RetainedMode::Create();
    std::unique_ptr<CModelReader> reader = std::make_unique<CModelReader>();
    Ref<rm::Frame> root;
    bool result = false;
};

// The reader is kept, with the result, so tests can ask it for its animation set and problems.
Loaded LoadText(std::string_view text, ui::IProgressDialog* progress = nullptr,
                CModelReader::TickFunction tick = nullptr);

// Every frame below `root` (not root itself), depth first, parents before children.
std::vector<rm::Frame*> AllFrames(const rm::Frame& root);
rm::Frame* FindFrame(const rm::Frame& root, std::string_view name);
// The frame's mesh builders.
std::vector<rm::MeshBuilder*> Meshes(const rm::Frame& frame);

struct ModelCounts {
    size_t frames = 0, meshes = 0, vertices = 0, faces = 0, normals = 0;
    friend bool operator==(const ModelCounts&, const ModelCounts&) = default;
};
ModelCounts CountModel(const rm::Frame& root);

}  // namespace corvina::model::testing
