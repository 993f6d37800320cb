#pragma once
// The parts tree as core sees it: the shape of a tree control with check boxes. Items are
// opaque handles (0 = none); texts are Shift-JIS. The GUI implements this with a Qt tree;
// MemoryTree below is the headless implementation that tests and command-line tools use.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::ui {

using TreeItem = uintptr_t;

inline constexpr TreeItem kTreeRoot = 0;             // parent of the top-level items
inline constexpr TreeItem kTreeFirst = ~TreeItem(0);  // insert before every sibling
inline constexpr TreeItem kTreeLast = ~TreeItem(1);   // insert after every sibling

enum class TreeExpand { Expand, Collapse, Toggle };

class ITreePort {
public:
    virtual ~ITreePort() = default;

    // Inserts under parent (kTreeRoot for the top level), after the sibling `after` or at
    // kTreeFirst / kTreeLast. 0 when parent or after is not an item.
    virtual TreeItem InsertItem(std::string_view text, int image, int selectedImage, TreeItem parent,
                                TreeItem after = kTreeLast) = 0;
    // Deletes the item with its whole subtree; a selection inside it is cleared.
    virtual bool DeleteItem(TreeItem item) = 0;
    virtual void DeleteAllItems() = 0;

    virtual std::string GetItemText(TreeItem item) const = 0;
    virtual bool SetItemText(TreeItem item, std::string_view text) = 0;
    virtual bool SetItemImage(TreeItem item, int image, int selectedImage) = 0;
    virtual bool GetItemImage(TreeItem item, int* image, int* selectedImage) const = 0;
    virtual bool SetCheck(TreeItem item, bool checked) = 0;
    virtual bool GetCheck(TreeItem item) const = 0;
    virtual bool SetItemData(TreeItem item, uintptr_t data) = 0;
    virtual uintptr_t GetItemData(TreeItem item) const = 0;

    virtual TreeItem GetRootItem() const = 0;  // the first top-level item
    virtual TreeItem GetParentItem(TreeItem item) const = 0;
    virtual TreeItem GetChildItem(TreeItem item) const = 0;  // kTreeRoot: first top-level item
    virtual TreeItem GetNextSiblingItem(TreeItem item) const = 0;
    virtual TreeItem GetPrevSiblingItem(TreeItem item) const = 0;
    bool ItemHasChildren(TreeItem item) const { return GetChildItem(item) != 0; }

    virtual bool Expand(TreeItem item, TreeExpand how) = 0;
    virtual bool IsExpanded(TreeItem item) const = 0;
    virtual bool SelectItem(TreeItem item) = 0;  // 0 clears the selection
    virtual TreeItem GetSelectedItem() const = 0;
    virtual bool EnsureVisible(TreeItem item) = 0;

    // Look of the rows: the item height in pixels, and the program's shared 16-pixel icons.
    virtual void SetItemHeight(int height) = 0;
    virtual void UseSharedImageList() = 0;
};

class MemoryTree final : public ITreePort {
public:
    TreeItem InsertItem(std::string_view text, int image, int selectedImage, TreeItem parent,
                        TreeItem after = kTreeLast) override;
    bool DeleteItem(TreeItem item) override;
    void DeleteAllItems() override;

    std::string GetItemText(TreeItem item) const override;
    bool SetItemText(TreeItem item, std::string_view text) override;
    bool SetItemImage(TreeItem item, int image, int selectedImage) override;
    bool GetItemImage(TreeItem item, int* image, int* selectedImage) const override;
    bool SetCheck(TreeItem item, bool checked) override;
    bool GetCheck(TreeItem item) const override;
    bool SetItemData(TreeItem item, uintptr_t data) override;
    uintptr_t GetItemData(TreeItem item) const override;

    TreeItem GetRootItem() const override;
    TreeItem GetParentItem(TreeItem item) const override;
    TreeItem GetChildItem(TreeItem item) const override;
    TreeItem GetNextSiblingItem(TreeItem item) const override;
    TreeItem GetPrevSiblingItem(TreeItem item) const override;

    bool Expand(TreeItem item, TreeExpand how) override;
    bool IsExpanded(TreeItem item) const override;
    bool SelectItem(TreeItem item) override;
    TreeItem GetSelectedItem() const override { return m_selected; }
    bool EnsureVisible(TreeItem item) override;

    void SetItemHeight(int height) override { itemHeight = height; }
    void UseSharedImageList() override { usesSharedImages = true; }

    bool Exists(TreeItem item) const { return m_nodes.count(item) != 0; }
    size_t Count() const { return m_nodes.size(); }
    // The items of the whole tree in display order (depth first).
    std::vector<TreeItem> AllItems() const;

    int itemHeight = 0;
    bool usesSharedImages = false;
    TreeItem lastEnsuredVisible = 0;

private:
    struct Node {
        std::string text;
        int image = 0, selectedImage = 0;
        bool checked = false, expanded = false;
        uintptr_t data = 0;
        TreeItem parent = kTreeRoot;
        std::vector<TreeItem> children;
    };
    const Node* Find(TreeItem item) const;
    Node* Find(TreeItem item);
    std::vector<TreeItem>* ChildList(TreeItem parent);
    const std::vector<TreeItem>* ChildList(TreeItem parent) const;
    void Collect(TreeItem item, std::vector<TreeItem>& out) const;

    std::map<TreeItem, Node> m_nodes;
    std::vector<TreeItem> m_top;
    TreeItem m_next = 0x1000;  // handles are never reused, as a stale handle must not find a new item
    TreeItem m_selected = 0;
};

}  // namespace corvina::ui
