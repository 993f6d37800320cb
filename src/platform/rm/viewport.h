#pragma once
// Viewports: a rectangle of a device showing what a camera frame sees. The camera looks
// along its frame's +z with +y up (left-handed). The field is half the width of the visible
// window at the front distance, along the larger side of the rectangle, so with the field
// fixed a larger front distance zooms in. Screen points are homogeneous: x/w and y/w are
// device pixels (the rectangle's offset included, y down), z/w is 0 at the front plane and
// 1 at the back one, and w is the distance along the camera's +z.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/rm/device.h"
#include "platform/rm/frame.h"
#include "platform/rm/math.h"
#include "platform/rm/object.h"
#include "platform/rm/raster/lighting.h"

namespace corvina::rm {

class Viewport : public Object {
public:
    Viewport(Ref<ObjectRegistry> registry, Ref<Device> device, Ref<Frame> camera, int x, int y, int width,
             int height);

    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const Ref<Device>& GetDevice() const { return m_device; }
    const Ref<Frame>& GetCamera() const { return m_camera; }
    bool SetCamera(const Ref<Frame>& camera);

    // Values <= 0 or not finite are refused (false, nothing changes); so is a back plane not beyond the
    // front one at render time.
    bool SetFront(float front);
    bool SetBack(float back);
    bool SetField(float field);
    float GetFront() const { return m_front; }
    float GetBack() const { return m_back; }
    float GetField() const { return m_field; }
    // A parallel projection showing `halfExtent` units either side of the centre along the
    // larger side of the rectangle at every distance (w is then 1 and z/w grows linearly
    // from the front plane to the back one); 0 goes back to perspective. Other values not
    // above 0 or not finite are refused.
    bool SetOrthographic(float halfExtent);
    float GetOrthographic() const { return m_ortho; }
    // The distance along the camera's axis of a point drawn at depth z/w.
    float DistanceAtDepth(float depth) const;

    // Tags (see Device::EnableTags): each model frame of the map stands for a part, and
    // everything drawn below it (down to the next frame of the map) is that part's; parts are
    // numbered from 1, 0 is what hangs under no part. Each opaque face then tags its pixels
    // with its surface, an entry of TagSurfaces() (the part and the face colour, numbered
    // from 1 in the order of drawing), and its own facing, so that borders between parts
    // and folds of the surface can be found in the picture. Null map: no tags.
    struct TagSurface {
        uint32_t part = 0;
        uint32_t color = 0;  // 0x00RRGGBB of the faces, lighting left out
    };
    static constexpr int kTagNormalBits = 20;
    static constexpr uint32_t kMaxTagSurfaces = (1u << (32 - kTagNormalBits)) - 1;
    void SetTagParts(const std::unordered_map<const Frame*, uint32_t>* parts) { m_tagParts = parts; }
    const std::vector<TagSurface>& TagSurfaces() const { return m_tagSurfaces; }
    static uint32_t TagSurfaceOf(uint32_t tag) { return tag >> kTagNormalBits; }
    // The unit normal in world space a tag carries (its face's, unit length).
    static Vector TagNormal(uint32_t tag);
    // The same direction unfolded from the tag but not brought to unit length, for callers
    // that only compare directions and can spare the square root.
    static Vector TagDirection(uint32_t tag);
    static uint32_t PackTagNormal(Vector n);

    // The colour Clear fills with (0xAARRGGBB). Without one, the scene background of the
    // camera's root frame.
    void SetBackground(uint32_t argb) { m_background = argb; }
    void ClearBackgroundColor() { m_background.reset(); }

    // World point to homogeneous screen point, and back (the caller multiplies screen x and
    // y by w first). False when the camera's matrix is singular.
    bool Transform(Vector4* out, Vector world) const;
    bool InverseTransform(Vector* out, Vector4 screen) const;

    // Asks for the area (device pixels) to be presented at the next device Update.
    void ForceUpdate(int x1, int y1, int x2, int y2);

    enum ClearFlags : uint32_t { kClearTarget = 1, kClearZBuffer = 2, kClearAll = 3 };
    // Fills the rectangle with the background colour and/or resets its depth.
    void Clear(uint32_t flags = kClearAll);

    // Draws `scene` and all frames below it, lit by every light they hold, over what is in
    // the rectangle now. False when the camera cannot be inverted or the planes are unusable.
    bool Render(const Frame& scene);

protected:
    ~Viewport() override;

private:
    struct Item {
        const MeshBuilder* mesh;
        Matrix world;
        Device::MeshCache* cache = nullptr;
        Matrix toScreen;      // mesh space to homogeneous screen
        Matrix normalMatrix;  // mesh normals to world
        size_t vertexOffset = 0;  // its render vertices in m_vertices
        size_t groupBase = 0;     // its groups' entries in m_params and m_groupFlat
        uint32_t part = 0;        // for tags
    };
    // A piece of the per-frame vertex work: render vertices [first, last) of an item, or the
    // face colours of triangles [first, last) of one of its groups (flat shading).
    struct Work {
        uint32_t item;
        uint32_t group;  // UINT32_MAX: vertices
        size_t first, last;
        bool tags = false;  // the triangles' tags rather than their colours
    };
    std::optional<Matrix> CameraToWorld() const;
    Matrix Projection() const;  // camera space to homogeneous screen
    void Collect(const Frame& frame, const Matrix& world, uint32_t part);
    void Prepare(const Matrix& toScreen, bool gouraud);
    void DoWork(const Work& work, bool lit, bool gouraud);
    raster::Batch BatchFor(const Item& item, bool gouraud) const;
    void Record(const Item& item, bool gouraud, bool skipTranslucent);
    void RecordTranslucent(bool gouraud, bool sorted);

    Ref<Device> m_device;
    Ref<Frame> m_camera;
    int m_x, m_y, m_width, m_height;
    float m_front = 1.0f, m_back = 100.0f, m_field = 0.5f;
    float m_ortho = 0;
    std::optional<uint32_t> m_background;
    const std::unordered_map<const Frame*, uint32_t>* m_tagParts = nullptr;
    std::vector<TagSurface> m_tagSurfaces;
    std::vector<size_t> m_groupTags;   // offset of each group's triangle tags in m_triangleTags
    std::vector<uint32_t> m_groupSurface;  // each group's surface (shifted into place)
    std::vector<uint32_t> m_triangleTags;
    // Per-render work lists, kept between renders.
    std::vector<Item> m_items;
    raster::LightSet m_lights;
    std::vector<raster::SurfaceParams> m_params;
    std::vector<size_t> m_groupFlat;  // offset of each group's face colours in m_flat
    std::vector<Work> m_work;
    std::vector<raster::ClipVertex> m_vertices;
    std::vector<float> m_flat;
    // Translucent faces in drawing order, and their triangles gathered in that order.
    struct TranslucentFace {
        float depth;
        uint32_t item, face;  // the submission order
        uint32_t group, run;  // its group in the item's mesh cache, its entry in the group's faces
    };
    struct Run {  // consecutive faces of one group of one item: one draw
        uint32_t item, group;
        size_t firstTriangle, triangles;
    };
    std::vector<TranslucentFace> m_translucent;
    std::vector<Run> m_runs;
    std::vector<uint32_t> m_sortedIndices;
    std::vector<uint8_t> m_sortedMasks;
    std::vector<float> m_sortedFlat;
};

}  // namespace corvina::rm
