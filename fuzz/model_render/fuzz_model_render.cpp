// Model bytes from outside through the reader into one small rendered frame: whatever the
// text holds (numbers that overflow, degenerate faces, singular matrices, a pose from
// nonsense keys), drawing it must neither fault nor read or write outside a buffer. The
// camera is aimed at the model's box, so hostile extents reach the view maths too.
// Run: fuzz_model_render -max_len=8192 CORPUS fuzz/model/seeds
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "model/model_reader.h"
#include "platform/rm/device.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/viewport.h"

namespace {

using namespace corvina;

constexpr int kWidth = 24, kHeight = 18;
// The render modes the view and the picture use, chosen by the input's last byte.
constexpr uint32_t kQualities[] = {rm::kRenderGouraud, rm::kRenderFlat, rm::kRenderWireframe, rm::kRenderPoints,
                                   rm::kRenderUnlitFlat, rm::kRenderPhong};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    auto text = std::make_unique<char[]>(size == 0 ? 1 : size);
    if (size > 0) std::memcpy(text.get(), data, size);

    Ref<rm::Frame> scene = rmObject->CreateFrame(nullptr);
    model::CModelReader reader;
    Ref<rm::Frame> model;
    if (!reader.Load(text.get(), size, rmObject, scene.Get(), &model) || !model) return 0;
    if (const auto& set = reader.GetAnimationSet()) set->SetTime(50.0f);

    Ref<rm::Frame> camera = rmObject->CreateFrame(scene.Get());
    const std::optional<rm::Box> box = scene->GetHierarchyBox();
    if (box) {
        const rm::Vector centre = (box->min + box->max) * 0.5f;
        camera->SetPosition(scene.Get(), {centre.x, centre.y, centre.z - 2.0f * (box->max.z - box->min.z) - 1.0f});
    } else {
        camera->SetPosition(scene.Get(), {0, 0, -10});
    }
    scene->AddLight(rmObject->CreateLight(rm::LightType::Ambient, 0.3f, 0.3f, 0.3f));
    Ref<rm::Frame> sun = rmObject->CreateFrame(scene.Get());
    sun->AddLight(rmObject->CreateLight(rm::LightType::Directional, 1.0f, 1.0f, 0.9f));
    Ref<rm::Frame> lamp = rmObject->CreateFrame(scene.Get());
    lamp->SetPosition(scene.Get(), {1, 2, -3});
    lamp->AddLight(rmObject->CreateLight(rm::LightType::Point, 0.5f, 0.4f, 0.2f));

    // One device for the whole run: its thread pool and buffers are not what is tested.
    static Ref<rm::Device> device = [] {
        Ref<rm::Device> d = rmObject->CreateDeviceFromSurface(dd::Surface::Create(kWidth, kHeight, dd::kFormatXrgb32));
        if (!d) __builtin_trap();
        d->SetThreadCount(1);
        return d;
    }();
    device->SetQuality(kQualities[size > 0 ? data[size - 1] % std::size(kQualities) : 0]);
    Ref<rm::Viewport> viewport = rmObject->CreateViewport(device, camera, 0, 0, kWidth, kHeight);
    if (!viewport) __builtin_trap();
    viewport->SetFront(1.0f);
    viewport->SetBack(5000.0f);
    viewport->SetField(0.5f);
    viewport->Clear();
    viewport->Render(*scene);
    device->Update();
    rm::Vector4 screen;
    rm::Vector back;
    if (viewport->Transform(&screen, {0, 0, 0})) viewport->InverseTransform(&back, screen);
    return 0;
}
