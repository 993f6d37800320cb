#pragma once
#include <string_view>

#include "platform/rm/frame.h"

namespace corvina::scene {

// The program's one search for a frame by name: depth first, a frame before its children,
// the first hit wins. Names compare in NormalizeFrameName form, so FRM-ARM_L@0012,
// X3DS_FRM-arm_l and ARM_L all answer to arm_l@0001. Null when nothing matches.
Ref<rm::Frame> FindFrameByName(std::string_view name, rm::Frame* frame);

// Frames without children below and including `frame`, depth first.
void CollectLeafFrames(rm::Frame* frame, std::vector<Ref<rm::Frame>>& out);

}  // namespace corvina::scene
