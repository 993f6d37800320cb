#pragma once
// The light panel: one swatch per light of the scene (ambient, sun, three point lights).
// Pressing a swatch asks for a colour; the light and its marker take it and the main view
// redraws. When the scene changes, the swatches read the lights again (Refresh).
#include <array>
#include <functional>
#include <optional>

#include "gui/owner_drawn.h"
#include "gui/panel_page.h"
#include "scene/light_colors.h"

class QLabel;

namespace corvina::scene {
class CMainDoc;
}

namespace corvina::gui {

class CColorButton;

class CLightPanel final : public CPanelPage {
    Q_OBJECT
public:
    // The colour dialog: a Windows colour to start from, the chosen one or nothing on cancel.
    using ColorChooser = std::function<std::optional<uint32_t>(QWidget* parent, uint32_t initial)>;

    explicit CLightPanel(scene::CMainDoc* doc, QWidget* parent = nullptr);

    // The system's colour dialog by default; tests answer in its place.
    void SetColorChooser(ColorChooser chooser) { m_choose = std::move(chooser); }
    // The swatch at a row from the top (the order of window_rules::kLightSwatches).
    CColorButton* Swatch(size_t row) const { return m_swatches[row]; }
    QLabel* Label(size_t row) const { return m_labels[row]; }

    // Every swatch reads its light's colour again (tinting the markers) and repaints.
    void Refresh();

signals:
    // A light took another colour from the user: the scene changed.
    void LightChanged();

private:
    void OnSwatch(size_t row);

    scene::CMainDoc* m_doc;
    std::array<CColorButton*, scene::kLightCount> m_swatches{};
    std::array<QLabel*, scene::kLightCount> m_labels{};
    ColorChooser m_choose;
};

}  // namespace corvina::gui
