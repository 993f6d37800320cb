/*
 * Builds one colour button and one label for each entry of window_rules::kLightSwatches, stacked
 * at a fixed step in dialog units. Refresh pulls every light's colour from the document into the
 * swatches. A click runs the replaceable chooser, writes the chosen colour to the document and
 * posts a scene-changed notice, and LightChanged is emitted only when the colour really differed.
 */
#include "gui/light_panel.h"

#include <QLabel>

#include "gui/dialog_units.h"
#include "gui/owner_drawn.h"
#include "gui/text_seam.h"
#include "platform/ui/ports.h"
#include "scene/messages.h"
#include "window_rules/light_panel_rules.h"

namespace corvina::gui {

namespace {

// The page and its column of swatches, in dialog units.
constexpr int kWidth = 105, kHeight = 152;
// Row y is kFirstY + row * kRowStep, so row 2 sits at 62.
constexpr int kSwatchX = 8, kFirstY = 10, kRowStep = 26, kSwatchW = 40, kSwatchH = 18;
// Each label is centred on its swatch: y + (18 - 10) / 2 = y + 4.
constexpr int kLabelX = 54, kLabelW = 48, kLabelH = 10;

}  // namespace

CLightPanel::CLightPanel(scene::CMainDoc* doc, QWidget* parent)
    : CPanelPage(kWidth, kHeight, parent), m_doc(doc), m_choose(ChooseColorWithDialog) {
    const DialogLayout du;
    for (size_t row = 0; row < window_rules::kLightSwatches.size(); ++row) {
        const window_rules::LightSwatch& s = window_rules::kLightSwatches[row];
        const int y = kFirstY + int(row) * kRowStep;
        auto* swatch = new CColorButton(this);
        // The swatch's object name is its id as text.
        swatch->setObjectName(QString::number(s.id));
        du.Place(swatch, kSwatchX, y, kSwatchW, kSwatchH);
        auto* label = new QLabel(FromCoreText(text::CoreText::Listed(s.label)), this);
        du.Place(label, kLabelX, y + (kSwatchH - kLabelH) / 2, kLabelW, kLabelH);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        connect(swatch, &QAbstractButton::clicked, this, [this, row] { OnSwatch(row); });
        m_swatches[row] = swatch;
        m_labels[row] = label;
    }
}

void CLightPanel::Refresh() {
    // The colour is picked by the row's light, not by the row, so the table's order need not
    // follow the lights' order.
    const std::array<uint32_t, scene::kLightCount> colors = scene::ReadLightColors(m_doc);
    for (size_t row = 0; row < m_swatches.size(); ++row)
        m_swatches[row]->SetColor(colors[size_t(window_rules::kLightSwatches[row].light)]);
    repaint();
}

void CLightPanel::OnSwatch(size_t row) {
    CColorButton* swatch = m_swatches[row];
    // With no chooser set, nothing is chosen and the click counts as a cancel.
    const std::optional<uint32_t> chosen = m_choose ? m_choose(this, swatch->Color()) : std::nullopt;
    // Cancelled: the light keeps its colour and the scene is not changed.
    if (!chosen) return;
    swatch->SetColor(*chosen);
    const bool changed = scene::SetLightColor(m_doc, window_rules::kLightSwatches[row].light, *chosen);
    // The notice is posted whatever SetLightColor reports; only the signal waits for a real
    // change.
    ui::GetPorts().notices->PostSceneChanged();
    // The colour it had already, chosen again, is no change of the scene.
    if (changed) emit LightChanged();
}

}  // namespace corvina::gui
