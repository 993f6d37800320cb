/*
 * Finds a figure's centre by boxing its mesh vertices in world space, and turns the camera's
 * distance to that centre into an orthographic half extent. FigureCentre walks the frame tree with
 * an explicit stack; ParallelHalfExtent takes that centre and the camera's front plane.
 */
#include "view3d/parallel_lens.h"

#include <optional>
#include <vector>

#include "platform/rm/mesh_builder.h"
#include "scene/lenses.h"

namespace corvina::view3d {

rm::Vector FigureCentre(const rm::Frame& figure) {
    std::optional<rm::Box> box;
    std::vector<const rm::Frame*> stack{&figure};
    while (!stack.empty()) {
        const rm::Frame* frame = stack.back();
        stack.pop_back();
        const rm::Matrix world = frame->GetWorldMatrix();
        for (const Ref<rm::Visual>& visual : frame->GetVisuals()) {
            const auto* mesh = dynamic_cast<const rm::MeshBuilder*>(visual.Get());
            // Visuals that are not MeshBuilder meshes add nothing to the box.
            if (!mesh) continue;
            for (const rm::Vector& p : mesh->Vertices()) {
                const rm::Vector w = rm::TransformPoint(p, world);
                // The first vertex seeds the box; each later vertex grows it.
                box = box ? rm::Union(*box, rm::Box{w, w}) : rm::Box{w, w};
            }
        }
        for (const Ref<rm::Frame>& child : frame->GetChildren()) stack.push_back(child.Get());
    }
    return box ? (box->min + box->max) * 0.5f : rm::Vector{};
}

float ParallelHalfExtent(const rm::Frame& camera, const rm::Vector& centre, float front) {
    const std::optional<rm::Matrix> toCamera = rm::Inverse(camera.GetWorldMatrix());
    // The depth along the camera's z axis; a camera that cannot be inverted gives 0, which then
    // falls back to 2 × front.
    float distance = toCamera ? rm::TransformPoint(centre, *toCamera).z : 0.0f;
    if (!(distance > front)) distance = 2 * front;
    constexpr float kFiftyMillimetreField = scene::kLenses[1].field;
    // By similar triangles the field at the front plane grows with distance / front: with field f,
    // front 1 and distance 10, the result is 10f.
    return kFiftyMillimetreField * distance / front;
}

}  // namespace corvina::view3d
