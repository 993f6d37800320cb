/*
 * Serves the material panel: finds the part whose materials an outline item shows, lists one
 * colour object per general name, and copies a changed material to every colour object in the
 * document that shares its general name.
 */
#include "scene/materials.h"

#include <algorithm>

#include "scene/main_doc.h"
#include "scene/part_object.h"

namespace corvina::scene {

CPartObject* MaterialPartForItem(const CMainDoc& doc, OutlineId item) {
    CPartObject* part = doc.FindPartForItem(item);
    // Only a leaf item with a part qualifies.
    if (!part || doc.GetOutline().HasChildren(item)) return nullptr;
    return part;
}

std::vector<ColorObject*> ListMaterials(const CPartObject& part) {
    std::vector<ColorObject*> out;
    for (const auto& object : part.m_colorObjects) {
        const bool seen = std::any_of(out.begin(), out.end(),
                                      [&](const ColorObject* o) { return o->generalName == object->generalName; });
        if (!seen) out.push_back(object.get());
    }
    return out;
}

size_t PropagateMaterial(CMainDoc& doc, ColorObject& changed) {
    size_t applied = 0;
    for (CPartObject* part : doc.m_allParts)
        for (const auto& object : part->m_colorObjects) {
            if (object->generalName != changed.generalName) continue;
            // The changed object is not copied onto itself, but it is still applied and counted
            // when it belongs to a part of the document.
            if (object.get() != &changed) {
                object->objectColor = changed.objectColor;
                object->specularColor = changed.specularColor;
                object->emissiveColor = changed.emissiveColor;
                object->power = changed.power;
            }
            object->Apply();
            ++applied;
        }
    // Posted even when nothing matched and the count is zero.
    ui::GetPorts().notices->PostSceneChanged();
    return applied;
}

}  // namespace corvina::scene
