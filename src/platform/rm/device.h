#pragma once
// Devices: where viewports draw. A device renders into a pixel surface: one the caller
// made (pictures written to files, thumbnails) or one of its own that window code copies to
// the screen after Update. It owns the depth buffer and the rasterizer, and holds the
// rendering settings: quality, texture quality, shades, dither and render mode.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dd/surface.h"
#include "platform/rm/material.h"
#include "platform/rm/math.h"
#include "platform/rm/object.h"
#include "platform/rm/texture.h"
#include "platform/rm/raster/raster.h"

namespace corvina::rm {

class MeshBuilder;
class Texture;

// A driver's identifier, handed to device creation.
struct DriverGuid {
    uint8_t bytes[16] = {};
    friend bool operator==(const DriverGuid&, const DriverGuid&) = default;
};

// The one driver there is: software rendering in RGB.
const DriverGuid& SoftwareRgbDriverGuid();

// What a driver can do, as the driver list reports it.
inline constexpr uint32_t kColorModelRgb = 2;             // 0: the description is not filled
inline constexpr uint32_t kTextureCapsPerspective = 1;    // perspective-correct texturing
inline constexpr uint32_t kBitDepth1 = 0x4000, kBitDepth2 = 0x2000, kBitDepth4 = 0x1000, kBitDepth8 = 0x800,
                          kBitDepth16 = 0x400, kBitDepth24 = 0x200, kBitDepth32 = 0x100;
struct DeviceDescription {
    uint32_t colorModel = 0;
    uint32_t triangleTextureCaps = 0;
    uint32_t depthBufferBitDepth = 0;  // kBitDepth flags
    uint32_t renderBitDepth = 0;       // kBitDepth flags
};

struct DriverInfo {
    DriverGuid guid;
    std::string description;
    std::string name;
    DeviceDescription hardware;  // colour model 0: no hardware
    DeviceDescription software;
};

// Reports every driver in turn until the callback returns false.
void EnumerateDrivers(const std::function<bool(const DriverInfo&)>& callback);

// Quality: three groups of bits, added together.
inline constexpr uint32_t kShadeFlat = 0, kShadeGouraud = 1, kShadePhong = 2, kShadeMask = 7;
inline constexpr uint32_t kLightOff = 0, kLightOn = 8, kLightMask = 56;
inline constexpr uint32_t kFillPoints = 0, kFillWireframe = 64, kFillSolid = 128, kFillMask = 448;
inline constexpr uint32_t kRenderPoints = kShadeFlat | kLightOff | kFillPoints;               // 0
inline constexpr uint32_t kRenderWireframe = kShadeFlat | kLightOff | kFillWireframe;         // 64
inline constexpr uint32_t kRenderUnlitFlat = kShadeFlat | kLightOff | kFillSolid;             // 128
inline constexpr uint32_t kRenderFlat = kShadeFlat | kLightOn | kFillSolid;                   // 136
inline constexpr uint32_t kRenderGouraud = kShadeGouraud | kLightOn | kFillSolid;             // 137
inline constexpr uint32_t kRenderPhong = kShadePhong | kLightOn | kFillSolid;                 // 138

enum class TextureQuality { Nearest, Linear, MipNearest, MipLinear, LinearMipNearest, LinearMipLinear };

// Render mode flags. Blended: faces whose colour has an alpha below 255 are drawn after
// the opaque ones, depth tested but not writing depth, their colour blended over what is
// behind by that alpha; without it they are drawn opaque. Sorted (with blended): those faces
// are drawn farthest first, by the distance of their centre along the camera's axis, faces
// at the same distance in the order they were submitted; without it, in that order alone.
inline constexpr uint32_t kRenderModeBlendedTransparency = 1;
inline constexpr uint32_t kRenderModeSortedTransparency = 2;

class Device : public Object {
public:
    Device(Ref<ObjectRegistry> registry, Ref<dd::Surface> target);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // Unknown shade or fill values fall back to Gouraud and solid; Phong draws as Gouraud.
    void SetQuality(uint32_t quality) { m_quality = quality; }
    uint32_t GetQuality() const { return m_quality; }
    void SetTextureQuality(TextureQuality q) { m_textureQuality = q; }
    TextureQuality GetTextureQuality() const { return m_textureQuality; }
    // Shades per colour and dithering only matter to palettised output; kept for the asking.
    void SetShades(uint32_t shades) { m_shades = shades; }
    uint32_t GetShades() const { return m_shades; }
    void SetDither(bool dither) { m_dither = dither; }
    bool GetDither() const { return m_dither; }
    // A new device blends and sorts (both flags): pictures rendered to files show
    // translucent faces as the view does, without asking for it.
    void SetRenderMode(uint32_t flags) { m_renderMode = flags; }
    uint32_t GetRenderMode() const { return m_renderMode; }

    // The surface the device draws into as its users see it: the caller's surface, or the
    // device's own colour surface for a window.
    const Ref<dd::Surface>& GetRenderTarget() const { return m_target; }
    // The 32-bit picture window code copies to the screen (the render target itself when
    // that is 32-bit).
    const Ref<dd::Surface>& GetColorSurface() const { return m_color; }

    // Presents: the picture is complete; the present hook (window code) is called with the
    // area asked for by the viewports' ForceUpdate since the last Update (whole device when
    // none was). Counts the updates for whoever polls.
    void Update();
    using PresentHook = std::function<void(const dd::Surface& picture, const dd::Rect& area)>;
    void SetPresentHook(PresentHook hook) { m_present = std::move(hook); }
    uint64_t GetUpdateCount() const { return m_updates; }
    void AddDirtyRect(const dd::Rect& r);

    // Threads the rasterizer uses (0: one per core); the picture is the same for any count.
    void SetThreadCount(int threads);
    int GetThreadCount() const { return m_raster->ThreadCount(); }

    // Pictures taken apart afterwards: with tags on, every opaque solid face drawn writes
    // its viewport's tag for it into one word a pixel (0 where nothing was drawn since the
    // last clear of the target). The depth buffer is z/w of the viewport that drew, 1 where
    // nothing was. Both have the device's width as their stride.
    void EnableTags(bool on);
    const uint32_t* Tags() const { return m_tags.empty() ? nullptr : m_tags.data(); }
    const float* Depth() const { return m_depth.data(); }

    // --- for viewports ---
    uint32_t* MutableTags() { return m_tags.empty() ? nullptr : m_tags.data(); }
    raster::Rasterizer& Raster() { return *m_raster; }
    raster::Target BeginDrawing();  // brings a foreign-format target into the work buffer
    void EndDrawing();              // and carries the result back
    struct MeshCache;
    MeshCache& CacheFor(const MeshBuilder& mesh);
    const raster::TextureImage* TextureFor(const Texture& texture);
    void EndFrame();  // forgets caches that went unused for a while

protected:
    ~Device() override;

private:
    int m_width, m_height;
    Ref<dd::Surface> m_target;
    Ref<dd::Surface> m_color;  // 32-bit work surface, the target itself when it is 32-bit
    std::vector<float> m_depth;
    std::vector<int32_t> m_depthDirty;  // per row, where depth is not 1
    std::vector<uint32_t> m_tags;
    std::unique_ptr<raster::Rasterizer> m_raster;
    uint32_t m_quality = kRenderFlat;
    TextureQuality m_textureQuality = TextureQuality::Nearest;
    uint32_t m_shades = 32;
    bool m_dither = true;
    uint32_t m_renderMode = kRenderModeBlendedTransparency | kRenderModeSortedTransparency;
    uint64_t m_updates = 0;
    dd::Rect m_dirty;
    PresentHook m_present;
    uint64_t m_frame = 0;
    std::map<const MeshBuilder*, std::unique_ptr<MeshCache>> m_meshes;
    struct TextureCache;
    std::map<const Texture*, std::unique_ptr<TextureCache>> m_textures;
};

// What a viewport keeps of a mesh between frames: its faces fanned into triangles and
// grouped by colour, material and texture, each group with vertices of its own (a corner
// lit with one group's colour cannot serve another), rebuilt when the mesh changes.
struct Device::MeshCache {
    struct Group {
        uint32_t color = 0;  // 0xAARRGGBB
        Ref<Material> material;
        Ref<Texture> texture;
        uint32_t vertexBegin = 0, vertexEnd = 0;  // its render vertices
        std::vector<uint32_t> indices;            // 3 render vertices per triangle
        std::vector<uint8_t> edgeMasks;           // outline edges of each triangle
        // Translucent groups (alpha below 255) only: each face's run of triangles and its
        // centre in the mesh's space, for drawing faces back to front.
        struct FaceRun {
            uint32_t face;  // its index in the mesh: the order it was submitted in
            uint32_t firstTriangle, triangles;
            Vector centre;
        };
        std::vector<FaceRun> faces;
        bool Translucent() const { return color >> 24 < 255; }
    };
    Ref<MeshBuilder> mesh;  // kept alive while cached, so the key stays valid
    uint64_t revision = UINT64_MAX;
    uint64_t lastUsed = 0;
    std::vector<Group> groups;
    // Per render vertex: the mesh vertex, its normal in the mesh's space, its group.
    std::vector<uint32_t> vertex;
    std::vector<Vector> normal;
    std::vector<uint32_t> group;
    // Per-frame work arrays, kept to avoid allocating every frame.
    std::vector<Vector4> clip;     // per mesh vertex
    std::vector<Vector> world;     // per mesh vertex
    std::vector<raster::ClipVertex> out;  // per render vertex
    std::vector<float> flat;       // 3 per triangle of the group being drawn
};

}  // namespace corvina::rm
