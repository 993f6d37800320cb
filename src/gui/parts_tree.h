#pragma once
// The parts tree of the main view: a QTreeWidget with check boxes that core drives through
// the tree port. Handles are a counter, never a pointer, so a handle a document map kept
// from a deleted item can never find a newer one. What the user does (a click, a new
// selection, the Delete key) comes out as signals; what core does through the port never
// does.
#include <QTreeWidget>
#include <functional>
#include <unordered_map>

#include "platform/ui/ports.h"

namespace corvina::gui {

class CPartsTree final : public QTreeWidget, public ui::ITreePort {
    Q_OBJECT
public:
    explicit CPartsTree(QWidget* parent = nullptr);

    // Where the icons of the shared 16-pixel list come from (index → icon).
    using IconSource = std::function<QIcon(int)>;
    void SetIconSource(IconSource source) { m_icons = std::move(source); }

    // --- the port ---
    ui::TreeItem InsertItem(std::string_view text, int image, int selectedImage, ui::TreeItem parent,
                            ui::TreeItem after = ui::kTreeLast) override;
    bool DeleteItem(ui::TreeItem item) override;
    void DeleteAllItems() override;
    std::string GetItemText(ui::TreeItem item) const override;
    bool SetItemText(ui::TreeItem item, std::string_view text) override;
    bool SetItemImage(ui::TreeItem item, int image, int selectedImage) override;
    bool GetItemImage(ui::TreeItem item, int* image, int* selectedImage) const override;
    bool SetCheck(ui::TreeItem item, bool checked) override;
    bool GetCheck(ui::TreeItem item) const override;
    bool SetItemData(ui::TreeItem item, uintptr_t data) override;
    uintptr_t GetItemData(ui::TreeItem item) const override;
    ui::TreeItem GetRootItem() const override;
    ui::TreeItem GetParentItem(ui::TreeItem item) const override;
    ui::TreeItem GetChildItem(ui::TreeItem item) const override;
    ui::TreeItem GetNextSiblingItem(ui::TreeItem item) const override;
    ui::TreeItem GetPrevSiblingItem(ui::TreeItem item) const override;
    bool Expand(ui::TreeItem item, ui::TreeExpand how) override;
    bool IsExpanded(ui::TreeItem item) const override;
    bool SelectItem(ui::TreeItem item) override;
    ui::TreeItem GetSelectedItem() const override;
    bool EnsureVisible(ui::TreeItem item) override;
    void SetItemHeight(int height) override;
    void UseSharedImageList() override;

    // --- for the window code and the tests ---
    QTreeWidgetItem* ItemOf(ui::TreeItem item) const;
    ui::TreeItem HandleOf(const QTreeWidgetItem* item) const;

signals:
    // The user clicked in the tree (a check box among other places); the check marks are
    // examined later, once the click is done.
    void Clicked();
    // The user selected another item (0: none).
    void SelectionChangedTo(ui::TreeItem item);
    // The Delete key was pressed in the tree.
    void DeletePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Core's own changes to the selection are not the user's: they raise no signal.
    class Quiet;
    void Forget(QTreeWidgetItem* item);
    void ApplyIcon(QTreeWidgetItem* item);
    QTreeWidgetItem* ParentOf(ui::TreeItem parent, bool* ok) const;

    std::unordered_map<ui::TreeItem, QTreeWidgetItem*> m_items;
    ui::TreeItem m_next = 0x1000;
    int m_quiet = 0;
    bool m_sharedIcons = false;
    IconSource m_icons;
};

}  // namespace corvina::gui
