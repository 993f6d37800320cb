/*
 * Moves a colour object's material between its fields, a model and a record. TakeModelMaterial
 * fills the four colour fields from the first mesh of the target frame that has faces. Apply
 * builds a fresh material from those fields for each mesh on that frame. Write stores the fields
 * together with the owner's path and index.
 */
#include "scene/color_object.h"

#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene/part_object.h"

namespace corvina::scene {

namespace {

float Channel(uint32_t color, int shift) { return static_cast<float>((color >> shift) & 0xFF) / 255.0f; }

uint32_t Byte(float channel) {
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 0xFF;
    return static_cast<uint32_t>(channel * 255.0f + 0.5f);
}

uint32_t Rgb(const rm::Color& c) { return Byte(c.r) << 16 | Byte(c.g) << 8 | Byte(c.b); }

}  // namespace

void ColorObject::TakeModelMaterial(rm::Frame* model) {
    const Ref<rm::Frame> frame = FindFrameByName(targetFrame, model);
    if (!frame) return;
    for (const Ref<rm::Visual>& visual : frame->GetVisuals()) {
        const Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(visual);
        // Only the first mesh with at least one face is read, and only from its first face.
        if (!mesh || mesh->Faces().empty()) continue;
        const rm::Face& face = *mesh->Faces().front();
        const Ref<rm::Material>& material = face.GetMaterial();
        // A face without a material ends the search rather than moving on to the next mesh.
        if (!material) return;
        // Not yet applied: the top byte stays clear, as for a colour object made white.
        objectColor = face.GetColor() & 0xFFFFFFu;
        specularColor = Rgb(material->GetSpecular());
        emissiveColor = Rgb(material->GetEmissive());
        power = material->GetPower();
        return;
    }
}

void ColorObject::Apply() {
    if (!owner) return;
    const bool wasHidden = !owner->IsShown();
    if (wasHidden) owner->Show();
    rm::RetainedMode* rmObject = SceneRm();
    if (Ref<rm::Frame> frame = FindFrameByName(targetFrame, owner->GetModel()); frame && rmObject) {
        // A copy: setting a material must not disturb the walk over the visuals.
        const std::vector<Ref<rm::Visual>> visuals = frame->GetVisuals();
        for (const Ref<rm::Visual>& visual : visuals) {
            Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(visual);
            if (!mesh) continue;
            // Each mesh gets its own material at the object's power. The stored object colour
            // gains an alpha of 0xFF before it goes on the mesh, so after Apply the field reads as
            // applied.
            Ref<rm::Material> material = rmObject->CreateMaterial(power);
            material->SetEmissive(Channel(emissiveColor, 16), Channel(emissiveColor, 8), Channel(emissiveColor, 0));
            material->SetSpecular(Channel(specularColor, 16), Channel(specularColor, 8), Channel(specularColor, 0));
            material->SetName(generalName);
            mesh->SetMaterial(material);
            objectColor |= 0xFF000000u;
            mesh->SetColor(objectColor);
        }
    }
    if (wasHidden) owner->Hide();
}

void ColorObject::Write(os::SerialWriter& out) const {
    out.WriteU32(kColorObjectRecordId);
    out.WriteString(generalName);
    out.WriteString(extraName);
    out.WriteString(targetFrame);
    out.WriteU32(objectColor);
    out.WriteU32(specularColor);
    out.WriteU32(emissiveColor);
    out.WriteF32(power);
    // A null owner is written as the path "(null)" with index -1.
    out.WriteString(owner ? owner->m_strPath : std::string("(null)"));
    out.WriteI32(owner ? owner->m_nIndex : -1);
}

}  // namespace corvina::scene
