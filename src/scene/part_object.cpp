/*
 * Builds and tears down the tree of parts. Each CPartObject owns its child parts and keeps its
 * model frame, the leaf frames of that model and the visuals it has hidden. AttachToParent and
 * Reattach set the path and directory and hang the model; SetModel moves frames hanging on the old
 * leaves onto the same-named frames of the new model. Hide strips visuals and records them so Show
 * can put each back on its own frame. The destructor shows the part, drops its colour objects,
 * destroys its children and detaches the model.
 */
#include "scene/part_object.h"

#include <algorithm>

#include "platform/ui/ports.h"
#include "scene/frame_search.h"
#include "scene/messages.h"
#include "scene/names.h"

namespace corvina::scene {

void PlaceAtOrigin(rm::Frame* frame, const rm::Frame* reference) {
    frame->SetPosition(reference, {0, 0, 0});
    // Direction (0,0,1) and up (0,1,0) relative to the reference give its own axes, that is, no
    // rotation.
    frame->SetOrientation(reference, {0, 0, 1}, {0, 1, 0});
}

CPartObject::~CPartObject() {
    // Hidden visuals go back on their frames before the model leaves the scene.
    Show();
    DeleteColorObjects();
    // Children first to last; each leaves this list as it goes.
    std::vector<std::unique_ptr<CPartObject>> children = std::move(m_children);
    m_children.clear();
    for (auto& child : children) {
        child->m_pParent = nullptr;
        child.reset();
    }
    if (m_lpfModel) {
        // m_hrLink takes the result of DeleteChild.
        if (rm::Frame* parent = m_lpfModel->GetParent()) m_hrLink = parent->DeleteChild(m_lpfModel.Get());
    }
    m_pParent = nullptr;  // the owner (parent part or document) has already let go of this part
}

void CPartObject::SetModel(const Ref<rm::Frame>& model) {
    // A model without a hierarchy box gets a default-constructed box.
    m_box = model->GetHierarchyBox().value_or(rm::Box{});
    std::vector<Ref<rm::Frame>> newLeaves;
    // The new model's leaves are gathered first, but they replace m_leafFrames only after the old
    // leaves have handed over their children.
    CollectLeafFrames(model.Get(), newLeaves);
    for (const Ref<rm::Frame>& leaf : m_leafFrames) {
        if (leaf->GetChildren().empty()) continue;
        Ref<rm::Frame> target = FindFrameByName(leaf->GetName(), model.Get());
        // If the new model has no frame with the leaf's name, the user is told and the children
        // stay on the old leaf.
        if (!target) {
            ui::MessageBox(msg::OrphanedChildParts(), msg::InconsistencyCaption(), ui::MsgButtons::Ok);
            continue;
        }
        // The loop runs over a copy of the child list, taken before any child is added to the
        // target.
        const std::vector<Ref<rm::Frame>> hanging = leaf->GetChildren();
        for (const Ref<rm::Frame>& child : hanging) {
            target->AddChild(child);
            PlaceAtOrigin(child.Get(), target.Get());
        }
    }
    m_leafFrames = std::move(newLeaves);
    // Passing the current model again leaves it hanging.
    if (m_lpfModel && m_lpfModel != model) {
        if (rm::Frame* parent = m_lpfModel->GetParent()) m_hrLink = parent->DeleteChild(m_lpfModel.Get());
    }
    m_lpfModel = model;
}

bool HangOnLinkFrame(const Ref<rm::Frame>& model, CPartObject* parent, const std::string& linkName) {
    Ref<rm::Frame> link = FindFrameByName(linkName, parent->GetModel());
    if (!link) {
        ui::MessageBox(text::CoreText(linkName), msg::TargetMissingCaption(), ui::MsgButtons::Ok);
        return false;
    }
    // The model is placed at the link's origin whatever AddChild returns; the result only decides
    // the return value.
    const bool hung = link->AddChild(model);
    PlaceAtOrigin(model.Get(), link.Get());
    return hung;
}

std::unique_ptr<CPartObject> CPartObject::AttachToParent(std::unique_ptr<CPartObject> part,
                                                         const Ref<rm::Frame>& model, CPartObject* parent,
                                                         const std::string& linkName, const std::string& path) {
    // Kept as a raw pointer because `part` is moved into the parent below.
    CPartObject* self = part.get();
    // For "A\B\model.x" the directory becomes "A\B\".
    self->m_strDir = WithTrailingBackslash(DirOf(path));
    self->m_strPath = path;
    self->SetModel(model);
    self->m_strLinkName = linkName;
    self->m_pParent = parent;
    // A root part goes back to its caller, who owns it from now on.
    if (!parent) return part;
    parent->AddChildPart(std::move(part));
    self->m_hrLink = HangOnLinkFrame(model, parent, linkName);
    return nullptr;
}

void CPartObject::Reattach(const Ref<rm::Frame>& model, const std::string& path, rm::Frame* characterRoot) {
    m_strDir = WithTrailingBackslash(DirOf(path));
    m_strPath = path;
    // The new model is hung before SetModel, which then detaches the old model because the two
    // differ. With no parent and no character root the model hangs nowhere and m_hrLink keeps its
    // old value.
    if (m_pParent) {
        m_hrLink = HangOnLinkFrame(model, m_pParent, m_strLinkName);
    } else if (characterRoot) {
        m_hrLink = characterRoot->AddChild(model);
        PlaceAtOrigin(model.Get(), characterRoot);
    }
    SetModel(model);
}

void CPartObject::HideFrame(rm::Frame* frame) {
    const std::vector<Ref<rm::Visual>> visuals = frame->GetVisuals();
    for (const Ref<rm::Visual>& visual : visuals) {
        // Each visual is recorded with its frame at the same index of the two lists, so Show can
        // pair them again.
        m_hiddenFrames.emplace_back(frame);
        m_hiddenVisuals.push_back(visual);
        frame->DeleteVisual(visual.Get());
    }
    // Child parts hang on the leaves: their meshes are theirs to hide.
    for (const Ref<rm::Frame>& leaf : m_leafFrames)
        if (EqualsNoCase(leaf->GetName(), frame->GetName())) return;
    const std::vector<Ref<rm::Frame>> children = frame->GetChildren();
    for (const Ref<rm::Frame>& child : children) HideFrame(child.Get());
}

void CPartObject::Hide() {
    if (m_lpfModel) HideFrame(m_lpfModel.Get());
}

void CPartObject::Show() {
    // Index i of the two lists is a frame and the visual taken from it; after this the part counts
    // as shown.
    for (size_t i = 0; i < m_hiddenFrames.size(); ++i) m_hiddenFrames[i]->AddVisual(m_hiddenVisuals[i]);
    m_hiddenFrames.clear();
    m_hiddenVisuals.clear();
}

void CPartObject::AddChildPart(std::unique_ptr<CPartObject> child) {
    child->m_pParent = this;
    m_children.push_back(std::move(child));
}

std::unique_ptr<CPartObject> CPartObject::RemoveChildPart(CPartObject* child) {
    auto it = std::find_if(m_children.begin(), m_children.end(), [&](const auto& c) { return c.get() == child; });
    // Null when `child` is not one of this part's children. Otherwise ownership goes to the
    // caller.
    if (it == m_children.end()) return nullptr;
    std::unique_ptr<CPartObject> out = std::move(*it);
    m_children.erase(it);
    out->m_pParent = nullptr;
    return out;
}

void CPartObject::AddColorObject(std::unique_ptr<ColorObject> object) {
    // The object records its owning part before this part takes ownership of it.
    object->owner = this;
    m_colorObjects.push_back(std::move(object));
}

void CPartObject::DeleteColorObjects() { m_colorObjects.clear(); }

// Pre-order, matching the header's "parents before children".
void CPartObject::CollectSubtree(std::vector<CPartObject*>& out) {
    out.push_back(this);
    for (auto& child : m_children) child->CollectSubtree(out);
}

}  // namespace corvina::scene
