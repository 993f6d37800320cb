/*
 * Creates the software RGB rendering device over a pixel surface and keeps what viewports reuse
 * between frames. Construction picks a 32-bit work surface: the target itself when it is already
 * 32-bit, otherwise a new one. BeginDrawing copies the target into that surface and gives the
 * rasterizer its colour, depth, dirty-row and optional tag buffers; EndDrawing copies the result
 * back. Update passes the collected dirty area to the present hook. Mesh and texture caches are
 * keyed by object address and stamped with the frame counter; EndFrame prunes them, and a texture
 * is converted to RGB with a full mip chain whenever its revision or size changes.
 */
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

// A null driver means the default; any other must equal kSoftwareRgb byte for byte.
bool KnownDriver(const DriverGuid* driver) { return driver == nullptr || *driver == kSoftwareRgb; }

// Unused caches are dropped after this many frames.
constexpr uint64_t kCacheFrames = 8;

}  // namespace

struct Device::TextureCache {
    Ref<Texture> texture;
    // Together with empty levels, this makes the first lookup build the texture.
    uint64_t revision = UINT64_MAX;
    uint64_t lastUsed = 0;
    std::vector<uint32_t> texels;  // every level, largest first
    // Each level points into texels, and each level's smaller points to the next, so neither
    // vector may be resized once BuildLevels has filled them.
    std::vector<raster::TextureImage> levels;
};

namespace {

// Each level halves the one above (a side of 1 stays 1), averaging the texels it covers.
void BuildLevels(const std::vector<uint32_t>& base, std::vector<uint32_t>& texels,
                 std::vector<raster::TextureImage>& levels, int w, int h) {
    size_t total = 0;
    // Counts the texels of the whole chain before any storage exists; for 4x2 that is 8 + 2 + 1 =
    // 11.
    for (int lw = w, lh = h;; lw = std::max(1, lw / 2), lh = std::max(1, lh / 2)) {
        total += static_cast<size_t>(lw) * lh;
        if (lw == 1 && lh == 1) break;
    }
    // Sized once, before any level takes a pointer into it: a later resize could move the storage
    // and leave those pointers dangling.
    texels.resize(total);
    std::copy(base.begin(), base.end(), texels.begin());
    levels.clear();
    levels.push_back({texels.data(), w, h, nullptr});
    size_t offset = static_cast<size_t>(w) * h;
    while (levels.back().width > 1 || levels.back().height > 1) {
        const raster::TextureImage& up = levels.back();
        const int lw = std::max(1, up.width / 2), lh = std::max(1, up.height / 2);
        uint32_t* out = texels.data() + offset;
        for (int y = 0; y < lh; ++y)
            for (int x = 0; x < lw; ++x) {
                // Clamping lets an odd side reuse its last column or row; a side of 1 gives x0 ==
                // x1 == 0, so the texel is simply counted twice.
                const int x0 = std::min(2 * x, up.width - 1), x1 = std::min(2 * x + 1, up.width - 1);
                const int y0 = std::min(2 * y, up.height - 1), y1 = std::min(2 * y + 1, up.height - 1);
                const uint32_t q[4] = {up.texels[static_cast<size_t>(y0) * up.width + x0],
                                       up.texels[static_cast<size_t>(y0) * up.width + x1],
                                       up.texels[static_cast<size_t>(y1) * up.width + x0],
                                       up.texels[static_cast<size_t>(y1) * up.width + x1]};
                uint32_t c = 0;
                // Averages the three low bytes separately, rounding to nearest, and leaves the top
                // byte 0; for 10, 11, 11, 11: (43 + 2) / 4 = 11.
                for (int shift = 0; shift <= 16; shift += 8) {
                    uint32_t sum = 0;
                    for (uint32_t t : q) sum += t >> shift & 0xFF;
                    c |= ((sum + 2) / 4) << shift;
                }
                out[static_cast<size_t>(y) * lw + x] = c;
            }
        levels.push_back({out, lw, lh, nullptr});
        offset += static_cast<size_t>(lw) * lh;
    }
    // Linked only after the last push_back, because growing levels can move its elements and
    // invalidate earlier addresses.
    for (size_t i = 0; i + 1 < levels.size(); ++i) levels[i].smaller = &levels[i + 1];
}

}  // namespace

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
    // The callback's return value is not checked, since no second driver follows.
    callback(rgb);
}

Device::Device(Ref<ObjectRegistry> registry, Ref<dd::Surface> target)
    : Object(std::move(registry)),
      m_width(target->Width()),
      m_height(target->Height()),
      m_target(target),
      m_depth(static_cast<size_t>(m_width) * m_height, 1.0f),
      m_depthDirty(static_cast<size_t>(m_height) * 2, 0),
      m_raster(std::make_unique<raster::Rasterizer>()) {
    // Sharing the target makes BeginDrawing and EndDrawing skip both copies.
    if (target->Format() == dd::kFormatXrgb32) m_color = target;
    else m_color = dd::Surface::Create(m_width, m_height, dd::kFormatXrgb32);
}

Device::~Device() = default;

// Replaces the rasterizer outright; the constructor uses its default thread count.
void Device::SetThreadCount(int threads) { m_raster = std::make_unique<raster::Rasterizer>(threads); }

raster::Target Device::BeginDrawing() {
    // A 16- or 24-bit target is drawn through the 32-bit work surface; what other code put
    // on the target (a background picture) comes along.
    if (m_color != m_target) dd::StretchCopy(*m_color, m_color->Bounds(), *m_target, m_target->Bounds());
    raster::Target t;
    t.color = reinterpret_cast<uint32_t*>(m_color->Pixels());
    // Pitch is in bytes, so dividing by 4 gives 32-bit pixels per row.
    t.colorStride = m_color->Pitch() / 4;
    t.depth = m_depth.data();
    t.depthStride = m_width;
    t.depthDirty = m_depthDirty.data();
    t.width = m_width;
    t.height = m_height;
    if (!m_tags.empty()) {
        t.tags = m_tags.data();
        t.tagStride = m_width;
    }
    return t;
}

void Device::EnableTags(bool on) {
    // Swapping with an empty vector frees the memory, not just the contents; enabling again starts
    // from zeros, while enabling twice keeps the existing tags.
    if (!on) std::vector<uint32_t>().swap(m_tags);
    else if (m_tags.empty()) m_tags.assign(static_cast<size_t>(m_width) * m_height, 0);
}

void Device::EndDrawing() {
    if (m_color != m_target) dd::StretchCopy(*m_target, m_target->Bounds(), *m_color, m_color->Bounds());
}

void Device::AddDirtyRect(const dd::Rect& r) {
    // Clipped to the device, then merged as a bounding box: {-5,10,50,20} on 100x100 becomes
    // {0,10,50,20}, and adding {60,0,70,5} gives {0,0,70,20}.
    dd::Rect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, m_width), std::min(r.bottom, m_height)};
    if (c.Empty()) return;
    if (m_dirty.Empty()) m_dirty = c;
    else m_dirty = {std::min(m_dirty.left, c.left), std::min(m_dirty.top, c.top), std::max(m_dirty.right, c.right),
                    std::max(m_dirty.bottom, c.bottom)};
}

void Device::Update() {
    ++m_updates;
    // With nothing asked for, the whole device is presented; the count rises even without a hook.
    dd::Rect area = m_dirty.Empty() ? dd::Rect{0, 0, m_width, m_height} : m_dirty;
    m_dirty = {};
    if (m_present) m_present(*m_color, area);
}

Device::MeshCache& Device::CacheFor(const MeshBuilder& mesh) {
    // The cache holds a Ref to the mesh, so the address used as key cannot be reused while the
    // entry exists.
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
    // Rebuilt when the revision moved or the surface no longer matches the size of level 0.
    if (c.revision != texture.GetRevision() || c.levels.empty() || c.levels[0].width != surface->Width() ||
        c.levels[0].height != surface->Height()) {
        const int w = surface->Width(), h = surface->Height();
        std::vector<uint32_t> base(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) base[static_cast<size_t>(y) * w + x] = surface->GetRgb(x, y);
        BuildLevels(base, c.texels, c.levels, w, h);
        c.revision = texture.GetRevision();
    }
    // Level 0 leads to the rest through smaller; the pointer lasts until the next rebuild or until
    // EndFrame drops the cache.
    return &c.levels[0];
}

void Device::EndFrame() {
    ++m_frame;
    // A cache that alone still holds its mesh or texture lets it go at once, so that the
    // object ends when the scene drops it (and leaves the named-object lookup).
    std::erase_if(m_meshes, [&](const auto& e) {
        // A cache last used in frame 10 survives until m_frame reaches 19, when 10 + 8 < 19.
        return e.second->mesh->RefCount() == 1 || e.second->lastUsed + kCacheFrames < m_frame;
    });
    std::erase_if(m_textures, [&](const auto& e) {
        return e.second->texture->RefCount() == 1 || e.second->lastUsed + kCacheFrames < m_frame;
    });
}

Ref<Device> RetainedMode::CreateDeviceFromSurface(const Ref<dd::Surface>& target, const DriverGuid* driver) {
    // Refuses a null target, one with fewer than 16 bits per pixel, or an unknown driver.
    if (!target || target->Format().bitCount < 16 || !KnownDriver(driver)) return nullptr;
    return Ref<Device>(new Device(m_registry, target));
}

Ref<Device> RetainedMode::CreateDeviceForWindow(int width, int height, const DriverGuid* driver) {
    if (!KnownDriver(driver)) return nullptr;
    // A window device always draws into its own 32-bit surface, so its target and colour surface
    // are one.
    Ref<dd::Surface> surface = dd::Surface::Create(width, height, dd::kFormatXrgb32);
    if (!surface) return nullptr;
    return Ref<Device>(new Device(m_registry, surface));
}

}  // namespace corvina::rm
