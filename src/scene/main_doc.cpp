#include "scene/main_doc.h"

#include <algorithm>

#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene/messages.h"
#include "scene/names.h"
#include "scene/scene_file.h"
#include "services/communicator.h"

namespace corvina::scene {

int32_t g_nUniqueName = 0;
bool g_bBasePoseLoaded = false;
PartTable g_partTable;

namespace {

constexpr float kCharacterDepth = 55.0f;

void PostToMainView(unsigned message, uintptr_t wParam = 0) {
    ui::GetPorts().windows->Post(ui::WindowId::MainView, message, wParam);
}

}  // namespace

CMainDoc::CMainDoc() = default;

CMainDoc::~CMainDoc() {
    // The parts normally went with ClearParts; whatever is left goes with the lists.
    m_itemPartMap.clear();
    m_allParts.clear();
    m_unplacedParts.clear();
    m_rootParts.clear();
    if (services::GetCommunicator().m_pDoc == this) PublishDocument(nullptr);
}

bool CMainDoc::ResetScene() {
    m_hOptionItem = 0;
    ClearParts();
    // The next scene has frames of the same names (the character root, the scene frame):
    // a step recorded in this one would move them.
    ui::Requests().ClearUndoList();
    m_completeness = Completeness::Whole;

    WriteSetting(services::kRenderMask, 0);
    WriteSetting(services::kEyeLeft, "eye_01a.bmp");
    WriteSetting(services::kEyeRight, "eye_01a.bmp");
    WriteSetting(services::kBackgroundPicture, "");
    WriteSetting(services::kBackgroundWhileEditing, 0);
    WriteSetting(services::kBackgroundForRender, 0);
    ResolveRenderPictures();
    ui::Requests().RefreshToolbar();

    m_lpfCharacter.Reset();
    m_lpfOption.Reset();
    m_lpfScene.Reset();
    m_lpfRoot.Reset();
    m_strBasePose.clear();

    if (rm::RetainedMode* rmObject = SceneRm()) {
        m_lpfRoot = rmObject->CreateFrame(nullptr);
        m_lpfRoot->SetName("m_lpfRoot_ByMainDoc");
        m_lpfScene = rmObject->CreateFrame(m_lpfRoot.Get());
        m_lpfScene->SetName("m_lpfScene_ByMainDoc");
        m_lpfCharacter = rmObject->CreateFrame(m_lpfScene.Get());
        m_lpfCharacter->SetName("frm-_root");
        m_lpfOption = rmObject->CreateFrame(m_lpfCharacter.Get());
        m_lpfOption->SetName("m_lpfOption_ByMainDoc");
        // The option frame first, so it ends at the character root's origin.
        m_lpfOption->SetPosition(m_lpfRoot.Get(), {0, 0, 0});
        m_lpfCharacter->SetPosition(m_lpfRoot.Get(), {0, 0, kCharacterDepth});
    }
    PublishDocument(this);
    return true;
}

void CMainDoc::ClearParts() {
    m_itemPartMap.clear();
    m_allParts.clear();
    m_rootParts.clear();
    m_unplacedParts.clear();
    m_itemDirMap.clear();
    m_itemKindMap.clear();
}

bool CMainDoc::OnOpenDocument(const std::filesystem::path& path) {
    if (!ui::IsMainViewInitialised()) return true;
    if (!SceneFile::Open(*this, path)) return false;
    // The tree was built with every box ticked and the lights' markers unticked; the file
    // decides which parts show.
    CheckItemsOfShownParts();
    return true;
}

bool CMainDoc::OnSaveDocument(const std::filesystem::path& path) { return SceneFile::Save(*this, path); }

bool CMainDoc::OnNewDocument() {
    ResetScene();
    m_hCharacterItem = 0;
    return true;
}

void CMainDoc::InitCharacterItem() {
    ui::ITreePort* tree = PartsTree();
    if (m_hCharacterItem == 0 && tree) {
        tree->DeleteAllItems();
        tree->SetItemHeight(16);
        tree->UseSharedImageList();
        m_hCharacterItem = tree->InsertItem(msg::CharacterLabel().Sjis(), 6, 6, ui::kTreeRoot, ui::kTreeLast);
        tree->SetCheck(m_hCharacterItem, true);
        ui::GetPorts().windows->Send(ui::WindowId::MainView, ui::UM_SELECT_PART, m_hCharacterItem);
    }
    if (const std::string file = TakeStartupFile(); !file.empty()) OnOpenDocument(file);
}

CPartObject* CMainDoc::FindPartByPath(std::string_view path) const {
    const std::string dir = WithTrailingBackslash(DirOf(path));
    for (CPartObject* part : m_allParts)
        if (EqualsNoCase(part->m_strDir, dir)) return part;
    for (const auto& part : m_rootParts)
        if (EqualsNoCase(part->m_strDir, dir)) return part.get();
    return nullptr;
}

CPartObject* CMainDoc::FindPartForItem(TreeItem item) const {
    if (auto it = m_itemPartMap.find(item); it != m_itemPartMap.end()) return it->second;
    if (auto it = m_itemDirMap.find(item); it != m_itemDirMap.end()) return FindPartByPath(it->second);
    return nullptr;
}

const std::string* CMainDoc::GetItemKind(TreeItem item) const {
    auto it = m_itemKindMap.find(item);
    return it == m_itemKindMap.end() ? nullptr : &it->second;
}

bool CMainDoc::IsCharacterItem(TreeItem item) const {
    if (item == 0 || m_hCharacterItem == 0) return false;
    if (item == m_hCharacterItem) return true;
    ui::ITreePort* tree = PartsTree();
    return tree && tree->GetParentItem(item) == m_hCharacterItem;
}

rm::Frame* CMainDoc::GetEditTarget() {
    ui::ITreePort* tree = PartsTree();
    const TreeItem item = tree ? tree->GetSelectedItem() : 0;
    if (item != 0 && item == m_hOptionItem) return m_lpfOption.Get();
    CPartObject* part = item ? FindPartForItem(item) : nullptr;
    if (item != 0 && IsCharacterItem(item)) {
        if (part) {
            CheckItem(item);
            part->Show();
        }
        return m_lpfCharacter.Get();
    }
    if (part && part->GetModel()) {
        CheckItem(item);
        part->Show();
        return part->GetModel();
    }
    return m_lpfScene.Get();
}

void CMainDoc::SetPartShown(TreeItem item, int shown) {
    if (CPartObject* part = FindPartForItem(item)) {
        if (shown == 1) part->Show();
        else part->Hide();
    }
}

void CMainDoc::CheckItemsOfShownParts() {
    ui::ITreePort* tree = PartsTree();
    if (!tree) return;
    for (const auto& [item, dir] : m_itemDirMap)
        if (const CPartObject* part = FindPartForItem(item)) tree->SetCheck(item, part->IsShown());
    for (const auto& [item, part] : m_itemPartMap) tree->SetCheck(item, part->IsShown());
}

void CMainDoc::CheckItem(TreeItem item) {
    if (ui::ITreePort* tree = PartsTree()) tree->SetCheck(item, true);
    PostToMainView(ui::UM_SCENE_CHANGED);
}

void CMainDoc::DeletePart(CPartObject* part) {
    std::vector<CPartObject*> subtree;
    part->CollectSubtree(subtree);
    for (CPartObject* p : subtree) {
        m_allParts.erase(std::remove(m_allParts.begin(), m_allParts.end(), p), m_allParts.end());
        for (auto it = m_itemPartMap.begin(); it != m_itemPartMap.end();)
            it = it->second == p ? m_itemPartMap.erase(it) : std::next(it);
    }
    std::unique_ptr<CPartObject> owned;
    if (part->m_pParent) {
        owned = part->m_pParent->RemoveChildPart(part);
    } else {
        for (auto* list : {&m_rootParts, &m_unplacedParts}) {
            auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == part; });
            if (it != list->end()) {
                owned = std::move(*it);
                list->erase(it);
                break;
            }
        }
    }
    owned.reset();
}

bool CMainDoc::DeleteSelectedPart() {
    ui::WaitCursor wait;
    ui::ITreePort* tree = PartsTree();
    const TreeItem item = tree ? tree->GetSelectedItem() : 0;
    auto it = m_itemPartMap.find(item);
    if (item == 0 || it == m_itemPartMap.end()) return false;
    CPartObject* part = it->second;
    if (part->GetModel()) ui::Requests().ForgetUndoSnapshots(part->GetModel());
    m_itemPartMap.erase(it);
    m_itemDirMap.erase(item);
    DeletePart(part);
    tree->DeleteItem(item);
    PostToMainView(ui::UM_SCENE_CHANGED);
    // However the part went (the tree's Delete key, the 3D view's menu), the panels must
    // leave it for what is selected now: nothing, as the tree leaves it.
    ui::GetPorts().windows->Send(ui::WindowId::MainView, ui::UM_SELECT_PART, tree->GetSelectedItem());
    return true;
}

TreeItem CMainDoc::FindItemByLabel(std::string_view label) const {
    ui::ITreePort* tree = PartsTree();
    if (!tree) return 0;
    for (const auto& [item, dir] : m_itemDirMap)
        if (EqualsNoCase(tree->GetItemText(item), label)) return item;
    return 0;
}

TreeItem CMainDoc::FindItemForPath(std::string_view path) const {
    const std::string dir = WithTrailingBackslash(DirOf(path));
    for (const auto& [item, itemDir] : m_itemDirMap)
        if (DirsMatch(itemDir, dir)) return item;
    return 0;
}

std::vector<Ref<rm::Frame>> CMainDoc::CollectFramesByGeneralName(std::string_view name) const {
    std::vector<Ref<rm::Frame>> frames;
    for (CPartObject* part : m_allParts)
        for (const auto& object : part->m_colorObjects)
            if (object->generalName == name)
                if (Ref<rm::Frame> f = FindFrameByName(object->targetFrame, part->GetModel())) frames.push_back(f);
    return frames;
}

}  // namespace corvina::scene
