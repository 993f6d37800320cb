/*
 * Builds the material page from controls at fixed dialog-unit rectangles, placed again on every
 * resize, and routes each user action through MaterialPanelRules. Show rebuilds the materials tree
 * and the enablement from the rules' view, then the swatches; ShowSwatches copies the three
 * colours and, when asked, the strength. Swatch clicks open the colour dialog, a mouse release on
 * the slider commits the strength, and Save, Load and Delete work the palette; each change the
 * rules report emits MaterialChanged. A guard flag keeps the tree's own selection signals from
 * reaching the rules while Show rebuilds it.
 */
#include "gui/material_panel.h"

#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "gui/artwork.h"
#include "gui/dialog_units.h"
#include "gui/material_name_dialog.h"
#include "gui/owner_drawn.h"
#include "gui/text_seam.h"

namespace corvina::gui {

namespace {

// The line icon of the materials tree in the shared strip.
constexpr int kMaterialIcon = 6;

QLabel* Label(const QString& text, QWidget* parent, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(align);
    return label;
}

// Control ids become decimal object names: kIdTree gives "1026".
QString Id(int id) { return QString::number(id); }

}  // namespace

void CReleaseSlider::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    QSlider::mousePressEvent(event);
}

void CReleaseSlider::mouseReleaseEvent(QMouseEvent* event) {
    // The base class runs first, so the slider's value is final before the signal.
    QSlider::mouseReleaseEvent(event);
    // Only a release ending a press seen here, with no mouse button still held, counts; key moves
    // never set the flag.
    if (!m_pressed || event->buttons() != Qt::NoButton) return;
    m_pressed = false;
    emit MouseReleased();
}

// m_rules is declared first, so it exists before any control and before the Show at the end reads
// its view.
CMaterialPanel::CMaterialPanel(scene::CMainDoc& doc, QWidget* parent)
    : CPanelPage(kWidthUnits, kHeightUnits, parent),
      m_rules(doc),
      m_tree(new QTreeWidget(this)),
      m_swatches{new CColorButton(this), new CColorButton(this), new CColorButton(this)},
      m_slider(new CReleaseSlider(this)),
      m_list(new QListWidget(this)),
      m_save(new QPushButton(tr("保存"), this)),
      m_load(new QPushButton(tr("読込"), this)),
      m_delete(new QPushButton(tr("削除"), this)) {
    setObjectName(QStringLiteral("materialPanel"));

    m_tree->setObjectName(Id(kIdTree));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(16, 16));
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    Put(m_tree, 4, 4, 97, 112);

    // The three swatches beside their labels; the group box frames the palette below.
    const char* const swatchTexts[] = {QT_TR_NOOP("ｵﾌﾞｼﾞｪｸﾄ"), QT_TR_NOOP("発光"), QT_TR_NOOP("反射ﾊｲﾗｲﾄ")};
    const int swatchIds[] = {kIdObjectSwatch, kIdEmissiveSwatch, kIdSpecularSwatch};
    const window_rules::MaterialSwatch swatchKinds[] = {window_rules::MaterialSwatch::Object, window_rules::MaterialSwatch::Emissive,
                                                 window_rules::MaterialSwatch::Specular};
    QLabel* labels[6];
    // Each row sits 18 units below the last: labels at y 123, 141 and 159, each swatch one unit
    // higher than its label.
    for (int i = 0; i < 3; ++i) {
        labels[i] = Label(tr(swatchTexts[i]), this);
        Put(labels[i], 6, 123 + 18 * i, 50, 12);
        m_swatches[i]->setObjectName(Id(swatchIds[i]));
        Put(m_swatches[i], 60, 122 + 18 * i, 40, 14);
        const window_rules::MaterialSwatch kind = swatchKinds[i];
        // The kind is captured by value, so each button reports its own swatch.
        connect(m_swatches[i], &QAbstractButton::clicked, this, [this, kind] { SwatchPressed(kind); });
    }
    labels[3] = Label(tr("ﾊｲﾗｲﾄの強さ"), this);
    Put(labels[3], 6, 176, 94, 10);
    m_slider->setObjectName(Id(kIdStrength));
    m_slider->setTickPosition(QSlider::NoTicks);
    m_slider->setRange(window_rules::kStrengthMin, window_rules::kStrengthMax);
    m_slider->setPageStep(window_rules::kStrengthPageStep);
    Put(m_slider, 4, 187, 97, 14);
    labels[4] = Label(tr("強い"), this);
    Put(labels[4], 6, 202, 30, 10);
    labels[5] = Label(tr("弱い"), this, Qt::AlignRight | Qt::AlignVCenter);
    Put(labels[5], 69, 202, 30, 10);

    auto* group = new QGroupBox(tr("パレット　質感の保存"), this);
    Put(group, 3, 216, 99, 102);
    m_list->setObjectName(Id(kIdPaletteList));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    Put(m_list, 8, 229, 89, 66);
    m_save->setObjectName(Id(kIdSave));
    m_load->setObjectName(Id(kIdLoad));
    m_delete->setObjectName(Id(kIdDelete));
    Put(m_save, 8, 299, 28, 14);
    Put(m_load, 38, 299, 28, 14);
    Put(m_delete, 69, 299, 28, 14);
    // Above the group box, so clicks reach the list and the buttons.
    group->lower();

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // Show's clear and reselect run with m_showing set and must not select a line in the
        // rules; clear also reports a null item.
        if (m_showing || !item) return;
        // The tree holds only top-level lines, so the item's top-level index is the line number
        // the rules use.
        m_rules.SelectLine(m_tree->indexOfTopLevelItem(item));
        ShowSwatches(true);
    });
    connect(m_slider, &CReleaseSlider::MouseReleased, this, [this] { SliderReleased(); });
    connect(m_save, &QPushButton::clicked, this, [this] { SavePressed(); });
    connect(m_load, &QPushButton::clicked, this, [this] { LoadPressed(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { DeletePressed(); });

    // These sixteen widgets are enabled and disabled together by Show.
    m_controls = {labels[0], labels[1], labels[2], labels[3], labels[4], labels[5], group,
                  m_slider,  m_tree,    m_swatches[0], m_swatches[1], m_swatches[2], m_list, m_save,
                  m_load,    m_delete};
    Show();
}

void CMaterialPanel::Put(QWidget* control, int x, int y, int width, int height) {
    // The rectangle is kept in units, not pixels, so resizeEvent can place the control again for a
    // new width.
    m_layout.push_back({control, QRect(x, y, width, height)});
    PlaceControl(control, m_layout.back().second);
}

void CMaterialPanel::PlaceControl(QWidget* control, const QRect& units) const {
    // The page follows its host across when the host makes it narrower; down, the host scrolls it.
    DialogLayout::FollowingWidth(kWidthUnits, width()).Place(control, units.x(), units.y(), units.width(), units.height());
}

void CMaterialPanel::resizeEvent(QResizeEvent* event) {
    CPanelPage::resizeEvent(event);
    // Every control is placed again from its stored unit rectangle after the base class has taken
    // the new size.
    for (const auto& [control, units] : m_layout) PlaceControl(control, units);
}

CColorButton* CMaterialPanel::Swatch(window_rules::MaterialSwatch swatch) const { return m_swatches[int(swatch)]; }

void CMaterialPanel::Refresh(scene::OutlineId item) {
    m_rules.Refresh(item);
    Show();
}

void CMaterialPanel::Show() {
    const window_rules::MaterialPanelView& view = m_rules.View();
    m_showing = true;
    // Rebuilding from scratch drops the selection; the view's selected index restores it below.
    m_tree->clear();
    for (const std::string& line : view.lines) {
        auto* item = new QTreeWidgetItem(m_tree, {FromContentName(line)});
        item->setIcon(0, TreeIcon(kMaterialIcon));
    }
    m_tree->expandAll();
    // A negative index means no selected line, and the tree is then left without a current item.
    if (view.selected >= 0) m_tree->setCurrentItem(m_tree->topLevelItem(view.selected));
    for (QWidget* control : m_controls) control->setEnabled(view.enabled);
    m_showing = false;
    ShowSwatches(true);
}

void CMaterialPanel::ShowSwatches(bool withSlider) {
    const window_rules::MaterialPanelView& view = m_rules.View();
    // With no selected line the swatches and the slider keep whatever they showed last.
    if (view.selected < 0) return;
    m_swatches[int(window_rules::MaterialSwatch::Object)]->SetColor(view.objectColor);
    m_swatches[int(window_rules::MaterialSwatch::Emissive)]->SetColor(view.emissiveColor);
    m_swatches[int(window_rules::MaterialSwatch::Specular)]->SetColor(view.specularColor);
    if (withSlider) m_slider->setValue(view.strength);
}

void CMaterialPanel::SwatchPressed(window_rules::MaterialSwatch swatch) {
    const std::optional<uint32_t> start = m_rules.SwatchColor(swatch);
    // When the rules give no starting colour, no dialog opens.
    if (!start) return;
    const std::optional<uint32_t> chosen = ChooseColorWithDialog(this, *start);
    if (!chosen) return;
    const bool changed = m_rules.SetSwatchColor(swatch, *chosen);
    ShowSwatches(false);  // the slider stays where keys may have moved it
    if (changed) emit MaterialChanged();
}

void CMaterialPanel::SliderReleased() {
    // The rules decide from the released value whether a material changed; only then is the
    // document told.
    if (m_rules.SliderReleased(m_slider->value())) emit MaterialChanged();
}

void CMaterialPanel::SavePressed() {
    // The name field starts with the palette's next default name.
    const std::string suggested = m_rules.Palette().NextDefaultName();
    const std::optional<std::string> name = CMaterialNameDialog::Ask(suggested, this);
    if (!name) return;
    // The entry takes the slider's current value, which keys may have moved since the last
    // release; when the palette refuses the save, no list line is added.
    if (!m_rules.Palette().Save(*name, m_rules.ShownEntry(m_slider->value()))) return;
    auto* line = new QListWidgetItem(FromSjis(*name), m_list);
    // The exact Shift-JIS bytes ride on the line, so Load and Delete hand the palette the name as
    // saved rather than a re-encoding of the shown text.
    line->setData(Qt::UserRole, QByteArray(name->data(), qsizetype(name->size())));
}

namespace {

// The Shift-JIS name of the palette list's selected line, if a line is selected.
std::optional<std::string> SelectedName(const QListWidget& list, QListWidgetItem** item = nullptr) {
    // The list allows one selection, so the front item is the only one.
    const QList<QListWidgetItem*> selected = list.selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    if (item) *item = selected.front();
    const QByteArray bytes = selected.front()->data(Qt::UserRole).toByteArray();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

}  // namespace

void CMaterialPanel::LoadPressed() {
    const std::optional<std::string> name = SelectedName(*m_list);
    if (!name) return;
    const bool changed = m_rules.LoadFromPalette(*name);
    // The swatches and the slider are shown again whether or not anything changed.
    ShowSwatches(true);
    if (changed) emit MaterialChanged();
}

void CMaterialPanel::DeletePressed() {
    QListWidgetItem* line = nullptr;
    const std::optional<std::string> name = SelectedName(*m_list, &line);
    // The list line goes only when the palette has removed the entry; deleting the item takes it
    // out of the list.
    if (name && m_rules.DeleteFromPalette(*name)) delete line;
}

}  // namespace corvina::gui
