#pragma once
// The retained-mode object: the factory of frames, meshes, materials, lights, textures,
// animations, viewports and devices, and the lookup of named objects among them.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/ref.h"
#include "platform/dd/surface.h"
#include "platform/rm/animation.h"
#include "platform/rm/frame.h"
#include "platform/rm/light.h"
#include "platform/rm/material.h"
#include "platform/rm/math.h"
#include "platform/rm/mesh_builder.h"
#include "platform/rm/object.h"
#include "platform/rm/texture.h"

namespace corvina::rm {

class Viewport;  // viewport.h
class Device;    // device.h
struct DriverGuid;  // device.h

// Reads a picture file into a surface (null on failure). Programs install the BMP/JPEG
// reader at start; without one, LoadTexture fails.
using TextureFileLoader = std::function<Ref<dd::Surface>(const std::string& path)>;
void SetTextureFileLoader(TextureFileLoader loader);

class RetainedMode : public RefCountedBase {
public:
    static Ref<RetainedMode> Create();

    // A frame at the origin of `parent` with its axes; a root when `parent` is null.
    Ref<Frame> CreateFrame(Frame* parent);
    Ref<Frame> CreateFrame(const Ref<Frame>& parent) { return CreateFrame(parent.Get()); }
    Ref<MeshBuilder> CreateMeshBuilder();
    Ref<Material> CreateMaterial(float power);
    Ref<Light> CreateLight(LightType type, float r, float g, float b);
    Ref<Light> CreateLight(LightType type, uint32_t argb);
    Ref<AnimationSet> CreateAnimationSet();
    Ref<Animation> CreateAnimation();

    // Through the installed loader; null when there is none or it fails.
    Ref<Texture> LoadTexture(const std::string& path);
    // Holds `surface` (not a copy); null for a null surface.
    Ref<Texture> CreateTextureFromSurface(Ref<dd::Surface> surface);
    // 0x00RRGGBB pixels, row by row, top row first; null when the sizes do not fit.
    Ref<Texture> CreateTextureFromPixels(int width, int height, std::span<const uint32_t> pixels);

    // The live object of that name made by this RetainedMode that took the name last, or null. RefCast it to
    // the type wanted.
    Ref<Object> GetNamedObject(std::string_view name) const;

    // --- viewport.cpp / device.cpp ---
    // A viewport of `device` showing what `camera` sees, at (x, y) with that size in pixels;
    // null when the rectangle is empty or leaves the device, or device or camera is null.
    Ref<Viewport> CreateViewport(const Ref<Device>& device, const Ref<Frame>& camera, int x, int y,
                                 int width, int height);
    // Renders into `target`, which the caller keeps (files and thumbnails). Null when the
    // surface is null or not 16/24/32 bits, or `driver` is not a known driver.
    Ref<Device> CreateDeviceFromSurface(const Ref<dd::Surface>& target,
                                        const DriverGuid* driver = nullptr);
    // Renders into an Xrgb32 colour surface of its own (Device::GetColorSurface()) that
    // window code presents after Update.
    Ref<Device> CreateDeviceForWindow(int width, int height, const DriverGuid* driver = nullptr);

    // Objects made outside this file (viewports, devices) enter the same registry.
    const Ref<ObjectRegistry>& Registry() const { return m_registry; }

private:
    RetainedMode();
    Ref<ObjectRegistry> m_registry;
};

}  // namespace corvina::rm
