/*
 * Adapts the scene outline to Qt's model and view. CPartsModel gives each index the outline id as
 * its internal id, answers rows and data from the outline, and turns the outline's observer
 * callbacks into Qt's insert, remove and reset brackets, dataChanged, and follow signals.
 * CPartsTree mirrors selection, expansion and scrolling from those signals. While it does so, a
 * Quiet counter keeps it from raising its user signals. RowsGoing and RowsGone bracket removals
 * and resets, so the view's own reselection stays silent and is then replaced by the outline's
 * selection.
 */
#include "gui/parts_tree.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>

#include "gui/text_seam.h"
#include "scene/messages.h"

namespace corvina::gui {

namespace {

// Core names two items itself, and those are shown in the interface language; every other
// item is named by the archive or the scene file and is shown in the content's English
// where it ships one. The outline keeps the bytes core gave, whatever is shown.
QString Shown(std::string_view sjis) {
    // Compares the raw bytes with the two core labels: a match is shown as interface text, and
    // anything else goes through the content-name conversion.
    for (const text::CoreText& label : {scene::msg::CharacterLabel(), scene::msg::Processing()})
        if (sjis == label.Sjis()) return FromCoreText(label);
    return FromContentName(sjis);
}

}  // namespace

// --- the model ------------------------------------------------------------------------

CPartsModel::CPartsModel(scene::Outline& outline, QObject* parent)
    : QAbstractItemModel(parent), m_outline(&outline), m_selected(outline.Selected()) {
    // Removed again by whichever comes first, Detach or the destructor; Detach nulls m_outline, so
    // the removal happens once.
    m_outline->AddObserver(this);
}

CPartsModel::~CPartsModel() {
    if (m_outline) m_outline->RemoveObserver(this);
}

void CPartsModel::Detach() {
    if (!m_outline) return;
    // The reset around detaching makes attached views drop every index before the outline pointer
    // becomes null.
    beginResetModel();
    m_outline->RemoveObserver(this);
    m_outline = nullptr;
    m_selected = scene::kNoItem;
    endResetModel();
}

void CPartsModel::SetIconSource(IconSource source) {
    m_icons = std::move(source);
    // Every item's icon role is reported changed, so views repaint with the new source.
    if (m_outline)
        for (scene::OutlineId item : m_outline->AllItems()) Changed(item, {Qt::DecorationRole});
}

QModelIndex CPartsModel::IndexOf(scene::OutlineId item) const {
    if (!m_outline || item == scene::kNoItem) return {};
    const int row = m_outline->Row(item);
    // A negative row means the outline does not know the item, so no index is made.
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(item));
}

scene::OutlineId CPartsModel::IdOf(const QModelIndex& index) const {
    // An invalid index, which is the root, maps to kNoItem, so Children(kNoItem) serves the top
    // level.
    return index.isValid() ? scene::OutlineId(index.internalId()) : scene::kNoItem;
}

QModelIndex CPartsModel::index(int row, int column, const QModelIndex& parent) const {
    if (!m_outline || column != 0 || row < 0) return {};
    const std::vector<scene::OutlineId>& children = m_outline->Children(IdOf(parent));
    if (size_t(row) >= children.size()) return {};
    return createIndex(row, 0, quintptr(children[size_t(row)]));
}

QModelIndex CPartsModel::parent(const QModelIndex& child) const {
    if (!m_outline) return {};
    // A parent of kNoItem becomes the invalid root index through IndexOf.
    return IndexOf(m_outline->Parent(IdOf(child)));
}

int CPartsModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children.
    if (!m_outline || parent.column() > 0) return 0;
    return int(m_outline->Children(IdOf(parent)).size());
}

int CPartsModel::columnCount(const QModelIndex&) const { return 1; }

QVariant CPartsModel::data(const QModelIndex& index, int role) const {
    const scene::OutlineId item = IdOf(index);
    // An id the outline no longer contains answers with an empty variant.
    if (!m_outline || !m_outline->Contains(item)) return {};
    switch (role) {
    case Qt::DisplayRole: return Shown(m_outline->Label(item));
    case Qt::CheckStateRole: return m_outline->IsChecked(item) ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        if (!m_icons) return {};
        // Example: with m_selected 7, item 7 asks the source for its SelectedImage index, and
        // every other item asks for its Image index.
        return m_icons(item == m_selected ? m_outline->SelectedImage(item) : m_outline->Image(item));
    case kIdRole: return QVariant::fromValue<quint32>(item);
    default: return {};
    }
}

bool CPartsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The user's tick; the check-mark rules spread it once the click is over.
    if (role != Qt::CheckStateRole || !m_outline) return false;
    // Any value other than Qt::Checked, PartiallyChecked included, sets the item unchecked.
    return m_outline->SetChecked(IdOf(index), value.toInt() == Qt::Checked);
}

Qt::ItemFlags CPartsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

void CPartsModel::Changed(scene::OutlineId item, const QList<int>& roles) {
    const QModelIndex at = IndexOf(item);
    // An item with no row, and kNoItem, sends nothing.
    if (at.isValid()) emit dataChanged(at, at, roles);
}

void CPartsModel::ItemAboutToBeAdded(scene::OutlineId parent, int row) { beginInsertRows(IndexOf(parent), row, row); }

void CPartsModel::ItemAdded(scene::OutlineId item) {
    // Closes the insertion opened in ItemAboutToBeAdded, so the outline must call the two as a
    // pair.
    endInsertRows();
    // A view opens an item only once it has children to show.
    const scene::OutlineId parent = m_outline->Parent(item);
    if (parent != scene::kNoItem && m_outline->IsExpanded(parent)) emit ExpansionFollowed(parent, true);
}

void CPartsModel::ItemAboutToBeRemoved(scene::OutlineId item) {
    // RowsGoing comes before beginRemoveRows, so the view is already quiet when Qt moves its
    // selection off the row.
    emit RowsGoing();
    // The parent and row are read now, while the item is still in the outline.
    beginRemoveRows(IndexOf(m_outline->Parent(item)), m_outline->Row(item), m_outline->Row(item));
}

void CPartsModel::ItemRemoved(scene::OutlineId, int) {
    endRemoveRows();
    emit RowsGone();
}

void CPartsModel::AboutToClear() {
    emit RowsGoing();
    beginResetModel();
}

void CPartsModel::Cleared() {
    // The selected item went with the rest, so no icon should show as selected.
    m_selected = scene::kNoItem;
    endResetModel();
    emit RowsGone();
}

void CPartsModel::ItemRelabelled(scene::OutlineId item) { Changed(item, {Qt::DisplayRole}); }

void CPartsModel::ItemChecked(scene::OutlineId item) { Changed(item, {Qt::CheckStateRole}); }

void CPartsModel::ItemImageChanged(scene::OutlineId item) { Changed(item, {Qt::DecorationRole}); }

void CPartsModel::ItemExpansionChanged(scene::OutlineId item) {
    emit ExpansionFollowed(item, m_outline->IsExpanded(item));
}

void CPartsModel::SelectionChanged(scene::OutlineId selected) {
    // Both items repaint their icons, the old one back to Image and the new one to SelectedImage;
    // kNoItem on either side sends nothing.
    const scene::OutlineId before = m_selected;
    m_selected = selected;
    Changed(before, {Qt::DecorationRole});
    Changed(selected, {Qt::DecorationRole});
    emit SelectionFollowed(selected);
}

void CPartsModel::ItemToBeShown(scene::OutlineId item) { emit ShowFollowed(item); }

// --- the view -------------------------------------------------------------------------

class CPartsTree::Quiet {
public:
    // A counter rather than a flag, so nested quiet sections keep the signals off until the
    // outermost one ends.
    explicit Quiet(CPartsTree& tree) : m_tree(tree) { ++m_tree.m_quiet; }
    ~Quiet() { --m_tree.m_quiet; }

private:
    CPartsTree& m_tree;
};

CPartsTree::CPartsTree(scene::Outline& outline, QWidget* parent)
    : QTreeView(parent), m_model(new CPartsModel(outline, this)) {
    setModel(m_model);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    setMouseTracking(true);  // hot tracking
    setToolTipDuration(0);
    // Rows at least 16 pixels high: the 16-pixel icons with no gap, taller when the font
    // needs it.
    setStyleSheet(QStringLiteral("QTreeView::item { min-height: 16px; }"));

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // A selection made while m_quiet is non-zero is the outline's own echoed back, so it is
        // not reported as the user's.
        if (m_quiet != 0) return;
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        emit SelectionChangedTo(selected.isEmpty() ? scene::kNoItem : m_model->IdOf(selected.front()));
    });
    // The user's opening and closing are the outline's; the outline's own come back here
    // and change nothing.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        // Also skipped once the model is detached and has no outline.
        if (scene::Outline* o = m_model->Outline(); o && m_quiet == 0) o->Expand(m_model->IdOf(index), scene::Expansion::Expand);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (scene::Outline* o = m_model->Outline(); o && m_quiet == 0)
            o->Expand(m_model->IdOf(index), scene::Expansion::Collapse);
    });
    connect(m_model, &CPartsModel::SelectionFollowed, this, &CPartsTree::FollowSelection);
    connect(m_model, &CPartsModel::ExpansionFollowed, this, &CPartsTree::FollowExpansion);
    connect(m_model, &CPartsModel::ShowFollowed, this, [this](scene::OutlineId item) { scrollTo(IndexOf(item)); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &CPartsTree::FollowAllExpansion);
    // This raises m_quiet without a Quiet object; RowsGone lowers it, so the two signals must
    // always come as a pair.
    connect(m_model, &CPartsModel::RowsGoing, this, [this] { ++m_quiet; });
    connect(m_model, &CPartsModel::RowsGone, this, [this] {
        --m_quiet;
        // The view may have selected a neighbour of what went; the outline decides.
        if (const scene::Outline* o = m_model->Outline()) FollowSelection(o->Selected());
    });
    // Brings the new view up to the outline's expansion and selection.
    FollowAllExpansion();
    FollowSelection(outline.Selected());
}

void CPartsTree::FollowSelection(scene::OutlineId item) {
    Quiet quiet(*this);
    const QModelIndex at = IndexOf(item);
    if (at.isValid()) {
        // ClearAndSelect makes the item the only selected index and the current one.
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->clearSelection();
        // The current index is cleared as well, so no row stays current.
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

void CPartsTree::FollowExpansion(scene::OutlineId item, bool expanded) {
    Quiet quiet(*this);
    setExpanded(IndexOf(item), expanded);
}

void CPartsTree::FollowAllExpansion() {
    const scene::Outline* outline = m_model->Outline();
    if (!outline) return;
    // Only open items are applied, since every row starts closed in a fresh view.
    for (scene::OutlineId item : outline->AllItems())
        if (outline->IsExpanded(item)) FollowExpansion(item, true);
}

void CPartsTree::keyPressEvent(QKeyEvent* event) {
    // Delete is consumed here and never reaches QTreeView; the owner of the signal decides what to
    // delete.
    if (event->key() == Qt::Key_Delete) {
        emit DeletePressed();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
    // The space bar toggles the box of the current item, as a click on it does.
    if (event->key() == Qt::Key_Space) emit Clicked();
}

void CPartsTree::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    // After the tree has toggled a check box, so the change is there to be found.
    emit Clicked();
}

}  // namespace corvina::gui
