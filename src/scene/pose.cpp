/*
 * Relates a character's body parts through the document's outline. JointPartForItem narrows items
 * to turnable parts, ItemOfPart maps a part back, and BodyParts lists them in document order.
 * OppositePart pairs sides by swapping 左/右 in the item label, or else a leading L/R in the link
 * name. MirrorPairs, MirroredModelPath and MirrorTurn build on it to copy one limb onto the other
 * side. ResetPose and MirrorTurn change only a model frame's placement on the frame it hangs on.
 */
#include "scene/pose.h"

#include <algorithm>
#include <set>

#include "platform/text/sjis.h"
#include "scene/collection.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "scene/names.h"

namespace corvina::scene {

namespace {

bool IsAddedGroup(const CMainDoc& doc, OutlineId item) {
    const std::string* kind = doc.GetItemKind(item);
    return kind && kind->find("ADD") != std::string::npos;
}


// LUARM gives RUARM and RFOOT gives LFOOT; "" for a name that starts with neither.
std::string SwapSidesInLinkName(const std::string& name) {
    // A one-character name also gives "", so a bare L or R never swaps.
    if (name.size() < 2) return {};
    std::string swapped = name;
    switch (name[0]) {
        case 'L': swapped[0] = 'R'; break;
        case 'l': swapped[0] = 'r'; break;
        case 'R': swapped[0] = 'L'; break;
        case 'r': swapped[0] = 'l'; break;
        default: return {};
    }
    return swapped;
}

}  // namespace

// Converts to UTF-8, where a match on the multi-byte forms can only fall on whole characters. It
// swaps in one left-to-right pass, so a 右 just written is never swapped back, then converts back
// to Shift-JIS.
std::string SwapSidesInLabel(const std::string& sjisLabel) {
    static const std::string left = "左", right = "右";
    std::string utf8 = text::SjisToUtf8(sjisLabel);
    if (utf8.find(left) == std::string::npos && utf8.find(right) == std::string::npos) return {};
    std::string swapped;
    for (size_t i = 0; i < utf8.size();) {
        if (utf8.compare(i, left.size(), left) == 0) {
            swapped += right;
            i += left.size();
        } else if (utf8.compare(i, right.size(), right) == 0) {
            swapped += left;
            i += right.size();
        } else {
            swapped += utf8[i++];
        }
    }
    return text::Utf8ToSjis(swapped);
}

CPartObject* JointPartForItem(const CMainDoc& doc, OutlineId item) {
    // Rejected in turn: no item, the character item itself, items IsCharacterItem turns down, and
    // groups of added parts.
    if (item == kNoItem || item == doc.GetOutline().CharacterItem() || !doc.IsCharacterItem(item) || IsAddedGroup(doc, item))
        return nullptr;
    CPartObject* part = doc.FindPartForItem(item);
    return part && part->GetModel() && part->GetModel()->GetParent() ? part : nullptr;
}

OutlineId ItemOfPart(const CMainDoc& doc, const CPartObject* part) {
    if (!part) return kNoItem;
    for (const auto& [item, p] : doc.GetOutline().ItemsWithPart())
        if (p == part) return item;
    for (OutlineId item : doc.GetOutline().ItemsWithDir())
        if (doc.FindPartForItem(item) == part) return item;
    return kNoItem;
}

std::vector<CPartObject*> BodyParts(const CMainDoc& doc) {
    std::set<const CPartObject*> body;
    for (OutlineId item : doc.GetOutline().ItemsWithDir())
        if (CPartObject* part = JointPartForItem(doc, item)) body.insert(part);
    // The document lists parts in the order they were loaded, which puts parents first.
    std::vector<CPartObject*> out;
    for (CPartObject* part : doc.m_allParts)
        if (body.count(part) && std::find(out.begin(), out.end(), part) == out.end()) out.push_back(part);
    return out;
}

bool ResetPose(CPartObject& part) {
    rm::Frame* model = part.GetModel();
    rm::Frame* hanging = model ? model->GetParent() : nullptr;
    if (!hanging) return false;
    PlaceAtOrigin(model, hanging);
    return true;
}

CPartObject* OppositePart(const CMainDoc& doc, const CPartObject& part) {
    const Outline& outline = doc.GetOutline();
    // The label route is taken only when the part has an item. Once the label names a side, the
    // link-name route is not tried, even when no counterpart turns up.
    if (const OutlineId item = ItemOfPart(doc, &part); item != kNoItem) {
        const std::string swapped = SwapSidesInLabel(outline.Label(item));
        if (!swapped.empty()) {
            // Among the character's own items: an added part may carry any text.
            for (OutlineId other : outline.ItemsWithDir())
                if (other != item && outline.Label(other) == swapped)
                    if (CPartObject* found = doc.FindPartForItem(other); found && found != &part) return found;
            return nullptr;
        }
    }
    const std::string swapped = SwapSidesInLinkName(part.m_strLinkName);
    if (swapped.empty()) return nullptr;
    // Link names compare without case, so LArm finds a part linked as rarm. Parts without a model
    // are skipped.
    for (CPartObject* other : doc.m_allParts)
        if (other != &part && other->GetModel() && EqualsNoCase(other->m_strLinkName, swapped)) return other;
    return nullptr;
}

std::vector<MirrorPair> MirrorPairs(const CMainDoc& doc, CPartObject& limb) {
    std::vector<MirrorPair> pairs;
    if (!OppositePart(doc, limb)) return pairs;
    std::vector<CPartObject*> subtree;
    limb.CollectSubtree(subtree);
    for (CPartObject* source : subtree) {
        CPartObject* target = OppositePart(doc, *source);
        // A part in the middle of the figure, or one whose counterpart is itself being copied.
        if (!target || !source->GetModel() || !target->GetModel() ||
            std::find(subtree.begin(), subtree.end(), target) != subtree.end())
            continue;
        pairs.push_back({source, target});
    }
    return pairs;
}

std::string MirroredModelPath(const CMainDoc& doc, const CPartObject& source, const CPartObject& target) {
    const std::optional<CollectionListing> from = LoadCollectionForItem(doc, ItemOfPart(doc, &source));
    const std::optional<CollectionListing> to = LoadCollectionForItem(doc, ItemOfPart(doc, &target));
    if (!from || !to || from->entries.size() != to->entries.size()) return {};
    for (size_t i = 0; i < from->entries.size(); ++i) {
        // The first entry matching the source's current path decides. For example, a source at
        // entry 3 gives the target's entry 3, or "" when the target already wears it.
        if (!EqualsNoCase(from->entries[i].model, source.m_strPath)) continue;
        const std::string& path = to->entries[i].model;
        return EqualsNoCase(path, target.m_strPath) ? std::string() : path;
    }
    return {};
}

void MirrorTurn(const CPartObject& source, CPartObject& target, const rm::Frame* character) {
    rm::Frame* from = source.GetModel();
    rm::Frame* to = target.GetModel();
    if (!from || !to || !to->GetParent()) return;
    const rm::Orientation o = from->GetOrientation(character);
    // Negating x of both vectors reflects across x = 0. For example, dir (0.3, 0, 0.95) becomes
    // (-0.3, 0, 0.95).
    to->SetOrientation(character, {-o.dir.x, o.dir.y, o.dir.z}, {-o.up.x, o.up.y, o.up.z});
}

}  // namespace corvina::scene
