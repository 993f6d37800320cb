#include "view3d/edit_history.h"

#include <optional>
#include <vector>

#include "scene/context.h"
#include "scene/main_doc.h"
#include "view3d/selection.h"

namespace corvina::view3d {

void EditHistory::TakeSnapshot(rm::Frame* frame) {
    m_undo.DropPending();
    if (!frame || !IsWorthUndoing(*frame)) return;
    m_undo.Take(*frame);
}

void EditHistory::RestorePending() {
    if (rm::RetainedMode* rmObject = scene::SceneRm()) m_undo.RestorePending(*rmObject);
    else m_undo.DropPending();
}

void EditHistory::UndoLast() {
    rm::RetainedMode* rmObject = scene::SceneRm();
    if (!rmObject || m_undo.Empty()) return;
    // A mirror that gave parts other models: the part wearing the model it got takes its old
    // one back, under the old model frame's name, so the step's frames and older steps find it.
    bool modelRestored = false;
    auto restoreModel = [&modelRestored](const UndoSnapshot& s) {
        scene::CMainDoc* doc = Doc();
        if (!doc) return;
        for (scene::CPartObject* part : doc->m_allParts) {
            if (!part->GetModel() || part->GetModel()->GetName() != s.replacedBy) continue;
            doc->LoadPart(s.modelPath, part, doc->m_lpfCharacter.Get());
            if (part->GetModel()->GetName() != s.replacedBy) part->GetModel()->SetName(s.name);
            modelRestored = true;
            return;
        }
    };
    // A step whose frames are gone, or stand where the step would put them, is used up all
    // the same but changes nothing.
    const UndoSnapshot step = m_undo.Snapshots().front();
    const auto placements = [&] {
        std::vector<std::optional<rm::Matrix>> out;
        const auto add = [&](const UndoSnapshot& s) {
            const Ref<rm::Frame> frame = RefCast<rm::Frame>(rmObject->GetNamedObject(s.name));
            out.push_back(frame ? std::optional(frame->GetTransform()) : std::nullopt);
        };
        add(step);
        for (const UndoSnapshot& other : step.more) add(other);
        return out;
    };
    const std::vector<std::optional<rm::Matrix>> before = placements();
    m_undo.UndoLast(*rmObject, restoreModel);
    if (modelRestored || placements() != before) ++m_editCount;
}

void EditHistory::Forget(const rm::Frame* frame) {
    if (frame) m_undo.Forget(frame->GetName());
}

void EditHistory::CommitStep(UndoSnapshot step, bool changed) {
    if (!changed) return;
    m_undo.Push(std::move(step));
    ++m_editCount;
    PostSceneChanged();
}

}  // namespace corvina::view3d
