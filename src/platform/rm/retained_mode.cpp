/*
 * Creates retained-mode objects and holds the process-wide texture file loader. Each object is
 * made with the shared object registry so that named lookups can find it. The loader sits behind a
 * mutex: SetTextureFileLoader replaces it, while LoadTexture copies it and calls the copy outside
 * the lock, so a slow load never holds the mutex.
 */
#include "platform/rm/retained_mode.h"

#include <mutex>

namespace corvina::rm {

namespace {

std::mutex g_loaderMutex;
TextureFileLoader g_loader;

}  // namespace

void SetTextureFileLoader(TextureFileLoader loader) {
    std::lock_guard lock(g_loaderMutex);
    g_loader = std::move(loader);
}

RetainedMode::RetainedMode() : m_registry(MakeRef<ObjectRegistry>()) {}

Ref<RetainedMode> RetainedMode::Create() { return Ref<RetainedMode>(new RetainedMode()); }

Ref<Frame> RetainedMode::CreateFrame(Frame* parent) {
    Ref<Frame> frame(new Frame(m_registry));
    // A frame with a parent is added as that parent's child; otherwise it is a root.
    if (parent) parent->AddChild(frame);
    return frame;
}

Ref<MeshBuilder> RetainedMode::CreateMeshBuilder() { return Ref<MeshBuilder>(new MeshBuilder(m_registry)); }

Ref<Material> RetainedMode::CreateMaterial(float power) { return Ref<Material>(new Material(m_registry, power)); }

Ref<Light> RetainedMode::CreateLight(LightType type, float r, float g, float b) {
    return Ref<Light>(new Light(m_registry, type, Color{r, g, b}));
}

Ref<Light> RetainedMode::CreateLight(LightType type, uint32_t argb) {
    return Ref<Light>(new Light(m_registry, type, ColorFromArgb(argb)));
}

Ref<AnimationSet> RetainedMode::CreateAnimationSet() { return Ref<AnimationSet>(new AnimationSet(m_registry)); }

Ref<Animation> RetainedMode::CreateAnimation() { return Ref<Animation>(new Animation(m_registry)); }

Ref<Texture> RetainedMode::LoadTexture(const std::string& path) {
    TextureFileLoader loader;
    {
        std::lock_guard lock(g_loaderMutex);
        loader = g_loader;
    }
    if (!loader) return nullptr;
    return CreateTextureFromSurface(loader(path));
}

Ref<Texture> RetainedMode::CreateTextureFromSurface(Ref<dd::Surface> surface) {
    if (!surface) return nullptr;
    return Ref<Texture>(new Texture(m_registry, std::move(surface)));
}

Ref<Texture> RetainedMode::CreateTextureFromPixels(int width, int height, std::span<const uint32_t> pixels) {
    // Sizes are multiplied in size_t, so a large width·height cannot overflow int before the
    // comparison with the span's length.
    if (width <= 0 || height <= 0 || width > dd::kMaxSurfaceSide || height > dd::kMaxSurfaceSide ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return nullptr;
    Ref<dd::Surface> surface = dd::Surface::Create(width, height, dd::kFormatXrgb32);
    if (!surface) return nullptr;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(surface->Row(y));
        // The top byte of each pixel is cleared to match the Xrgb32 format.
        for (int x = 0; x < width; ++x) row[x] = pixels[static_cast<size_t>(y) * width + x] & 0x00FFFFFF;
    }
    return CreateTextureFromSurface(std::move(surface));
}

Ref<Object> RetainedMode::GetNamedObject(std::string_view name) const { return m_registry->Find(name); }

}  // namespace corvina::rm
