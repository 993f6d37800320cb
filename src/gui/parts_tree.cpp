#include "gui/parts_tree.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <vector>

#include "gui/text_seam.h"
#include "scene/messages.h"

namespace corvina::gui {

namespace {

constexpr int kRoleData = Qt::UserRole;           // the data word core keeps on an item
constexpr int kRoleHandle = Qt::UserRole + 1;
constexpr int kRoleImage = Qt::UserRole + 2;
constexpr int kRoleSelectedImage = Qt::UserRole + 3;
constexpr int kRoleExpanded = Qt::UserRole + 4;  // said by core or the user, children or not
constexpr int kRoleText = Qt::UserRole + 5;      // the text as core gave it, Shift-JIS

// Core names two items itself, and those are shown in the interface language; every other
// item is named by the archive or the scene file and is shown as it is. Core finds items
// by their text, so it always gets back the bytes it gave, whatever is shown.
QString Shown(std::string_view sjis) {
    for (const text::CoreText& label : {scene::msg::CharacterLabel(), scene::msg::Processing()})
        if (sjis == label.Sjis()) return FromCoreText(label);
    return FromSjis(sjis);
}

void SetText(QTreeWidgetItem* item, std::string_view sjis) {
    item->setData(0, kRoleText, QByteArray(sjis.data(), qsizetype(sjis.size())));
    item->setText(0, Shown(sjis));
}

}  // namespace

class CPartsTree::Quiet {
public:
    explicit Quiet(CPartsTree& tree) : m_tree(tree) { ++m_tree.m_quiet; }
    ~Quiet() { --m_tree.m_quiet; }

private:
    CPartsTree& m_tree;
};

CPartsTree::CPartsTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    setMouseTracking(true);  // hot tracking
    setToolTipDuration(0);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        for (auto& [handle, item] : m_items) ApplyIcon(item);
        if (m_quiet == 0) emit SelectionChangedTo(GetSelectedItem());
    });
    connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* item) { item->setData(0, kRoleExpanded, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* item) { item->setData(0, kRoleExpanded, false); });
}

QTreeWidgetItem* CPartsTree::ItemOf(ui::TreeItem item) const {
    auto it = m_items.find(item);
    return it == m_items.end() ? nullptr : it->second;
}

ui::TreeItem CPartsTree::HandleOf(const QTreeWidgetItem* item) const {
    return item ? item->data(0, kRoleHandle).value<quintptr>() : 0;
}

QTreeWidgetItem* CPartsTree::ParentOf(ui::TreeItem parent, bool* ok) const {
    if (parent == ui::kTreeRoot) {
        *ok = true;
        return invisibleRootItem();
    }
    QTreeWidgetItem* p = ItemOf(parent);
    *ok = p != nullptr;
    return p;
}

void CPartsTree::ApplyIcon(QTreeWidgetItem* item) {
    if (!m_sharedIcons || !m_icons) return;
    const int role = item->isSelected() ? kRoleSelectedImage : kRoleImage;
    item->setIcon(0, m_icons(item->data(0, role).toInt()));
}

ui::TreeItem CPartsTree::InsertItem(std::string_view text, int image, int selectedImage, ui::TreeItem parent,
                                    ui::TreeItem after) {
    bool ok = false;
    QTreeWidgetItem* p = ParentOf(parent, &ok);
    if (!ok) return 0;
    int index = p->childCount();
    if (after == ui::kTreeFirst) {
        index = 0;
    } else if (after != ui::kTreeLast) {
        QTreeWidgetItem* sibling = ItemOf(after);
        if (!sibling || sibling->parent() != (parent == ui::kTreeRoot ? nullptr : p)) return 0;
        index = p->indexOfChild(sibling) + 1;
    }
    auto* item = new QTreeWidgetItem;
    const ui::TreeItem handle = m_next++;
    SetText(item, text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    item->setData(0, kRoleHandle, QVariant::fromValue<quintptr>(handle));
    item->setData(0, kRoleData, QVariant::fromValue<quintptr>(0));
    item->setData(0, kRoleImage, image);
    item->setData(0, kRoleSelectedImage, selectedImage);
    item->setData(0, kRoleExpanded, false);
    {
        Quiet quiet(*this);
        p->insertChild(index, item);
    }
    m_items.emplace(handle, item);
    ApplyIcon(item);
    return handle;
}

void CPartsTree::Forget(QTreeWidgetItem* item) {
    m_items.erase(HandleOf(item));
    for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
}

bool CPartsTree::DeleteItem(ui::TreeItem handle) {
    QTreeWidgetItem* item = ItemOf(handle);
    if (!item) return false;
    Quiet quiet(*this);
    // Qt would move the selection to a neighbour of a deleted current item; the control
    // this stands for leaves nothing selected.
    bool selectionInside = false;
    for (QTreeWidgetItem* s = currentItem(); s; s = s->parent()) selectionInside |= s == item;
    if (selectionInside) {
        clearSelection();
        setCurrentItem(nullptr);
    }
    Forget(item);
    delete item;
    if (selectionInside) {
        clearSelection();
        setCurrentItem(nullptr);
    }
    return true;
}

void CPartsTree::DeleteAllItems() {
    Quiet quiet(*this);
    clearSelection();
    setCurrentItem(nullptr);
    m_items.clear();
    clear();
}

std::string CPartsTree::GetItemText(ui::TreeItem item) const {
    const QTreeWidgetItem* i = ItemOf(item);
    return i ? i->data(0, kRoleText).toByteArray().toStdString() : std::string();
}

bool CPartsTree::SetItemText(ui::TreeItem item, std::string_view text) {
    QTreeWidgetItem* i = ItemOf(item);
    if (!i) return false;
    SetText(i, text);
    return true;
}

bool CPartsTree::SetItemImage(ui::TreeItem item, int image, int selectedImage) {
    QTreeWidgetItem* i = ItemOf(item);
    if (!i) return false;
    i->setData(0, kRoleImage, image);
    i->setData(0, kRoleSelectedImage, selectedImage);
    ApplyIcon(i);
    return true;
}

bool CPartsTree::GetItemImage(ui::TreeItem item, int* image, int* selectedImage) const {
    const QTreeWidgetItem* i = ItemOf(item);
    if (!i) return false;
    if (image) *image = i->data(0, kRoleImage).toInt();
    if (selectedImage) *selectedImage = i->data(0, kRoleSelectedImage).toInt();
    return true;
}

bool CPartsTree::SetCheck(ui::TreeItem item, bool checked) {
    QTreeWidgetItem* i = ItemOf(item);
    if (!i) return false;
    i->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

bool CPartsTree::GetCheck(ui::TreeItem item) const {
    const QTreeWidgetItem* i = ItemOf(item);
    return i && i->checkState(0) == Qt::Checked;
}

bool CPartsTree::SetItemData(ui::TreeItem item, uintptr_t data) {
    QTreeWidgetItem* i = ItemOf(item);
    if (!i) return false;
    i->setData(0, kRoleData, QVariant::fromValue<quintptr>(data));
    return true;
}

uintptr_t CPartsTree::GetItemData(ui::TreeItem item) const {
    const QTreeWidgetItem* i = ItemOf(item);
    return i ? i->data(0, kRoleData).value<quintptr>() : 0;
}

ui::TreeItem CPartsTree::GetRootItem() const { return HandleOf(topLevelItem(0)); }

ui::TreeItem CPartsTree::GetParentItem(ui::TreeItem item) const {
    const QTreeWidgetItem* i = ItemOf(item);
    return i ? HandleOf(i->parent()) : 0;
}

ui::TreeItem CPartsTree::GetChildItem(ui::TreeItem item) const {
    bool ok = false;
    const QTreeWidgetItem* p = ParentOf(item, &ok);
    return ok ? HandleOf(p->child(0)) : 0;
}

ui::TreeItem CPartsTree::GetNextSiblingItem(ui::TreeItem item) const {
    const QTreeWidgetItem* i = ItemOf(item);
    if (!i) return 0;
    const QTreeWidgetItem* p = i->parent() ? i->parent() : invisibleRootItem();
    return HandleOf(p->child(p->indexOfChild(const_cast<QTreeWidgetItem*>(i)) + 1));
}

ui::TreeItem CPartsTree::GetPrevSiblingItem(ui::TreeItem item) const {
    const QTreeWidgetItem* i = ItemOf(item);
    if (!i) return 0;
    const QTreeWidgetItem* p = i->parent() ? i->parent() : invisibleRootItem();
    const int index = p->indexOfChild(const_cast<QTreeWidgetItem*>(i));
    return index > 0 ? HandleOf(p->child(index - 1)) : 0;
}

bool CPartsTree::Expand(ui::TreeItem item, ui::TreeExpand how) {
    QTreeWidgetItem* i = ItemOf(item);
    if (!i) return false;
    const bool open = how == ui::TreeExpand::Expand     ? true
                      : how == ui::TreeExpand::Collapse ? false
                                                        : !i->data(0, kRoleExpanded).toBool();
    i->setData(0, kRoleExpanded, open);
    i->setExpanded(open);
    return true;
}

bool CPartsTree::IsExpanded(ui::TreeItem item) const {
    const QTreeWidgetItem* i = ItemOf(item);
    return i && i->data(0, kRoleExpanded).toBool();
}

bool CPartsTree::SelectItem(ui::TreeItem item) {
    QTreeWidgetItem* i = ItemOf(item);
    if (item != 0 && !i) return false;
    Quiet quiet(*this);
    if (i) {
        setCurrentItem(i);
        i->setSelected(true);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
    return true;
}

ui::TreeItem CPartsTree::GetSelectedItem() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? 0 : HandleOf(selected.front());
}

bool CPartsTree::EnsureVisible(ui::TreeItem item) {
    QTreeWidgetItem* i = ItemOf(item);
    if (!i) return false;
    for (QTreeWidgetItem* p = i->parent(); p; p = p->parent()) {
        p->setData(0, kRoleExpanded, true);
        p->setExpanded(true);
    }
    scrollToItem(i);
    return true;
}

void CPartsTree::SetItemHeight(int height) {
    // Rows at least this high: the 16-pixel icons with no gap, taller when the font needs it.
    setStyleSheet(QStringLiteral("QTreeView::item { min-height: %1px; }").arg(height));
}

void CPartsTree::UseSharedImageList() {
    m_sharedIcons = true;
    for (auto& [handle, item] : m_items) ApplyIcon(item);
}

void CPartsTree::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        emit DeletePressed();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
    // The space bar toggles the box of the current item, as a click on it does.
    if (event->key() == Qt::Key_Space) emit Clicked();
}

void CPartsTree::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    // After the tree has toggled a check box, so the change is there to be found.
    emit Clicked();
}

}  // namespace corvina::gui
