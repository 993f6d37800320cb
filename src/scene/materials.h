#pragma once
// A part's materials: which a part lists, and a change reaching every colour object of the
// same general name in the scene.
#include <cstddef>
#include <vector>

#include "scene/outline.h"
#include "scene/color_object.h"

namespace corvina::scene {

class CMainDoc;
class CPartObject;

// The part whose materials show for an outline item: none when the document has no part
// for it or when the item has child items (a group, not a single part).
CPartObject* MaterialPartForItem(const CMainDoc& doc, OutlineId item);

// One line per general name in the order of the part's colour objects: the first object
// of each name stands for the material.
std::vector<ColorObject*> ListMaterials(const CPartObject& part);

// Copies the changed object's colours and power into every colour object of the same
// general name (exact bytes, case counts) in every part of the document, applies each of
// them, and tells the main view (later) that the scene changed. Returns how many were applied.
size_t PropagateMaterial(CMainDoc& doc, ColorObject& changed);

}  // namespace corvina::scene
