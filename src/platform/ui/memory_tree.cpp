/*
 * In-memory tree control. Nodes live in m_nodes, keyed by item id. Order is kept separately: m_top
 * holds the top-level ids and each node's children vector holds its own, and ChildList picks the
 * right vector for a parent, with kTreeRoot meaning the top level. Ids come from m_next, which
 * counts up with each insert. Lookups of an unknown item return 0, false or an empty string
 * instead of failing.
 */
#include "platform/ui/memory_ports.h"

#include <algorithm>

namespace corvina::ui {

const MemoryTree::Node* MemoryTree::Find(TreeItem item) const {
    // The const and non-const overloads share this lookup and return null for an unknown id.
    auto it = m_nodes.find(item);
    return it == m_nodes.end() ? nullptr : &it->second;
}

MemoryTree::Node* MemoryTree::Find(TreeItem item) {
    auto it = m_nodes.find(item);
    return it == m_nodes.end() ? nullptr : &it->second;
}

std::vector<TreeItem>* MemoryTree::ChildList(TreeItem parent) {
    // The top level has no node of its own; its order lives in m_top.
    if (parent == kTreeRoot) return &m_top;
    Node* n = Find(parent);
    return n ? &n->children : nullptr;
}

const std::vector<TreeItem>* MemoryTree::ChildList(TreeItem parent) const {
    if (parent == kTreeRoot) return &m_top;
    const Node* n = Find(parent);
    return n ? &n->children : nullptr;
}

TreeItem MemoryTree::InsertItem(std::string_view text, int image, int selectedImage, TreeItem parent,
                                TreeItem after) {
    std::vector<TreeItem>* list = ChildList(parent);
    // An unknown parent makes the insert fail with 0, and nothing is changed.
    if (!list) return 0;
    auto pos = list->end();
    if (after == kTreeFirst) {
        pos = list->begin();
    } else if (after != kTreeLast) {
        auto it = std::find(list->begin(), list->end(), after);
        if (it == list->end()) return 0;
        pos = it + 1;
    }
    // Ids are taken from m_next and nothing in this file resets it, not even DeleteAllItems.
    const TreeItem item = m_next++;
    list->insert(pos, item);
    Node& n = m_nodes[item];
    n.text = std::string(text);
    n.image = image;
    n.selectedImage = selectedImage;
    n.parent = parent;
    return item;
}

// Pre-order: the item itself first, then each child's subtree in sibling order.
void MemoryTree::Collect(TreeItem item, std::vector<TreeItem>& out) const {
    out.push_back(item);
    if (const Node* n = Find(item))
        for (TreeItem c : n->children) Collect(c, out);
}

bool MemoryTree::DeleteItem(TreeItem item) {
    const Node* n = Find(item);
    if (!n) return false;
    std::vector<TreeItem>* siblings = ChildList(n->parent);
    // The item is unlinked from its parent's list first, using n->parent while the node still
    // exists.
    siblings->erase(std::find(siblings->begin(), siblings->end(), item));
    std::vector<TreeItem> doomed;
    // The whole subtree is collected before any node is erased, because Collect reads each node's
    // children.
    Collect(item, doomed);
    for (TreeItem d : doomed) {
        // Deleting the selected item or any of its descendants clears the selection.
        if (d == m_selected) m_selected = 0;
        m_nodes.erase(d);
    }
    return true;
}

void MemoryTree::DeleteAllItems() {
    m_nodes.clear();
    m_top.clear();
    m_selected = 0;
}

std::string MemoryTree::GetItemText(TreeItem item) const {
    const Node* n = Find(item);
    return n ? n->text : std::string();
}

bool MemoryTree::SetItemText(TreeItem item, std::string_view text) {
    Node* n = Find(item);
    if (!n) return false;
    n->text = std::string(text);
    return true;
}

bool MemoryTree::SetItemImage(TreeItem item, int image, int selectedImage) {
    Node* n = Find(item);
    if (!n) return false;
    n->image = image;
    n->selectedImage = selectedImage;
    return true;
}

// Either out-pointer may be null, and that value is then skipped.
bool MemoryTree::GetItemImage(TreeItem item, int* image, int* selectedImage) const {
    const Node* n = Find(item);
    if (!n) return false;
    if (image) *image = n->image;
    if (selectedImage) *selectedImage = n->selectedImage;
    return true;
}

bool MemoryTree::SetCheck(TreeItem item, bool checked) {
    Node* n = Find(item);
    if (!n) return false;
    n->checked = checked;
    return true;
}

bool MemoryTree::GetCheck(TreeItem item) const {
    const Node* n = Find(item);
    return n && n->checked;
}

bool MemoryTree::SetItemData(TreeItem item, uintptr_t data) {
    Node* n = Find(item);
    if (!n) return false;
    n->data = data;
    return true;
}

uintptr_t MemoryTree::GetItemData(TreeItem item) const {
    const Node* n = Find(item);
    return n ? n->data : 0;
}

TreeItem MemoryTree::GetRootItem() const { return m_top.empty() ? 0 : m_top.front(); }

TreeItem MemoryTree::GetParentItem(TreeItem item) const {
    const Node* n = Find(item);
    return n ? n->parent : 0;
}

TreeItem MemoryTree::GetChildItem(TreeItem item) const {
    // Going through ChildList lets kTreeRoot ask for the first top-level item.
    const std::vector<TreeItem>* list = ChildList(item);
    return list && !list->empty() ? list->front() : 0;
}

TreeItem MemoryTree::GetNextSiblingItem(TreeItem item) const {
    const Node* n = Find(item);
    if (!n) return 0;
    // An existing node is always in its parent's list, since InsertItem and DeleteItem keep both
    // in step, so the dereference and the find succeed.
    const std::vector<TreeItem>& s = *ChildList(n->parent);
    auto it = std::find(s.begin(), s.end(), item);
    return it + 1 == s.end() ? 0 : *(it + 1);
}

TreeItem MemoryTree::GetPrevSiblingItem(TreeItem item) const {
    const Node* n = Find(item);
    if (!n) return 0;
    const std::vector<TreeItem>& s = *ChildList(n->parent);
    auto it = std::find(s.begin(), s.end(), item);
    return it == s.begin() ? 0 : *(it - 1);
}

bool MemoryTree::Expand(TreeItem item, TreeExpand how) {
    Node* n = Find(item);
    if (!n) return false;
    // Any value other than Expand or Collapse toggles the current state.
    n->expanded = how == TreeExpand::Expand ? true : how == TreeExpand::Collapse ? false : !n->expanded;
    return true;
}

bool MemoryTree::IsExpanded(TreeItem item) const {
    const Node* n = Find(item);
    return n && n->expanded;
}

bool MemoryTree::SelectItem(TreeItem item) {
    // 0 is accepted and clears the selection; any other id must exist.
    if (item != 0 && !Find(item)) return false;
    m_selected = item;
    return true;
}

bool MemoryTree::EnsureVisible(TreeItem item) {
    if (!Find(item)) return false;
    // Like the control: every ancestor opens so the item can be seen.
    for (TreeItem p = GetParentItem(item); p != kTreeRoot; p = GetParentItem(p)) Find(p)->expanded = true;
    lastEnsuredVisible = item;
    return true;
}

// Depth-first in display order: with top items [1, 4] and 1 having children [2, 3], the result is
// [1, 2, 3, 4].
std::vector<TreeItem> MemoryTree::AllItems() const {
    std::vector<TreeItem> out;
    for (TreeItem t : m_top) Collect(t, out);
    return out;
}

}  // namespace corvina::ui
