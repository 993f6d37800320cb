#pragma once
// The material panel's rules, without its window: what the swatches and the strength slider
// show for the selected material of a part (the scene lists them and carries a change to
// every colour object of the same name: scene/materials.h), and the palette of named
// materials that lives as long as the program runs. The window shows what these say after each call.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ports.h"
#include "scene/color_object.h"
#include "scene/materials.h"

namespace corvina::window_rules {

// The strength slider: its position is the specular power itself, left end the broadest
// highlight ("強い"), right end the narrowest ("弱い").
inline constexpr int kStrengthMin = 1;
inline constexpr int kStrengthMax = 100;
inline constexpr int kStrengthPageStep = 10;
// The power truncated to a position; out of range (or not a number, from a damaged
// scene file) it sits at the nearer end rather than overflowing the conversion.
int StrengthPosition(float power);

// The palette's name field takes at most this many Shift-JIS bytes; a double-byte
// character counts two.
inline constexpr size_t kPaletteNameLimit = 80;
bool FitsPaletteName(std::string_view sjis);
// The longest start of sjis that fits the limit without splitting a double-byte character.
std::string CutToPaletteName(std::string_view sjis);
// "USER COLOR #%02d": two digits, three from 100 on.
std::string DefaultPaletteName(int number);

// What a palette entry keeps: the three swatches (Windows colour values: red in the low
// byte) and the strength.
struct PaletteEntry {
    uint32_t objectColor = 0;
    uint32_t specularColor = 0;
    uint32_t emissiveColor = 0;
    float power = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// Named materials in the order they were first saved. Saving under a name already there
// replaces the entry and keeps its place, so the list shows each name once.
class MaterialPalette {
public:
    // The default name for the next save; every call uses up a number, a save that is
    // then cancelled included.
    std::string NextDefaultName() { return DefaultPaletteName(m_saves++); }
    // True when the name is new (the list gains a line).
    bool Save(const std::string& name, const PaletteEntry& entry);
    const PaletteEntry* Find(std::string_view name) const;
    bool Erase(std::string_view name);
    const std::vector<std::string>& Names() const { return m_names; }

private:
    int m_saves = 0;
    std::vector<std::string> m_names;
    std::map<std::string, PaletteEntry, std::less<>> m_entries;
};

// What the panel's controls show.
struct MaterialPanelView {
    bool enabled = false;  // every control of the panel at once
    std::vector<std::string> lines;  // general names, Shift-JIS
    int selected = -1;               // line of the materials tree, -1 for none
    // The selected material, as Windows colour values, and the slider position.
    uint32_t objectColor = 0, emissiveColor = 0, specularColor = 0;
    int strength = kStrengthMin;
};

// Which of the three swatches.
enum class MaterialSwatch { Object, Emissive, Specular };

class MaterialPanelRules {
public:
    explicit MaterialPanelRules(scene::CMainDoc& doc) : m_doc(doc) {}

    const MaterialPanelView& View() const { return m_view; }
    // The palette lives as long as the panel, which lives as long as the program: it is
    // written nowhere and starts empty at every run.
    MaterialPalette& Palette() { return m_palette; }
    const MaterialPalette& Palette() const { return m_palette; }

    // The selected outline item changed, or the scene under it did: list the item's
    // part's materials and select the first; an item without a part, or with child items,
    // empties the list and disables the panel.
    void Refresh(scene::OutlineId item);
    // The user selected a line of the materials tree.
    void SelectLine(int line);

    // The colour a swatch starts the colour dialog from; none when no material is selected.
    std::optional<uint32_t> SwatchColor(MaterialSwatch swatch) const;
    // With a material selected, each change below applies every colour object of its
    // general name and tells the main view; it returns true when the scene changed: the
    // material's values differ from before, or another of its name took them only now.
    // The colour dialog gave a colour (Windows value) for a swatch.
    bool SetSwatchColor(MaterialSwatch swatch, uint32_t windowsColor);
    // The mouse let go of the slider at this position.
    bool SliderReleased(int position);

    // The entry "保存" stores: the swatches' colours and where the slider stands (keys may
    // have moved it without changing the material).
    PaletteEntry ShownEntry(int sliderPosition) const;
    // "読込" with this palette line selected: the selected material takes the entry.
    bool LoadFromPalette(std::string_view name);
    // "削除" with this palette line selected: true when an entry went.
    bool DeleteFromPalette(std::string_view name) { return m_palette.Erase(name); }

private:
    // The selected line's colour object while it still belongs to a part of the document.
    scene::ColorObject* Selected() const;
    void ShowSelected();
    struct Values {
        uint32_t objectColor, specularColor, emissiveColor;
        float power;
        friend bool operator==(const Values&, const Values&) = default;
    };
    static Values ValuesOf(const scene::ColorObject& object);
    // Applies every object of the material's name and tells the main view, even when the
    // values stayed; true when any object of the name had other values before.
    bool Changed(scene::ColorObject& object, const Values& before);

    scene::CMainDoc& m_doc;
    MaterialPalette m_palette;
    MaterialPanelView m_view;
    std::vector<scene::ColorObject*> m_materials;
};

}  // namespace corvina::window_rules
