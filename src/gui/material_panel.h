#pragma once
// The material panel: the materials of the part selected in the parts tree, three colour
// swatches and the highlight strength of the selected one, and a palette of named
// materials. Every rule is core's MaterialPanelRules; this page lays out the controls,
// opens the colour and name dialogs, and shows what the rules say.
#include <QSlider>
#include <utility>
#include <vector>

#include "gui/panel_page.h"
#include "window_rules/material_panel_rules.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace corvina::scene {
class CMainDoc;
}  // namespace corvina::scene

namespace corvina::gui {

class CColorButton;

// A slider that says when the mouse lets go of it, after a drag of the thumb or a click on
// the groove alike; keys move it without that signal.
class CReleaseSlider final : public QSlider {
    Q_OBJECT
public:
    explicit CReleaseSlider(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}

signals:
    void MouseReleased();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

class CMaterialPanel final : public CPanelPage {
    Q_OBJECT
public:
    // Control ids of the page, kept as object names for tests and tools.
    enum Control {
        kIdTree = 1026,
        kIdObjectSwatch = 1027,
        kIdEmissiveSwatch = 1028,
        kIdSpecularSwatch = 1029,
        kIdStrength = 1030,
        kIdPaletteList = 1031,
        kIdSave = 1032,
        kIdLoad = 1033,
        kIdDelete = 1040,
    };
    static constexpr int kWidthUnits = 105, kHeightUnits = 323;

    explicit CMaterialPanel(scene::CMainDoc& doc, QWidget* parent = nullptr);

    // Shows the materials of the part of this outline item (none: the page is disabled).
    // A changed scene leaves the panel as it is: the lists it shows change only with the
    // selected part, and the document asks for a refresh when it replaces one.
    void Refresh(scene::OutlineId item);

    const window_rules::MaterialPanelRules& Rules() const { return m_rules; }
    QTreeWidget* Materials() const { return m_tree; }
    CColorButton* Swatch(window_rules::MaterialSwatch swatch) const;
    QSlider* Strength() const { return m_slider; }
    QListWidget* PaletteList() const { return m_list; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* LoadButton() const { return m_load; }
    QPushButton* DeleteButton() const { return m_delete; }

signals:
    // A material of the scene changed: the document is modified.
    void MaterialChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Places a control at a rectangle in dialog units and keeps it for later widths.
    void Put(QWidget* control, int x, int y, int width, int height);
    void PlaceControl(QWidget* control, const QRect& units) const;
    void Show();
    void ShowSwatches(bool withSlider);
    void SwatchPressed(window_rules::MaterialSwatch swatch);
    void SliderReleased();
    void SavePressed();
    void LoadPressed();
    void DeletePressed();

    window_rules::MaterialPanelRules m_rules;
    QTreeWidget* m_tree;
    CColorButton* m_swatches[3];
    CReleaseSlider* m_slider;
    QListWidget* m_list;
    QPushButton* m_save;
    QPushButton* m_load;
    QPushButton* m_delete;
    QList<QWidget*> m_controls;  // enabled and disabled together
    std::vector<std::pair<QWidget*, QRect>> m_layout;  // dialog units
    bool m_showing = false;      // the rules' state is being shown, not edited by the user
};

}  // namespace corvina::gui
