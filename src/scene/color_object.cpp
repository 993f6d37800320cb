#include "scene/color_object.h"

#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene/part_object.h"

namespace corvina::scene {

namespace {

float Channel(uint32_t color, int shift) { return static_cast<float>((color >> shift) & 0xFF) / 255.0f; }

}  // namespace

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
    out.WriteString(owner ? owner->m_strPath : std::string("(null)"));
    out.WriteI32(owner ? owner->m_nIndex : -1);
}

}  // namespace corvina::scene
