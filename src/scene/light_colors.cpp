/*
 * Reads and writes light colours through retained-mode light objects found by name, swapping red
 * and blue between the two byte orders. Each read or write also tints the light's marker meshes to
 * match.
 */
#include "scene/light_colors.h"

#include <cstdio>

#include "scene/color_object.h"
#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene/main_doc.h"
#include "scene/part_object.h"

namespace corvina::scene {

namespace {

// The power of the marker's material; with a black specular colour it never shows.
constexpr float kMarkerPower = 1000.0f;

// Null when there is no retained-mode object or no object under the light's name.
Ref<rm::Light> FindLight(int light) {
    rm::RetainedMode* rmObject = SceneRm();
    if (!rmObject) return nullptr;
    return rm::RefCast<rm::Light>(rmObject->GetNamedObject(LightObjectName(light)));
}

}  // namespace

std::string LightObjectName(int light) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "LIGHTOBJECT@%d", light);
    return buffer;
}

std::string LightMarkerDirectory(int light) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "LIGHT%d\\", light);
    return buffer;
}

uint32_t ReadLightColor(CMainDoc* doc, int light) {
    Ref<rm::Light> object = FindLight(light);
    if (!object) return 0;
    // A light holding 0xFF112233 is masked to 0x112233, then swapped to 0x332211.
    const uint32_t color = SwapRedBlue(object->GetColor() & 0xFFFFFF);
    TintLightMarker(doc, light, color);
    return color;
}

bool SetLightColor(CMainDoc* doc, int light, uint32_t color) {
    Ref<rm::Light> object = FindLight(light);
    bool changed = false;
    if (object) {
        const uint32_t before = object->GetColor();
        object->SetColor(SwapRedBlue(color & 0xFFFFFF));
        // The colour is compared as read back, top byte included, so setting the colour the light
        // already holds reports false.
        changed = object->GetColor() != before;
    }
    // The marker is tinted even when no light object exists.
    TintLightMarker(doc, light, color);
    return changed;
}

void TintLightMarker(CMainDoc* doc, int light, uint32_t color) {
    rm::RetainedMode* rmObject = SceneRm();
    if (!doc || !rmObject) return;
    CPartObject* marker = doc->FindPartByPath(LightMarkerDirectory(light));
    if (!marker || !marker->GetModel()) return;
    Ref<rm::Frame> iro = FindFrameByName("IRO", marker->GetModel());
    if (!iro) return;
    // Markers start hidden, their meshes held aside by the part; those are tinted too, so a
    // marker glows in its light's colour from the moment it is shown.
    std::vector<Ref<rm::Visual>> visuals = iro->GetVisuals();
    // Hidden frames and hidden visuals are parallel lists, walked only up to the shorter one's
    // length.
    for (size_t i = 0; i < marker->m_hiddenFrames.size() && i < marker->m_hiddenVisuals.size(); ++i)
        if (marker->m_hiddenFrames[i] == iro) visuals.push_back(marker->m_hiddenVisuals[i]);
    for (const Ref<rm::Visual>& visual : visuals) {
        Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(visual);
        if (!mesh) continue;
        // Each mesh gets its own new material.
        Ref<rm::Material> material = rmObject->CreateMaterial(kMarkerPower);
        // Red comes from the low byte, so 0x0000FF gives emissive (1, 0, 0).
        material->SetEmissive(float(color & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                              float((color >> 16) & 0xFF) / 255.0f);
        material->SetSpecular(0, 0, 0);
        mesh->SetMaterial(material);
    }
}

std::array<uint32_t, kLightCount> ReadLightColors(CMainDoc* doc) {
    // Indexed by light number and zero-filled before reading.
    std::array<uint32_t, kLightCount> colors{};
    for (int n = 0; n < kLightCount; ++n) colors[size_t(n)] = ReadLightColor(doc, n);
    return colors;
}

}  // namespace corvina::scene
