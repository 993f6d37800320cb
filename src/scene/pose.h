#pragma once
// Posing a character at its joints: which part a joint drag turns, putting a part back where
// it was first hung, and finding and mirroring the other side's limb. A joint is the origin
// of a part's model frame, where it hangs on its parent's link frame; turning the model frame
// there carries every part hanging below it along.
#include <string>
#include <vector>

#include "scene/outline.h"
#include "scene/part_object.h"

namespace corvina::scene {

class CMainDoc;

// The body part whose joint a drag turns for an outline item: the part of an item directly
// below the character item, other than the character item itself and the groups of added
// parts (accessories). Null for every other item and for a part without a model.
CPartObject* JointPartForItem(const CMainDoc& doc, OutlineId item);

// The outline item that stands for a part (kNoItem when none does).
OutlineId ItemOfPart(const CMainDoc& doc, const CPartObject* part);

// Every body part of the character, parents before children.
std::vector<CPartObject*> BodyParts(const CMainDoc& doc);

// The part's model frame at its starting placement on the frame it hangs on: position
// (0, 0, 0), direction (0, 0, 1), up (0, 1, 0). False for a model that hangs nowhere.
bool ResetPose(CPartObject& part);

// The label with 左 and 右 swapped throughout; "" when it names neither side.
std::string SwapSidesInLabel(const std::string& sjisLabel);

// The part on the other side of the figure: the item labelled with 左 and 右 swapped, or,
// where the label names neither, the part whose link name has its leading L and R swapped.
// Null when there is none.
CPartObject* OppositePart(const CMainDoc& doc, const CPartObject& part);

// One part of a mirrored limb and its counterpart.
struct MirrorPair {
    CPartObject* source;
    CPartObject* target;
};
// The selected limb and every part below it that has a counterpart, parents before children.
// Empty when the limb itself has none.
std::vector<MirrorPair> MirrorPairs(const CMainDoc& doc, CPartObject& limb);

// The model the target gets so that it matches the source: where both collections hold the
// same number of entries, the target's entry at the position of the source's current model.
// "" when the target keeps its model (no pair of collections, or it has that entry already).
std::string MirroredModelPath(const CMainDoc& doc, const CPartObject& source, const CPartObject& target);

// Turns the target as the source is turned, reflected across the character's own left-right
// plane (x = 0 of `character`): its direction and up relative to the character root are the
// source's with x negated. The target's position on its hanging frame stays.
void MirrorTurn(const CPartObject& source, CPartObject& target, const rm::Frame* character);

}  // namespace corvina::scene
