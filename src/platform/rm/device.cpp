#include "platform/rm/device.h"

#include <algorithm>
#include <cstring>

#include "platform/dd/draw.h"
#include "platform/rm/mesh_builder.h"
#include "platform/rm/retained_mode.h"

namespace corvina::rm {

namespace {

// Our own identifier for the software RGB driver ("RGB E" in its name).
constexpr DriverGuid kSoftwareRgb{{0x43, 0x6F, 0x72, 0x76, 0x69, 0x6E, 0x61, 0x2D, 0x52, 0x47, 0x42, 0x2D, 0x53,
                                   0x57, 0x00, 0x01}};

bool KnownDriver(const DriverGuid* driver) { return driver == nullptr || *driver == kSoftwareRgb; }

// Unused caches are dropped after this many frames.
constexpr uint64_t kCacheFrames = 8;

}  // namespace

struct Device::TextureCache {
    Ref<Texture> texture;
    uint64_t revision = UINT64_MAX;
    uint64_t lastUsed = 0;
    std::vector<uint32_t> texels;
    raster::TextureImage image;
};

const DriverGuid& SoftwareRgbDriverGuid() { return kSoftwareRgb; }

void EnumerateDrivers(const std::function<bool(const DriverInfo&)>& callback) {
    DriverInfo rgb;
    rgb.guid = kSoftwareRgb;
    rgb.description = "Software rasterizer drawing in RGB on every core";
    rgb.name = "RGB Emulation";
    rgb.software.colorModel = kColorModelRgb;
    rgb.software.triangleTextureCaps = kTextureCapsPerspective;
    rgb.software.depthBufferBitDepth = kBitDepth16 | kBitDepth24 | kBitDepth32;
    rgb.software.renderBitDepth = kBitDepth16 | kBitDepth24 | kBitDepth32;
    callback(rgb);
}

Device::Device(Ref<ObjectRegistry> registry, Ref<dd::Surface> target, bool ownsTarget)
    : Object(std::move(registry)),
      m_width(target->Width()),
      m_height(target->Height()),
      m_target(target),
      m_depth(static_cast<size_t>(m_width) * m_height, 1.0f),
      m_depthDirty(static_cast<size_t>(m_height) * 2, 0),
      m_raster(std::make_unique<raster::Rasterizer>()) {
    (void)ownsTarget;
    if (target->Format() == dd::kFormatXrgb32) m_color = target;
    else m_color = dd::Surface::Create(m_width, m_height, dd::kFormatXrgb32);
}

Device::~Device() = default;

void Device::SetThreadCount(int threads) { m_raster = std::make_unique<raster::Rasterizer>(threads); }

raster::Target Device::BeginDrawing() {
    // A 16- or 24-bit target is drawn through the 32-bit work surface; what other code put
    // on the target (a background picture) comes along.
    if (m_color != m_target) dd::StretchCopy(*m_color, m_color->Bounds(), *m_target, m_target->Bounds());
    raster::Target t;
    t.color = reinterpret_cast<uint32_t*>(m_color->Pixels());
    t.colorStride = m_color->Pitch() / 4;
    t.depth = m_depth.data();
    t.depthStride = m_width;
    t.depthDirty = m_depthDirty.data();
    t.width = m_width;
    t.height = m_height;
    return t;
}

void Device::EndDrawing() {
    if (m_color != m_target) dd::StretchCopy(*m_target, m_target->Bounds(), *m_color, m_color->Bounds());
}

void Device::AddDirtyRect(const dd::Rect& r) {
    dd::Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, m_width), std::min(r.bottom, m_height)};
    if (c.Empty()) return;
    if (m_dirty.Empty()) m_dirty = c;
    else m_dirty = {std::min(m_dirty.left, c.left), std::min(m_dirty.top, c.top), std::max(m_dirty.right, c.right),
                    std::max(m_dirty.bottom, c.bottom)};
}

void Device::Update() {
    ++m_updates;
    dd::Rect area = m_dirty.Empty() ? dd::Rect{0, 0, m_width, m_height} : m_dirty;
    m_dirty = {};
    if (m_present) m_present(*m_color, area);
}

Device::MeshCache& Device::CacheFor(const MeshBuilder& mesh) {
    auto& slot = m_meshes[&mesh];
    if (!slot) {
        slot = std::make_unique<MeshCache>();
        slot->mesh = Ref<MeshBuilder>(const_cast<MeshBuilder*>(&mesh));
    }
    slot->lastUsed = m_frame;
    return *slot;
}

const raster::TextureImage* Device::TextureFor(const Texture& texture) {
    const Ref<dd::Surface>& surface = texture.GetSurface();
    if (!surface) return nullptr;
    auto& slot = m_textures[&texture];
    if (!slot) {
        slot = std::make_unique<TextureCache>();
        slot->texture = Ref<Texture>(const_cast<Texture*>(&texture));
    }
    TextureCache& c = *slot;
    c.lastUsed = m_frame;
    if (c.revision != texture.GetRevision() || c.image.width != surface->Width() ||
        c.image.height != surface->Height()) {
        const int w = surface->Width(), h = surface->Height();
        c.texels.resize(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            if (surface->Format() == dd::kFormatXrgb32) {
                std::memcpy(&c.texels[static_cast<size_t>(y) * w], surface->Row(y), static_cast<size_t>(w) * 4);
                for (int x = 0; x < w; ++x) c.texels[static_cast<size_t>(y) * w + x] &= 0xFFFFFF;
            } else {
                for (int x = 0; x < w; ++x) c.texels[static_cast<size_t>(y) * w + x] = surface->GetRgb(x, y);
            }
        }
        c.image = {c.texels.data(), w, h};
        c.revision = texture.GetRevision();
    }
    return &c.image;
}

void Device::EndFrame() {
    ++m_frame;
    std::erase_if(m_meshes, [&](const auto& e) { return e.second->lastUsed + kCacheFrames < m_frame; });
    std::erase_if(m_textures, [&](const auto& e) { return e.second->lastUsed + kCacheFrames < m_frame; });
}

Ref<Device> RetainedMode::CreateDeviceFromSurface(const Ref<dd::Surface>& target, const DriverGuid* driver) {
    if (!target || target->Format().bitCount < 16 || !KnownDriver(driver)) return nullptr;
    return Ref<Device>(new Device(m_registry, target, false));
}

Ref<Device> RetainedMode::CreateDeviceForWindow(int width, int height, const DriverGuid* driver) {
    if (!KnownDriver(driver)) return nullptr;
    Ref<dd::Surface> surface = dd::Surface::Create(width, height, dd::kFormatXrgb32);
    if (!surface) return nullptr;
    return Ref<Device>(new Device(m_registry, surface, true));
}

}  // namespace corvina::rm
