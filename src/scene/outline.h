#pragma once
// The document's outline: the items of the parts tree as the scene knows them. Each item
// has a stable id, its label (Shift-JIS bytes), its icons, its box and whether it is open,
// and what it stands for: the collection folder of a tree-file line, the kind that line
// names, a part of the scene. One item at most is selected. Windows show the outline and
// hear of every change through observers; core reads and changes it here, never in a
// widget.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::scene {

class CPartObject;

// 0 is no item, and the parent of the top-level items. An id is never reused in the life
// of the outline, not even after Clear, so an id kept from a removed item can never find
// a newer one; a call with such an id does nothing and answers false / 0 / "".
using OutlineId = uint32_t;
inline constexpr OutlineId kNoItem = 0;
inline constexpr OutlineId kInsertFirst = ~OutlineId(0);  // before every sibling
inline constexpr OutlineId kInsertLast = ~OutlineId(1);   // after every sibling

enum class Expansion { Expand, Collapse, Toggle };

// Hears every change of an outline, each as it happens. Additions, removals and a clear
// come in two steps so a view can prepare before the items change and read them after.
class IOutlineObserver {
public:
    virtual ~IOutlineObserver() = default;
    virtual void ItemAboutToBeAdded(OutlineId /*parent*/, int /*row*/) {}
    virtual void ItemAdded(OutlineId /*item*/) {}
    // The item goes with its whole subtree.
    virtual void ItemAboutToBeRemoved(OutlineId /*item*/) {}
    virtual void ItemRemoved(OutlineId /*parent*/, int /*row*/) {}
    virtual void AboutToClear() {}
    virtual void Cleared() {}
    virtual void ItemRelabelled(OutlineId /*item*/) {}
    virtual void ItemChecked(OutlineId /*item*/) {}
    virtual void ItemImageChanged(OutlineId /*item*/) {}
    virtual void ItemExpansionChanged(OutlineId /*item*/) {}
    // Selected by anyone (core or a click): kNoItem when nothing is.
    virtual void SelectionChanged(OutlineId /*selected*/) {}
    // The item should be scrolled into sight (its ancestors are already open).
    virtual void ItemToBeShown(OutlineId /*item*/) {}
};

class Outline {
public:
    Outline() = default;
    Outline(const Outline&) = delete;
    Outline& operator=(const Outline&) = delete;

    // --- structure ---
    // Under parent (kNoItem for the top level), after the sibling `after` or at
    // kInsertFirst / kInsertLast; unchecked, closed, bound to nothing. kNoItem when parent
    // or after is not an item (or not a child of parent).
    OutlineId Insert(std::string_view label, int image, int selectedImage, OutlineId parent,
                     OutlineId after = kInsertLast);
    // Removes the item with its subtree; a selection inside it becomes kNoItem.
    bool Remove(OutlineId item);
    void Clear();

    bool Contains(OutlineId item) const { return m_items.count(item) != 0; }
    size_t Count() const { return m_items.size(); }
    OutlineId Parent(OutlineId item) const;  // kNoItem for a top-level item
    // kNoItem gives the top-level items.
    const std::vector<OutlineId>& Children(OutlineId item) const;
    bool HasChildren(OutlineId item) const { return !Children(item).empty(); }
    OutlineId FirstChild(OutlineId item) const;
    OutlineId NextSibling(OutlineId item) const;
    OutlineId PrevSibling(OutlineId item) const;
    // Position among its siblings, -1 for no item.
    int Row(OutlineId item) const;
    // Every item, depth first in display order; and in the order they were made.
    std::vector<OutlineId> AllItems() const;
    std::vector<OutlineId> AllItemsByAge() const;

    // --- what is shown ---
    std::string Label(OutlineId item) const;
    bool SetLabel(OutlineId item, std::string_view label);
    bool SetImage(OutlineId item, int image, int selectedImage);
    int Image(OutlineId item) const;
    int SelectedImage(OutlineId item) const;
    bool SetChecked(OutlineId item, bool checked);
    bool IsChecked(OutlineId item) const;
    bool Expand(OutlineId item, Expansion how);
    bool IsExpanded(OutlineId item) const;
    // Opens every ancestor and asks the views to bring the item into sight.
    bool EnsureVisible(OutlineId item);

    // The box as the check-mark rules last recorded it, to find the one a click changed.
    bool SetRecordedCheck(OutlineId item, bool checked);
    bool RecordedCheck(OutlineId item) const;

    // --- the selection ---
    // kNoItem clears it. False for an id that is not an item.
    bool Select(OutlineId item);
    OutlineId Selected() const { return m_selected; }

    // --- what items stand for ---
    // The collection folder of a tree-file line ("HEAD\"), and the kind the line names.
    bool SetDir(OutlineId item, std::string dir);
    const std::string* Dir(OutlineId item) const;
    bool SetKind(OutlineId item, std::string kind);
    const std::string* Kind(OutlineId item) const;
    // An item made for one part (an added part): the part itself.
    bool BindPart(OutlineId item, CPartObject* part);
    CPartObject* BoundPart(OutlineId item) const;
    // The part goes: no item stands for it any more.
    void UnbindPart(const CPartObject* part);
    // The parts go, the items stay, bound to nothing.
    void UnbindAll();
    // Items with a folder, and items bound to a part, in the order they were made.
    std::vector<OutlineId> ItemsWithDir() const;
    std::vector<std::pair<OutlineId, CPartObject*>> ItemsWithPart() const;

    // The items the document names: the character's, and the group of the options.
    OutlineId CharacterItem() const { return m_character; }
    void SetCharacterItem(OutlineId item) { m_character = item; }
    OutlineId OptionItem() const { return m_option; }
    void SetOptionItem(OutlineId item) { m_option = item; }

    void AddObserver(IOutlineObserver* observer);
    void RemoveObserver(IOutlineObserver* observer);

private:
    struct Item {
        std::string label;
        int image = 0, selectedImage = 0;
        bool checked = false, expanded = false, recordedCheck = false;
        OutlineId parent = kNoItem;
        std::vector<OutlineId> children;
        std::optional<std::string> dir, kind;
        CPartObject* part = nullptr;
    };
    const Item* Find(OutlineId item) const;
    Item* Find(OutlineId item);
    std::vector<OutlineId>* ChildList(OutlineId parent);
    void Collect(OutlineId item, std::vector<OutlineId>& out) const;
    template <typename Call>
    void Tell(Call call);

    // Ordered by id, which is the order the items were made.
    std::map<OutlineId, Item> m_items;
    std::vector<OutlineId> m_top;
    OutlineId m_next = 1;
    OutlineId m_selected = kNoItem;
    OutlineId m_character = kNoItem;
    OutlineId m_option = kNoItem;
    std::vector<IOutlineObserver*> m_observers;
};

}  // namespace corvina::scene
