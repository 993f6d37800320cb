#pragma once
// What the 3D view reads of the document's selection, and how it tells the windows the
// scene changed. Kept in one place so that the view's other files never reach the parts
// tree themselves.
#include "platform/rm/frame.h"
#include "scene/main_doc.h"
#include "scene/part_object.h"

namespace corvina::view3d {

// The published document, or null before there is one.
scene::CMainDoc* Doc();
// Queued for the main view, which then redraws and marks what changed.
void PostSceneChanged();
// Queued for the main view: select nothing, so drags move the camera's look at the scene.
void PostSelectNothing();
// Whether the outline has a selection at all.
bool IsItemSelected();
// The body part of the selected item, the one a joint drag or a pose command acts on.
scene::CPartObject* SelectedJointPart();
// Ticks the selected item: the part a joint drag acts on is shown.
void CheckSelectedItem();
// Whether the selected item hangs in an added-part group.
bool IsAddedPartSelected();
// The option frame is worth an undo step only while added parts hang on it.
bool IsWorthUndoing(const rm::Frame& frame);

}  // namespace corvina::view3d
