#pragma once
// Joint mode's commands from the view's context menu, each one undo step: the selected body
// part, or every one, back at its starting placement; the selected limb copied mirrored
// onto the other side, its models too where both sides' collections pair up.
#include <string>

#include "scene/pose_library.h"
#include "view3d/edit_history.h"

namespace corvina::view3d {

void ResetSelectedPose(EditHistory& history);
void ResetAllPoses(EditHistory& history);
void MirrorSelectedPose(EditHistory& history);
// A kept pose put on the scene's character as one step; what found no match is named in one
// message. The result says what was done.
scene::PoseApplied ApplyKeptPose(EditHistory& history, const scene::PoseFile& pose, const std::string& poseName,
                                 bool mirrored);

}  // namespace corvina::view3d
