#pragma once
// A texture is a picture held as a pixel surface; (u, v) = (0, 0) is its top-left corner.
#include <cstdint>

#include "platform/dd/surface.h"
#include "platform/rm/object.h"

namespace corvina::rm {

class Texture : public Object {
public:
    Texture(Ref<ObjectRegistry> registry, Ref<dd::Surface> surface)
        : Object(std::move(registry)), m_surface(std::move(surface)) {}

    // Never null for a texture made by RetainedMode.
    const Ref<dd::Surface>& GetSurface() const { return m_surface; }
    int GetWidth() const { return m_surface ? m_surface->Width() : 0; }
    int GetHeight() const { return m_surface ? m_surface->Height() : 0; }

    // Bumped by Changed(): whoever caches a converted copy of the pixels compares it.
    uint64_t GetRevision() const { return m_revision; }
    // Call after drawing into the surface.
    void Changed() { ++m_revision; }

private:
    Ref<dd::Surface> m_surface;
    uint64_t m_revision = 0;
};

}  // namespace corvina::rm
