// The model reader on arbitrary bytes. The text is copied into a block of exactly its size
// (the reader writes into it and must not read past it), loaded, and the result walked, so
// that a frame, face or key built from nonsense is touched too. Seeds: seeds/ (our
// fixtures) and the DirectX files of assimp-testmodels.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "model/model_reader.h"
#include "platform/rm/retained_mode.h"

namespace {

using namespace corvina;

size_t Walk(const rm::Frame& frame) {
    size_t n = 1;
    for (const Ref<rm::Visual>& visual : frame.GetVisuals()) {
        if (auto* mesh = dynamic_cast<const rm::MeshBuilder*>(visual.Get())) {
            for (const Ref<rm::Face>& face : mesh->Faces()) {
                for (uint32_t v : face->GetVertexIndices()) n += v < mesh->Vertices().size() ? 1 : 0;
                n += face->GetColor() & 1;
            }
            n += mesh->GetBox().has_value();
        }
    }
    for (const Ref<rm::Frame>& child : frame.GetChildren()) n += Walk(*child);
    return n;
}

uint32_t g_ticks = 0;
uint32_t Ticks() { return g_ticks += 7; }

class NullProgress final : public ui::IProgressDialog {
public:
    bool Create(bool) override { return true; }
    void SetCaption(const text::CoreText&) override {}
    void SetText(const text::CoreText&) override {}
    void SetRange(int, int) override {}
    void SetPos(int position) override { last = position; }
    void Close() override {}
    int last = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Ref<rm::RetainedMode> rm = rm::RetainedMode::Create();
    auto text = std::make_unique<char[]>(size == 0 ? 1 : size);
    if (size > 0) std::memcpy(text.get(), data, size);
    NullProgress progress;
    model::CModelReader reader;
    reader.SetTickFunction(&Ticks);
    // Half the inputs with a progress dialog, so its arithmetic is exercised too.
    if (size > 0 && (data[0] & 1)) reader.SetProgressDialog(&progress);
    Ref<rm::Frame> root;
    reader.Load(text.get(), size, rm, nullptr, &root);
    if (root) Walk(*root);
    if (const auto& set = reader.GetAnimationSet()) set->SetTime(50.0f);
    if (progress.last < 0 || progress.last > 100) __builtin_trap();
    return 0;
}
