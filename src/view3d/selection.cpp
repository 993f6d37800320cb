/*
 * Every helper reaches the document only through Doc(), the communicator's published pointer, and
 * answers false or null, or does nothing, when there is none (IsWorthUndoing then answers true).
 * Both notices are posted through the UI ports rather than acted on here.
 */
#include "view3d/selection.h"

#include <string>

#include "platform/ui/ports.h"
#include "scene/outline.h"
#include "scene/pose.h"
#include "services/communicator.h"

namespace corvina::view3d {

scene::CMainDoc* Doc() { return services::GetCommunicator().m_pDoc; }

void PostSceneChanged() { ui::GetPorts().notices->PostSceneChanged(); }

void PostSelectNothing() { ui::GetPorts().notices->PostSelectPart(scene::kNoItem); }

bool IsItemSelected() {
    const scene::CMainDoc* doc = Doc();
    return doc && doc->GetOutline().Selected() != scene::kNoItem;
}

scene::CPartObject* SelectedJointPart() {
    scene::CMainDoc* doc = Doc();
    return doc ? scene::JointPartForItem(*doc, doc->GetOutline().Selected()) : nullptr;
}

void CheckSelectedItem() {
    if (scene::CMainDoc* doc = Doc()) doc->CheckItem(doc->GetOutline().Selected());
}

bool IsAddedPartSelected() {
    const scene::CMainDoc* doc = Doc();
    const scene::OutlineId selected = doc ? doc->GetOutline().Selected() : scene::kNoItem;
    if (selected == scene::kNoItem) return false;
    // The selected item's parent in the outline decides: any group whose kind contains "ADD"
    // counts, and an unknown kind does not.
    const std::string* kind = doc->GetItemKind(doc->GetOutline().Parent(selected));
    return kind && kind->find("ADD") != std::string::npos;
}

bool IsWorthUndoing(const rm::Frame& frame) {
    const scene::CMainDoc* doc = Doc();
    // Any frame but the option frame is always worth a step; the option frame only while its
    // outline item exists and has children.
    if (!doc || &frame != doc->m_lpfOption.Get()) return true;
    const scene::OutlineId option = doc->GetOutline().OptionItem();
    return option != scene::kNoItem && doc->GetOutline().HasChildren(option);
}

}  // namespace corvina::view3d
