/*
 * Finds frames in a tree depth first, checking each frame before its children, by comparing
 * normalized names, and gathers childless frames in the same order.
 */
#include "scene/frame_search.h"

#include <string>

#include "scene/names.h"

namespace corvina::scene {

namespace {

rm::Frame* FindNormalized(const std::string& wanted, rm::Frame* frame) {
    if (NormalizeFrameName(frame->GetName()) == wanted) return frame;
    for (const Ref<rm::Frame>& child : frame->GetChildren())
        if (rm::Frame* hit = FindNormalized(wanted, child.Get())) return hit;
    return nullptr;
}

}  // namespace

Ref<rm::Frame> FindFrameByName(std::string_view name, rm::Frame* frame) {
    if (!frame) return nullptr;
    // The wanted name is normalized once here rather than at every frame, and a null root gives
    // null.
    return Ref<rm::Frame>(FindNormalized(NormalizeFrameName(name), frame));
}

void CollectLeafFrames(rm::Frame* frame, std::vector<Ref<rm::Frame>>& out) {
    if (frame->GetChildren().empty()) out.emplace_back(frame);
    for (const Ref<rm::Frame>& child : frame->GetChildren()) CollectLeafFrames(child.Get(), out);
}

}  // namespace corvina::scene
