/*
 * Backs the material panel. MaterialPanelRules lists the materials of the part behind an outline
 * item, mirrors the selected one into MaterialPanelView as Windows colour values, and writes
 * swatch, slider and palette changes back to the scene object. Every write goes through Selected,
 * which first checks that the pointer is still owned by a part of the document. Every write ends
 * in Changed, which compares the object with its earlier values and with same-named objects, and
 * then propagates. MaterialPalette keeps entries in a map for lookup and names in a vector for
 * display order.
 */
#include "window_rules/material_panel_rules.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/sjis.h"
#include "scene/main_doc.h"
#include "scene/part_object.h"

namespace corvina::window_rules {

using scene::CMainDoc;
using scene::CPartObject;
using scene::ColorObject;
using scene::ListMaterials;
using scene::MaterialPartForItem;
using scene::PropagateMaterial;
using scene::SwapRedBlue;

int StrengthPosition(float power) {
    // Truncates: 7.9 gives 7, 250 gives 100, and 0.5 gives 1. NaN also gives 1, because every
    // comparison with it is false.
    if (!(power >= float(kStrengthMin))) return kStrengthMin;  // NaN lands here too
    if (power >= float(kStrengthMax)) return kStrengthMax;
    return static_cast<int>(power);
}

// Counts bytes, so a double-byte character counts two.
bool FitsPaletteName(std::string_view sjis) { return sjis.size() <= kPaletteNameLimit; }

std::string CutToPaletteName(std::string_view sjis) {
    size_t end = 0;
    for (size_t i = 0; i < sjis.size();) {
        const size_t width = text::IsSjisLeadByte(static_cast<unsigned char>(sjis[i])) ? 2 : 1;
        // With 79 single bytes followed by a double-byte character, the cut stops at 79.
        if (i + width > kPaletteNameLimit) break;
        i += width;
        end = std::min(i, sjis.size());
    }
    return std::string(sjis.substr(0, end));
}

std::string DefaultPaletteName(int number) {
    char name[32];
    // 7 gives "USER COLOR #07" and 123 gives "USER COLOR #123".
    std::snprintf(name, sizeof name, "USER COLOR #%02d", number);
    return name;
}

bool MaterialPalette::Save(const std::string& name, const PaletteEntry& entry) {
    // insert_or_assign reports true only for a new key. A replacement leaves m_names untouched, so
    // the name keeps its place.
    const bool added = m_entries.insert_or_assign(name, entry).second;
    if (added) m_names.push_back(name);
    return added;
}

const PaletteEntry* MaterialPalette::Find(std::string_view name) const {
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool MaterialPalette::Erase(std::string_view name) {
    const auto it = m_entries.find(name);
    if (it == m_entries.end()) return false;
    m_entries.erase(it);
    // Save adds a name to both containers, so a name found in the map is also in m_names.
    m_names.erase(std::find(m_names.begin(), m_names.end(), name));
    return true;
}

void MaterialPanelRules::Refresh(scene::OutlineId item) {
    // An item without a part ends with an empty, disabled list and selected −1. The swatch values
    // in the view are not cleared.
    m_materials.clear();
    m_view.lines.clear();
    m_view.selected = -1;
    CPartObject* part = MaterialPartForItem(m_doc, item);
    if (part) m_materials = ListMaterials(*part);
    m_view.enabled = !m_materials.empty();
    for (const ColorObject* object : m_materials) m_view.lines.push_back(object->generalName);
    if (!m_materials.empty()) SelectLine(0);
}

void MaterialPanelRules::SelectLine(int line) {
    // An out-of-range line is ignored and keeps the old selection.
    if (line < 0 || size_t(line) >= m_materials.size()) return;
    m_view.selected = line;
    ShowSelected();
}

ColorObject* MaterialPanelRules::Selected() const {
    if (m_view.selected < 0 || size_t(m_view.selected) >= m_materials.size()) return nullptr;
    // Only compared as a pointer; it is not read until a part is found to own it.
    ColorObject* wanted = m_materials[size_t(m_view.selected)];
    // The scene may have changed under the panel without a refresh (a part deleted or a
    // scene opened): only an object a part still owns is touched.
    for (const CPartObject* part : m_doc.m_allParts)
        for (const auto& object : part->m_colorObjects)
            if (object.get() == wanted) return wanted;
    return nullptr;
}

void MaterialPanelRules::ShowSelected() {
    const ColorObject* object = Selected();
    if (!object) return;
    // The scene's colours have red and blue the other way round from Windows values, so every
    // crossing goes through SwapRedBlue.
    m_view.objectColor = SwapRedBlue(object->objectColor);
    m_view.specularColor = SwapRedBlue(object->specularColor);
    m_view.emissiveColor = SwapRedBlue(object->emissiveColor);
    m_view.strength = StrengthPosition(object->power);
}

std::optional<uint32_t> MaterialPanelRules::SwatchColor(MaterialSwatch swatch) const {
    const ColorObject* object = Selected();
    if (!object) return std::nullopt;
    switch (swatch) {
    case MaterialSwatch::Object: return SwapRedBlue(object->objectColor);
    case MaterialSwatch::Emissive: return SwapRedBlue(object->emissiveColor);
    case MaterialSwatch::Specular: return SwapRedBlue(object->specularColor);
    }
    // Reached only for a value outside the enum.
    return std::nullopt;
}

bool MaterialPanelRules::SetSwatchColor(MaterialSwatch swatch, uint32_t windowsColor) {
    ColorObject* object = Selected();
    if (!object) return false;
    // Taken before any write, so Changed compares against the material as it was before the edit.
    const Values before = ValuesOf(*object);
    // The view keeps only the 24 colour bits.
    windowsColor &= 0xFFFFFF;
    switch (swatch) {
    case MaterialSwatch::Object:
        m_view.objectColor = windowsColor;
        object->objectColor = SwapRedBlue(windowsColor);
        break;
    case MaterialSwatch::Emissive:
        m_view.emissiveColor = windowsColor;
        object->emissiveColor = SwapRedBlue(windowsColor);
        break;
    case MaterialSwatch::Specular:
        m_view.specularColor = windowsColor;
        object->specularColor = SwapRedBlue(windowsColor);
        break;
    }
    return Changed(*object, before);
}

bool MaterialPanelRules::SliderReleased(int position) {
    // Clamped and shown even without a selected material: 0 gives 1 and 150 gives 100.
    m_view.strength = std::clamp(position, kStrengthMin, kStrengthMax);
    ColorObject* object = Selected();
    if (!object) return false;
    const Values before = ValuesOf(*object);
    object->power = float(m_view.strength);
    return Changed(*object, before);
}

PaletteEntry MaterialPanelRules::ShownEntry(int sliderPosition) const {
    // Fields in the order of PaletteEntry: object, specular, emissive, then power from the
    // argument, not from m_view.strength.
    return {m_view.objectColor, m_view.specularColor, m_view.emissiveColor, float(sliderPosition)};
}

bool MaterialPanelRules::LoadFromPalette(std::string_view name) {
    const PaletteEntry* entry = m_palette.Find(name);
    // An unknown name, or no selection, changes nothing, not even the view.
    if (!entry) return false;
    ColorObject* object = Selected();
    if (!object) return false;
    const Values before = ValuesOf(*object);
    // The view gets masked colours and a truncated position. The object takes the entry's power as
    // stored: 12.7 shows as 12 but is kept as 12.7.
    m_view.objectColor = entry->objectColor & 0xFFFFFF;
    m_view.specularColor = entry->specularColor & 0xFFFFFF;
    m_view.emissiveColor = entry->emissiveColor & 0xFFFFFF;
    m_view.strength = StrengthPosition(entry->power);
    object->objectColor = SwapRedBlue(entry->objectColor);
    object->specularColor = SwapRedBlue(entry->specularColor);
    object->emissiveColor = SwapRedBlue(entry->emissiveColor);
    object->power = entry->power;
    return Changed(*object, before);
}

MaterialPanelRules::Values MaterialPanelRules::ValuesOf(const ColorObject& object) {
    // Alpha is left out: applying sets it, the material is the same.
    return {object.objectColor & 0xFFFFFF, object.specularColor & 0xFFFFFF, object.emissiveColor & 0xFFFFFF,
            object.power};
}

bool MaterialPanelRules::Changed(ColorObject& object, const Values& before) {
    // The values the material had already still change the scene where another part's
    // material of the same name does not have them yet.
    bool changed = !(ValuesOf(object) == before);
    // Runs before PropagateMaterial, so it still sees the other objects' old values. If this
    // object was already red and a same-named object in another part is blue, the result is true.
    for (const CPartObject* part : m_doc.m_allParts)
        for (const auto& other : part->m_colorObjects)
            changed = changed || (other->generalName == object.generalName && !(ValuesOf(*other) == ValuesOf(object)));
    // Propagates even when nothing differed.
    PropagateMaterial(m_doc, object);
    return changed;
}

}  // namespace corvina::window_rules
