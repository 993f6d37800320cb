#pragma once
// Joint mode's commands from the view's context menu, each one undo step: the selected body
// part, or every one, back at its starting placement; the selected limb copied mirrored
// onto the other side, its models too where both sides' collections pair up.
#include "view3d/edit_history.h"

namespace corvina::view3d {

void ResetSelectedPose(EditHistory& history);
void ResetAllPoses(EditHistory& history);
void MirrorSelectedPose(EditHistory& history);

}  // namespace corvina::view3d
