/*
 * Keeps the parts tree as a map from id to Item, where each item holds its parent and its ordered
 * child ids, plus a separate list for the top level. ChildList and Children treat kNoItem as that
 * top level. Every change is passed to the observers through Tell; insertions, removals and clears
 * are announced both before and after the data changes. Ids come from a counter that only grows,
 * and the selection falls back to kNoItem when its item is removed or everything is cleared.
 */
#include "scene/outline.h"

#include <algorithm>

namespace corvina::scene {

namespace {

// Children returns a reference, so an unknown id needs a list that lives for the whole program to
// refer to.
const std::vector<OutlineId> kNoChildren;

}  // namespace

// The loop runs over a copy of the list, and each observer is checked against the live list before
// it is called. An observer removed by an earlier call in the same round is skipped, and one added
// during the round first hears the next change.
template <typename Call>
void Outline::Tell(Call call) {
    // An observer may come or go while hearing of a change.
    const std::vector<IOutlineObserver*> observers = m_observers;
    for (IOutlineObserver* o : observers)
        if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end()) call(*o);
}

void Outline::AddObserver(IOutlineObserver* observer) {
    // Null and duplicate observers are ignored, so each observer hears each change once.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Outline::RemoveObserver(IOutlineObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

const Outline::Item* Outline::Find(OutlineId item) const {
    auto it = m_items.find(item);
    return it == m_items.end() ? nullptr : &it->second;
}

Outline::Item* Outline::Find(OutlineId item) {
    auto it = m_items.find(item);
    return it == m_items.end() ? nullptr : &it->second;
}

// Null only for an id that is not an item. Insert and Remove edit sibling order through this
// pointer.
std::vector<OutlineId>* Outline::ChildList(OutlineId parent) {
    if (parent == kNoItem) return &m_top;
    Item* p = Find(parent);
    return p ? &p->children : nullptr;
}

// With siblings [5, 7, 9], an `after` of 7 gives row 2, so the new id lands between 7 and 9.
// kInsertLast gives row 3 and kInsertFirst gives row 0. Observers get that row before the item
// exists.
OutlineId Outline::Insert(std::string_view label, int image, int selectedImage, OutlineId parent, OutlineId after) {
    std::vector<OutlineId>* siblings = ChildList(parent);
    if (!siblings) return kNoItem;
    size_t row = siblings->size();
    if (after == kInsertFirst) {
        row = 0;
    } else if (after != kInsertLast) {
        auto it = std::find(siblings->begin(), siblings->end(), after);
        if (it == siblings->end()) return kNoItem;
        row = size_t(it - siblings->begin()) + 1;
    }
    Tell([&](IOutlineObserver& o) { o.ItemAboutToBeAdded(parent, int(row)); });
    // The counter is never reset, not even by Clear, so ids stay unique for the life of the
    // outline.
    const OutlineId id = m_next++;
    Item item;
    item.label = std::string(label);
    item.image = image;
    item.selectedImage = selectedImage;
    item.parent = parent;
    m_items.emplace(id, std::move(item));
    // The map may have moved nothing, but the parent's list is looked up afresh all the same.
    siblings = ChildList(parent);
    siblings->insert(siblings->begin() + std::ptrdiff_t(row), id);
    Tell([&](IOutlineObserver& o) { o.ItemAdded(id); });
    return id;
}

// The parent and the row are read first, because once the item is erased neither can be found.
bool Outline::Remove(OutlineId item) {
    const Item* found = Find(item);
    if (!found) return false;
    const OutlineId parent = found->parent;
    const int row = Row(item);
    Tell([&](IOutlineObserver& o) { o.ItemAboutToBeRemoved(item); });
    std::vector<OutlineId> gone;
    // Collect gathers the whole subtree. Only the top item needs taking out of a child list, since
    // the descendants' lists are erased along with their items.
    Collect(item, gone);
    std::vector<OutlineId>* siblings = ChildList(parent);
    // Every item's id is in its parent's list, so the find cannot come back empty here.
    siblings->erase(std::find(siblings->begin(), siblings->end(), item));
    bool selectionGone = false;
    for (OutlineId id : gone) {
        m_items.erase(id);
        selectionGone |= id == m_selected;
    }
    if (selectionGone) m_selected = kNoItem;
    Tell([&](IOutlineObserver& o) { o.ItemRemoved(parent, row); });
    // The views hear of the lost selection only after they have heard of the removal.
    if (selectionGone) Tell([&](IOutlineObserver& o) { o.SelectionChanged(kNoItem); });
    return true;
}

void Outline::Clear() {
    Tell([](IOutlineObserver& o) { o.AboutToClear(); });
    // Captured before the clear, because afterwards every item is gone.
    const bool hadSelection = m_selected != kNoItem;
    m_items.clear();
    m_top.clear();
    m_selected = kNoItem;
    Tell([](IOutlineObserver& o) { o.Cleared(); });
    if (hadSelection) Tell([](IOutlineObserver& o) { o.SelectionChanged(kNoItem); });
}

OutlineId Outline::Parent(OutlineId item) const {
    const Item* i = Find(item);
    return i ? i->parent : kNoItem;
}

const std::vector<OutlineId>& Outline::Children(OutlineId item) const {
    if (item == kNoItem) return m_top;
    const Item* i = Find(item);
    return i ? i->children : kNoChildren;
}

OutlineId Outline::FirstChild(OutlineId item) const {
    const std::vector<OutlineId>& children = Children(item);
    return children.empty() ? kNoItem : children.front();
}

// The item's id is always among its parent's children, so the result lies within 0..size-1.
int Outline::Row(OutlineId item) const {
    const Item* i = Find(item);
    if (!i) return -1;
    const std::vector<OutlineId>& siblings = Children(i->parent);
    return int(std::find(siblings.begin(), siblings.end(), item) - siblings.begin());
}

OutlineId Outline::NextSibling(OutlineId item) const {
    const int row = Row(item);
    if (row < 0) return kNoItem;
    const std::vector<OutlineId>& siblings = Children(Parent(item));
    // The last sibling gives kNoItem.
    return size_t(row) + 1 < siblings.size() ? siblings[size_t(row) + 1] : kNoItem;
}

OutlineId Outline::PrevSibling(OutlineId item) const {
    const int row = Row(item);
    // Row 0 (the first sibling) and -1 (no item) both give kNoItem.
    return row > 0 ? Children(Parent(item))[size_t(row) - 1] : kNoItem;
}

// Pre-order: each item comes before its children, so AllItems lists items top to bottom as they
// are displayed.
void Outline::Collect(OutlineId item, std::vector<OutlineId>& out) const {
    out.push_back(item);
    for (OutlineId c : Children(item)) Collect(c, out);
}

std::vector<OutlineId> Outline::AllItems() const {
    std::vector<OutlineId> out;
    for (OutlineId top : m_top) Collect(top, out);
    return out;
}

// The map is ordered by id, and ids only grow, so this is creation order, regardless of where each
// item sits in the tree.
std::vector<OutlineId> Outline::AllItemsByAge() const {
    std::vector<OutlineId> out;
    for (const auto& [id, item] : m_items) out.push_back(id);
    return out;
}

std::string Outline::Label(OutlineId item) const {
    const Item* i = Find(item);
    return i ? i->label : std::string();
}

bool Outline::SetLabel(OutlineId item, std::string_view label) {
    Item* i = Find(item);
    if (!i) return false;
    i->label = std::string(label);
    Tell([&](IOutlineObserver& o) { o.ItemRelabelled(item); });
    return true;
}

bool Outline::SetImage(OutlineId item, int image, int selectedImage) {
    Item* i = Find(item);
    if (!i) return false;
    i->image = image;
    i->selectedImage = selectedImage;
    Tell([&](IOutlineObserver& o) { o.ItemImageChanged(item); });
    return true;
}

int Outline::Image(OutlineId item) const {
    const Item* i = Find(item);
    return i ? i->image : 0;
}

int Outline::SelectedImage(OutlineId item) const {
    const Item* i = Find(item);
    return i ? i->selectedImage : 0;
}

bool Outline::SetChecked(OutlineId item, bool checked) {
    Item* i = Find(item);
    if (!i) return false;
    // An unchanged box tells no one but still answers true, because the item exists.
    if (i->checked == checked) return true;
    i->checked = checked;
    Tell([&](IOutlineObserver& o) { o.ItemChecked(item); });
    return true;
}

bool Outline::IsChecked(OutlineId item) const {
    const Item* i = Find(item);
    return i && i->checked;
}

bool Outline::Expand(OutlineId item, Expansion how) {
    Item* i = Find(item);
    if (!i) return false;
    // Toggle flips the current state; the other two values force it.
    const bool open = how == Expansion::Expand ? true : how == Expansion::Collapse ? false : !i->expanded;
    // No notification when the state is already what was asked.
    if (i->expanded == open) return true;
    i->expanded = open;
    Tell([&](IOutlineObserver& o) { o.ItemExpansionChanged(item); });
    return true;
}

bool Outline::IsExpanded(OutlineId item) const {
    const Item* i = Find(item);
    return i && i->expanded;
}

bool Outline::EnsureVisible(OutlineId item) {
    if (!Contains(item)) return false;
    std::vector<OutlineId> ancestors;
    // The loop walks up from the item until it reaches the top level.
    for (OutlineId p = Parent(item); p != kNoItem; p = Parent(p)) ancestors.push_back(p);
    // Outermost first, so a view opens each under an open parent.
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) Expand(*it, Expansion::Expand);
    Tell([&](IOutlineObserver& o) { o.ItemToBeShown(item); });
    return true;
}

// This is bookkeeping only: no observer is told.
bool Outline::SetRecordedCheck(OutlineId item, bool checked) {
    Item* i = Find(item);
    if (!i) return false;
    i->recordedCheck = checked;
    return true;
}

bool Outline::RecordedCheck(OutlineId item) const {
    const Item* i = Find(item);
    return i && i->recordedCheck;
}

bool Outline::Select(OutlineId item) {
    // kNoItem is allowed and clears the selection; any other id must exist.
    if (item != kNoItem && !Contains(item)) return false;
    // Selecting the current item again tells no one.
    if (item == m_selected) return true;
    m_selected = item;
    Tell([&](IOutlineObserver& o) { o.SelectionChanged(item); });
    return true;
}

// What an item stands for changes without notifying observers, because views do not show it.
bool Outline::SetDir(OutlineId item, std::string dir) {
    Item* i = Find(item);
    if (!i) return false;
    i->dir = std::move(dir);
    return true;
}

const std::string* Outline::Dir(OutlineId item) const {
    const Item* i = Find(item);
    // Null when the item is unknown or has no folder set.
    return i && i->dir ? &*i->dir : nullptr;
}

bool Outline::SetKind(OutlineId item, std::string kind) {
    Item* i = Find(item);
    if (!i) return false;
    i->kind = std::move(kind);
    return true;
}

const std::string* Outline::Kind(OutlineId item) const {
    const Item* i = Find(item);
    return i && i->kind ? &*i->kind : nullptr;
}

bool Outline::BindPart(OutlineId item, CPartObject* part) {
    Item* i = Find(item);
    if (!i) return false;
    i->part = part;
    return true;
}

CPartObject* Outline::BoundPart(OutlineId item) const {
    const Item* i = Find(item);
    return i ? i->part : nullptr;
}

// Scans every item, because more than one item may point at the same part.
void Outline::UnbindPart(const CPartObject* part) {
    for (auto& [id, item] : m_items)
        if (item.part == part) item.part = nullptr;
}

// Label, icons, check and expansion stay as they are; only dir, kind and part are reset.
void Outline::UnbindAll() {
    for (auto& [id, item] : m_items) {
        item.dir.reset();
        item.kind.reset();
        item.part = nullptr;
    }
}

// Map order, so items come in creation order, as the header promises.
std::vector<OutlineId> Outline::ItemsWithDir() const {
    std::vector<OutlineId> out;
    for (const auto& [id, item] : m_items)
        if (item.dir) out.push_back(id);
    return out;
}

std::vector<std::pair<OutlineId, CPartObject*>> Outline::ItemsWithPart() const {
    std::vector<std::pair<OutlineId, CPartObject*>> out;
    for (const auto& [id, item] : m_items)
        if (item.part) out.emplace_back(id, item.part);
    return out;
}

}  // namespace corvina::scene
