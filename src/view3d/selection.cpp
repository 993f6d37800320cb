#include "view3d/selection.h"

#include <string>

#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/pose.h"
#include "services/communicator.h"

namespace corvina::view3d {

scene::CMainDoc* Doc() { return services::GetCommunicator().m_pDoc; }

void PostSceneChanged() { ui::GetPorts().windows->Post(ui::WindowId::MainView, ui::UM_SCENE_CHANGED); }

void PostSelectNothing() { ui::GetPorts().windows->Post(ui::WindowId::MainView, ui::UM_SELECT_PART, 0); }

bool IsItemSelected() {
    ui::ITreePort* tree = scene::PartsTree();
    return tree && tree->GetSelectedItem() != 0;
}

scene::CPartObject* SelectedJointPart() {
    ui::ITreePort* tree = scene::PartsTree();
    scene::CMainDoc* doc = Doc();
    return tree && doc ? scene::JointPartForItem(*doc, tree->GetSelectedItem()) : nullptr;
}

void CheckSelectedItem() {
    ui::ITreePort* tree = scene::PartsTree();
    if (scene::CMainDoc* doc = Doc(); doc && tree) doc->CheckItem(tree->GetSelectedItem());
}

bool IsAddedPartSelected() {
    ui::ITreePort* tree = scene::PartsTree();
    scene::CMainDoc* doc = Doc();
    const ui::TreeItem selected = tree ? tree->GetSelectedItem() : 0;
    if (!doc || selected == 0) return false;
    const std::string* kind = doc->GetItemKind(tree->GetParentItem(selected));
    return kind && kind->find("ADD") != std::string::npos;
}

bool IsWorthUndoing(const rm::Frame& frame) {
    scene::CMainDoc* doc = Doc();
    if (!doc || &frame != doc->m_lpfOption.Get()) return true;
    ui::ITreePort* tree = scene::PartsTree();
    return tree && doc->m_hOptionItem != 0 && tree->ItemHasChildren(doc->m_hOptionItem);
}

}  // namespace corvina::view3d
