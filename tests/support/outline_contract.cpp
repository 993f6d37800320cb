/*
 * Twelve named cases state what any Outline must do, each a plain function over one outline, so
 * the same rows run with or without a view attached. RunOutlineContract walks the static table
 * from OutlineContractCases, gives every case a new empty Outline, and lets the caller's attach
 * function hook onto it first. Items are named by OutlineId values. ChildTexts compares whole
 * sibling lists at once, and Recorder turns observer callbacks into text so that their order can
 * be checked as one list.
 */
#include "support/outline_contract.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace corvina::scene::testing {
namespace {

// Labels of the direct children of parent, in sibling order; an id of 0 ends the walk, so a
// childless item gives an empty list.
std::vector<std::string> ChildTexts(const Outline& t, OutlineId parent) {
    std::vector<std::string> out;
    for (OutlineId i = t.FirstChild(parent); i != 0; i = t.NextSibling(i)) out.push_back(t.Label(i));
    return out;
}

// The four inserts use the default place, the last place, the first place and after a, giving the
// sibling order first, a, b, c, so Row(b) is 2 counted from zero. AllItems follows that tree
// order, while AllItemsByAge keeps the insertion order: a, c, first, b.
void InsertsInOrderAndPlaces(Outline& t) {
    const OutlineId a = t.Insert("a", 1, 2, kNoItem);
    const OutlineId c = t.Insert("c", 0, 0, kNoItem, kInsertLast);
    const OutlineId first = t.Insert("first", 0, 0, kNoItem, kInsertFirst);
    const OutlineId b = t.Insert("b", 0, 0, kNoItem, a);
    ASSERT_TRUE(a && b && c && first);
    EXPECT_EQ(ChildTexts(t, kNoItem), (std::vector<std::string>{"first", "a", "b", "c"}));
    EXPECT_EQ(t.FirstChild(kNoItem), first);
    EXPECT_EQ(t.PrevSibling(b), a);
    EXPECT_EQ(t.NextSibling(c), 0u);
    EXPECT_EQ(t.PrevSibling(first), 0u);
    EXPECT_EQ(t.Parent(a), kNoItem);
    EXPECT_EQ(t.Image(a), 1);
    EXPECT_EQ(t.SelectedImage(a), 2);
    EXPECT_EQ(t.Row(b), 2);
    EXPECT_EQ(t.AllItems(), (std::vector<OutlineId>{first, a, b, c}));
    EXPECT_EQ(t.AllItemsByAge(), (std::vector<OutlineId>{a, c, first, b}));
}

// Both bad inserts must return the no-item id and leave the top level with only a; child sits
// under a, so it cannot be a place among the top-level items.
void RefusesBadParentOrPlace(Outline& t) {
    const OutlineId a = t.Insert("a", 0, 0, kNoItem);
    const OutlineId child = t.Insert("child", 0, 0, a);
    // A parent that is no item, and an `after` that is not a child of the parent.
    EXPECT_EQ(t.Insert("x", 0, 0, 0xDEAD), kNoItem);
    EXPECT_EQ(t.Insert("x", 0, 0, kNoItem, child), 0u);
    EXPECT_EQ(ChildTexts(t, kNoItem), (std::vector<std::string>{"a"}));
}

// Every property of a fresh item reads as unset, and inserting it must not select it.
void NewItemsStartClear(Outline& t) {
    const OutlineId a = t.Insert("a", 0, 0, kNoItem);
    EXPECT_FALSE(t.IsChecked(a));
    EXPECT_FALSE(t.RecordedCheck(a));
    EXPECT_EQ(t.Dir(a), nullptr);
    EXPECT_EQ(t.Kind(a), nullptr);
    EXPECT_EQ(t.BoundPart(a), nullptr);
    EXPECT_FALSE(t.IsExpanded(a));
    EXPECT_FALSE(t.HasChildren(a));
    EXPECT_EQ(t.Selected(), 0u);
}

// The two images are checked as one number: 6 and 7 give 6 * 10 + 7 = 67.
void KeepsLabelCheckMarkAndImages(Outline& t) {
    const OutlineId a = t.Insert("a", 0, 0, kNoItem);
    EXPECT_TRUE(t.SetLabel(a, "\x8f\x88\x97\x9d\x92\x86"));  // Shift-JIS bytes come back as given
    EXPECT_EQ(t.Label(a), "\x8f\x88\x97\x9d\x92\x86");
    EXPECT_TRUE(t.SetChecked(a, true));
    EXPECT_TRUE(t.IsChecked(a));
    EXPECT_TRUE(t.SetRecordedCheck(a, true));
    EXPECT_TRUE(t.RecordedCheck(a));
    EXPECT_TRUE(t.SetImage(a, 6, 7));
    EXPECT_EQ(t.Image(a) * 10 + t.SelectedImage(a), 67);
}

// Removing b also removes its child c, and because c was selected the selection drops to none; a
// second Remove of b must report false. Removing a leaves keep selected, since keep lies outside
// that subtree.
void DeleteTakesTheSubtreeAndItsSelection(Outline& t) {
    const OutlineId a = t.Insert("a", 0, 0, kNoItem);
    const OutlineId b = t.Insert("b", 0, 0, a);
    const OutlineId c = t.Insert("c", 0, 0, b);
    const OutlineId keep = t.Insert("keep", 0, 0, kNoItem);
    ASSERT_TRUE(t.Select(c));
    EXPECT_TRUE(t.Remove(b));
    EXPECT_EQ(t.Selected(), 0u);
    EXPECT_FALSE(t.HasChildren(a));
    EXPECT_EQ(t.Label(c), "");
    EXPECT_FALSE(t.Remove(b));  // already gone
    ASSERT_TRUE(t.Select(keep));
    EXPECT_TRUE(t.Remove(a));
    EXPECT_EQ(t.Selected(), keep);  // a selection outside stays
}

// After Remove, every read gives its empty value and every write returns false; the recorded mark
// and folder set beforehand must not survive.
void StaleHandlesFindNothing(Outline& t) {
    const OutlineId a = t.Insert("a", 0, 0, kNoItem);
    t.SetRecordedCheck(a, true);
    t.SetDir(a, "HEAD\\");
    t.Remove(a);
    EXPECT_EQ(t.Label(a), "");
    EXPECT_FALSE(t.RecordedCheck(a));
    EXPECT_EQ(t.Dir(a), nullptr);
    EXPECT_FALSE(t.SetDir(a, "x"));
    EXPECT_FALSE(t.BindPart(a, nullptr));
    EXPECT_FALSE(t.SetChecked(a, true));
    EXPECT_FALSE(t.IsChecked(a));
    EXPECT_FALSE(t.SetLabel(a, "x"));
    EXPECT_FALSE(t.SetImage(a, 1, 1));
    EXPECT_EQ(t.Row(a), -1);
    EXPECT_TRUE(t.Children(a).empty());
    EXPECT_EQ(t.Parent(a), 0u);
    EXPECT_EQ(t.NextSibling(a), 0u);
    EXPECT_FALSE(t.Select(a));
    EXPECT_FALSE(t.EnsureVisible(a));
    EXPECT_FALSE(t.Expand(a, Expansion::Expand));
    EXPECT_EQ(t.Insert("x", 0, 0, a), 0u);
}

// Sixty inserts over three rounds, with each even-numbered one removed at once and the rest by
// Clear; the set catches any id handed out twice.
void HandlesAreNeverReused(Outline& t) {
    std::set<OutlineId> seen;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 20; ++i) {
            const OutlineId item = t.Insert("x", 0, 0, kNoItem);
            ASSERT_NE(item, 0u);
            EXPECT_TRUE(seen.insert(item).second) << "handle " << item << " came back";
            if (i % 2 == 0) t.Remove(item);
        }
        t.Clear();
        EXPECT_EQ(t.FirstChild(kNoItem), 0u);
    }
    // An id from before Clear finds none of the new items.
    const OutlineId old = *seen.begin();
    // old is the smallest id seen, since std::set keeps its values ordered; the item inserted now
    // must not answer to it.
    t.Insert("new", 0, 0, kNoItem);
    EXPECT_EQ(t.Label(old), "");
}

// Toggle closes an open item, Collapse on a closed one still succeeds, and EnsureVisible on c must
// open both a and b.
void ExpandAndEnsureVisible(Outline& t) {
    const OutlineId a = t.Insert("a", 0, 0, kNoItem);
    const OutlineId b = t.Insert("b", 0, 0, a);
    const OutlineId c = t.Insert("c", 0, 0, b);
    EXPECT_TRUE(t.Expand(a, Expansion::Expand));
    EXPECT_TRUE(t.IsExpanded(a));
    EXPECT_TRUE(t.Expand(a, Expansion::Toggle));
    EXPECT_FALSE(t.IsExpanded(a));
    EXPECT_TRUE(t.Expand(a, Expansion::Collapse));
    EXPECT_FALSE(t.IsExpanded(a));
    EXPECT_TRUE(t.EnsureVisible(c));
    EXPECT_TRUE(t.IsExpanded(a));
    EXPECT_TRUE(t.IsExpanded(b));
}

void SelectionIsOneItemOrNone(Outline& t) {
    const OutlineId a = t.Insert("a", 0, 0, kNoItem);
    const OutlineId b = t.Insert("b", 0, 0, a);
    EXPECT_TRUE(t.Select(b));
    EXPECT_EQ(t.Selected(), b);
    EXPECT_TRUE(t.Select(a));
    EXPECT_EQ(t.Selected(), a);
    EXPECT_TRUE(t.Select(0));
    EXPECT_EQ(t.Selected(), 0u);
}

void DeleteAllEmptiesEverything(Outline& t) {
    const OutlineId a = t.Insert("a", 0, 0, kNoItem);
    t.Insert("b", 0, 0, a);
    t.Select(a);
    t.Clear();
    EXPECT_EQ(t.FirstChild(kNoItem), 0u);
    EXPECT_EQ(t.FirstChild(kNoItem), 0u);
    EXPECT_EQ(t.Selected(), 0u);
}

// UnbindPart(part) clears whichever item holds that pointer. UnbindAll clears every folder, kind
// and part, while the items and their check marks stay.
void BindingsGoWithTheirItemOrWithTheParts(Outline& t) {
    CPartObject* const part = reinterpret_cast<CPartObject*>(uintptr_t(0x1000));  // never dereferenced
    const OutlineId head = t.Insert("head", 0, 0, kNoItem);
    const OutlineId hat = t.Insert("hat", 0, 0, head);
    const OutlineId bag = t.Insert("bag", 0, 0, kNoItem);
    ASSERT_TRUE(t.SetDir(head, "HEAD\\") && t.SetKind(head, "ADD") && t.BindPart(hat, part) && t.SetDir(bag, "BAG\\"));
    EXPECT_EQ(*t.Dir(head), "HEAD\\");
    EXPECT_EQ(*t.Kind(head), "ADD");
    EXPECT_EQ(t.BoundPart(hat), part);
    EXPECT_EQ(t.ItemsWithDir(), (std::vector<OutlineId>{head, bag}));
    EXPECT_EQ(t.ItemsWithPart(), (std::vector<std::pair<OutlineId, CPartObject*>>{{hat, part}}));
    t.UnbindPart(part);
    EXPECT_EQ(t.BoundPart(hat), nullptr);
    t.BindPart(hat, part);
    // The parts go, the items stay, bound to nothing.
    t.SetChecked(hat, true);
    t.UnbindAll();
    EXPECT_EQ(t.AllItems(), (std::vector<OutlineId>{head, hat, bag}));
    EXPECT_TRUE(t.IsChecked(hat));
    EXPECT_EQ(t.Dir(head), nullptr);
    EXPECT_EQ(t.Kind(head), nullptr);
    EXPECT_TRUE(t.ItemsWithPart().empty());
    EXPECT_TRUE(t.ItemsWithDir().empty());
}

// What an observer hears, as text, in order.
class Recorder final : public IOutlineObserver {
public:
    // The outline is held by reference and read during each callback, so the recorder has to be
    // removed as an observer before the outline goes.
    explicit Recorder(const Outline& outline) : m_outline(outline) {}
    std::vector<std::string> heard;

private:
    void Say(const std::string& what) { heard.push_back(what); }
    std::string Label(OutlineId item) const { return m_outline.Label(item); }
    // This runs before the item exists, so the child count is the parent's count before the
    // insert. The top-level parent's label prints as empty, which gives the double space in the
    // expected lines.
    void ItemAboutToBeAdded(OutlineId parent, int row) override {
        Say("adding under " + Label(parent) + " at " + std::to_string(row) + " of " +
            std::to_string(m_outline.Children(parent).size()));
    }
    void ItemAdded(OutlineId item) override { Say("added " + Label(item)); }
    void ItemAboutToBeRemoved(OutlineId item) override { Say("removing " + Label(item)); }
    // This runs after the removal, so Count gives the number of items still in the outline.
    void ItemRemoved(OutlineId parent, int row) override {
        Say("removed under " + Label(parent) + " at " + std::to_string(row) + ", " +
            std::to_string(m_outline.Count()) + " left");
    }
    void AboutToClear() override { Say("clearing " + std::to_string(m_outline.Count())); }
    void Cleared() override { Say("cleared " + std::to_string(m_outline.Count())); }
    void ItemRelabelled(OutlineId item) override { Say("relabelled " + Label(item)); }
    void ItemChecked(OutlineId item) override { Say((m_outline.IsChecked(item) ? "checked " : "unchecked ") + Label(item)); }
    void ItemImageChanged(OutlineId item) override { Say("image " + std::to_string(m_outline.Image(item))); }
    void ItemExpansionChanged(OutlineId item) override {
        Say((m_outline.IsExpanded(item) ? "opened " : "closed ") + Label(item));
    }
    void SelectionChanged(OutlineId selected) override { Say("selected " + Label(selected)); }
    void ItemToBeShown(OutlineId item) override { Say("show " + Label(item)); }

    const Outline& m_outline;
};

// The expected list fixes the order. The repeated SetChecked and Select are silent.
// EnsureVisible(b) reports opening a before showing b. Removing a while b is selected reports the
// removal first, then a selection of none. Clear reports 1 item before and 0 after. Nothing is
// heard after RemoveObserver.
void ObserversHearEveryChangeBeforeAndAfter(Outline& t) {
    Recorder r(t);
    t.AddObserver(&r);
    const OutlineId a = t.Insert("a", 0, 0, kNoItem);
    const OutlineId b = t.Insert("b", 0, 0, a);
    t.SetLabel(b, "B");
    t.SetChecked(b, true);
    t.SetChecked(b, true);  // no change, nothing heard
    t.SetImage(b, 10, 10);
    t.Select(b);
    t.Select(b);  // no change
    t.EnsureVisible(b);
    t.Expand(a, Expansion::Collapse);
    t.Remove(a);
    t.Insert("c", 0, 0, kNoItem);
    t.Clear();
    t.RemoveObserver(&r);
    t.Insert("unheard", 0, 0, kNoItem);
    EXPECT_EQ(r.heard, (std::vector<std::string>{
                           "adding under  at 0 of 0", "added a", "adding under a at 0 of 0", "added b",
                           "relabelled B", "checked B", "image 10", "selected B", "opened a", "show B", "closed a",
                           "removing a", "removed under  at 0, 0 left", "selected ", "adding under  at 0 of 0",
                           "added c", "clearing 1", "cleared 0"}));
}

}  // namespace

// The table is built on the first call and returned by reference; each row pairs its trace text
// with its case function.
const std::vector<OutlineContractCase>& OutlineContractCases() {
    static const std::vector<OutlineContractCase> cases = {
        {"inserts in order, first, last and after a sibling", InsertsInOrderAndPlaces},
        {"refuses a parent or place that is no item", RefusesBadParentOrPlace},
        {"new items start unchecked, unmarked, closed, unbound, unselected", NewItemsStartClear},
        {"keeps label bytes, check, recorded mark and images", KeepsLabelCheckMarkAndImages},
        {"remove takes the subtree and a selection inside it", DeleteTakesTheSubtreeAndItsSelection},
        {"a stale id finds nothing and changes nothing", StaleHandlesFindNothing},
        {"ids are never reused, not even after Clear", HandlesAreNeverReused},
        {"expand, collapse, toggle; ensure-visible opens the ancestors", ExpandAndEnsureVisible},
        {"selection is one item or none", SelectionIsOneItemOrNone},
        {"Clear empties outline and selection", DeleteAllEmptiesEverything},
        {"folders, kinds and parts go with their item, or all with the parts", BindingsGoWithTheirItemOrWithTheParts},
        {"observers hear every change, additions and removals before and after", ObserversHearEveryChangeBeforeAndAfter},
    };
    return cases;
}

// attached is declared after outline, so it is destroyed first at the end of each pass, and
// whatever it holds never outlives the outline. With no attach function, the cases run against the
// bare outline.
void RunOutlineContract(const AttachFn& attach) {
    for (const OutlineContractCase& c : OutlineContractCases()) {
        SCOPED_TRACE(c.name);
        Outline outline;
        std::shared_ptr<void> attached = attach ? attach(outline) : nullptr;
        c.run(outline);
    }
}

}  // namespace corvina::scene::testing
