/*
 * Walks a retained-mode frame tree depth first and flattens it into one plain scene, with every
 * mesh's positions and normals in world coordinates. Walk keeps the scene being built, the notes
 * and three flags, so the first directional light, the first other non-ambient light and the first
 * face material met are kept. Later directional lights are dropped without a count, and later
 * lamps are counted in the notes. ExportScene sets the camera's clip planes and lens, starts the
 * walk at the root and hands the notes back if asked.
 */
#include "scene_export.h"

#include <cmath>
#include <map>
#include <utility>

#include "platform/rm/light.h"
#include "platform/rm/material.h"
#include "platform/rm/mesh_builder.h"

namespace corvina::bench {

namespace {

scenes::Vec3 V(rm::Vector v) { return {v.x, v.y, v.z}; }

struct Walk {
    scenes::Scene scene;
    ExportNotes notes;
    bool haveSun = false, haveLamp = false, haveMaterial = false;

    // Ambient lights add up, so two ambients of 0.2 and 0.3 red give 0.5. The sun's travel is the
    // frame's local +z turned into world space. Any other light type is taken as the one lamp at
    // the frame's origin, with its three attenuation terms.
    void Light(const rm::Light& light, const rm::Matrix& world) {
        const rm::Color c = light.GetColorRGB();
        const float rgb[3] = {c.r, c.g, c.b};
        switch (light.GetType()) {
        case rm::LightType::Ambient:
            for (int k = 0; k < 3; ++k) scene.ambient[k] += rgb[k];
            break;
        case rm::LightType::Directional:
            if (!haveSun) {
                const rm::Vector travel = rm::TransformDirection({0, 0, 1}, world);
                scene.dirTravel[0] = travel.x, scene.dirTravel[1] = travel.y, scene.dirTravel[2] = travel.z;
                for (int k = 0; k < 3; ++k) scene.dirColor[k] = rgb[k];
                haveSun = true;
            }
            break;
        default:
            // Only the first lamp is exported, and each one after it is counted.
            if (haveLamp) {
                ++notes.pointLightsLeftOut;
                break;
            }
            const rm::Vector at = rm::TransformPoint({0, 0, 0}, world);
            scene.pointPos[0] = at.x, scene.pointPos[1] = at.y, scene.pointPos[2] = at.z;
            for (int k = 0; k < 3; ++k) scene.pointColor[k] = rgb[k];
            scene.pointAtt[0] = light.GetConstantAttenuation();
            scene.pointAtt[1] = light.GetLinearAttenuation();
            scene.pointAtt[2] = light.GetQuadraticAttenuation();
            haveLamp = true;
        }
    }

    // The colour map is local to this call, so the same face colour in two meshes makes two parts,
    // both named after their own mesh.
    void Mesh(const rm::MeshBuilder& mesh, const rm::Matrix& world) {
        // One part per face colour; each (vertex, normal) pair of a corner becomes one vertex.
        std::map<uint32_t, std::pair<size_t, std::map<std::pair<uint32_t, uint32_t>, uint32_t>>> parts;
        const auto positions = mesh.Vertices();
        const auto normals = mesh.Normals();
        for (const Ref<rm::Face>& face : mesh.Faces()) {
            if (face->GetTexture()) ++notes.texturedFaces;
            // The specular colour and power come from the first face with a material anywhere in
            // the walk, and they apply to the whole scene.
            if (!haveMaterial && face->GetMaterial()) {
                const rm::Color s = face->GetMaterial()->GetSpecular();
                scene.specular[0] = s.r, scene.specular[1] = s.g, scene.specular[2] = s.b;
                scene.power = face->GetMaterial()->GetPower();
                haveMaterial = true;
            }
            const uint32_t color = face->GetColor();
            // The map value pairs the part's index in scene.parts with that part's corner map,
            // keyed by (vertex index, normal index).
            auto [it, fresh] = parts.try_emplace(color);
            if (fresh) {
                it->second.first = scene.parts.size();
                scenes::Part part;
                part.name = mesh.GetName();
                // The colour is read as 0xRRGGBB, so 0xFF8000 gives 1, 0.502, 0. Alpha is always
                // 1.
                part.rgba[0] = ((color >> 16) & 0xFF) / 255.0f;
                part.rgba[1] = ((color >> 8) & 0xFF) / 255.0f;
                part.rgba[2] = (color & 0xFF) / 255.0f;
                part.rgba[3] = 1;
                scene.parts.push_back(std::move(part));
            }
            scenes::Part& part = scene.parts[it->second.first];
            auto& corners = it->second.second;
            const auto vi = face->GetVertexIndices();
            const auto ni = face->GetNormalIndices();
            // A face without normals is lit by its plane, which faces the way its corners
            // turn clockwise.
            rm::Vector plane{0, 0, -1};
            // The plane normal is the cross product of the first two edges from corner 0, left
            // unnormalised here. A face with fewer than three corners keeps {0,0,-1}.
            if (vi.size() >= 3)
                plane = rm::Cross(positions[vi[1]] - positions[vi[0]], positions[vi[2]] - positions[vi[0]]);
            // Polygons are stored as a corner count followed by that many part-vertex indices, so
            // a triangle adds 3, a, b, c.
            part.polygons.push_back(static_cast<uint32_t>(vi.size()));
            for (size_t k = 0; k < vi.size(); ++k) {
                // A missing or out-of-range normal index becomes UINT32_MAX, which means the
                // face's plane is used instead.
                const uint32_t n = k < ni.size() && ni[k] < normals.size() ? ni[k] : UINT32_MAX;
                // A repeated (vertex, normal) pair reuses the part vertex already made, so shared
                // corners are transformed only once.
                auto [c, added] = corners.try_emplace({vi[k], n}, static_cast<uint32_t>(part.positions.size()));
                if (added) {
                    part.positions.push_back(V(rm::TransformPoint(positions[vi[k]], world)));
                    const rm::Vector normal = rm::TransformDirection(n == UINT32_MAX ? plane : normals[n], world);
                    const float len = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
                    // A zero-length normal, as from a degenerate face, falls back to {0,0,-1}.
                    part.normals.push_back(V(len > 0 ? normal * (1 / len) : rm::Vector{0, 0, -1}));
                }
                part.polygons.push_back(c->second);
            }
        }
    }

    // Only mesh-builder visuals are exported and other visuals are skipped. Children are visited
    // after this frame's lights and meshes, each using its own world matrix.
    void Frame(const rm::Frame& frame) {
        const rm::Matrix world = frame.GetWorldMatrix();
        for (const Ref<rm::Light>& l : frame.GetLights()) Light(*l, world);
        for (const Ref<rm::Visual>& v : frame.GetVisuals())
            if (Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(v)) Mesh(*mesh, world);
        for (const Ref<rm::Frame>& child : frame.GetChildren()) Frame(*child);
    }
};

}  // namespace

scenes::Scene ExportScene(const rm::Frame& root, float front, float back, float field, ExportNotes* notes) {
    Walk walk;
    walk.scene.front = front;
    walk.scene.back = back;
    // tanHalf is the field divided by the front distance, so field 0.5 at front 1 gives 0.5.
    walk.scene.tanHalf = field / front;
    walk.Frame(root);
    // Notes are optional, and a null pointer skips handing them back.
    if (notes) *notes = walk.notes;
    return std::move(walk.scene);
}

}  // namespace corvina::bench
