/*
 * Keeps the scene document. ResetScene rebuilds a chain of four frames (root, scene, character
 * root, option) and publishes the document to the shared communicator; ClearParts and DeletePart
 * take parts out of the lists and unbind them from the outline. Outline items lead to parts
 * through a bound part, or through a stored directory compared with each part's m_strDir, and most
 * queries and operations go through FindPartForItem. GetEditTarget turns the outline's selection
 * into the frame the editor moves. Opening and saving are handed to SceneFile, which as a friend
 * works on the same lists.
 */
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

namespace {

// Distance along z, relative to m_lpfRoot, at which ResetScene places the character root.
constexpr float kCharacterDepth = 55.0f;

void PostSceneChanged() { ui::GetPorts().notices->PostSceneChanged(); }

}  // namespace

CMainDoc::CMainDoc() = default;

CMainDoc::~CMainDoc() {
    // The parts normally went with ClearParts; whatever is left goes with the lists.
    m_outline.UnbindAll();
    m_allParts.clear();
    m_unplacedParts.clear();
    m_rootParts.clear();
    // Only unpublishes when this document is the published one, so destroying some other CMainDoc
    // leaves the current publication alone.
    if (services::GetCommunicator().m_pDoc == this) PublishDocument(nullptr);
}

bool CMainDoc::ResetScene() {
    // The option item is dropped before the parts go, so nothing still points at it while the
    // lists are cleared.
    m_outline.SetOptionItem(kNoItem);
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
    // Runs after the settings above are written, so it works from the new, empty background
    // values.
    ResolveRenderPictures();
    ui::Requests().RefreshToolbar();

    // The old frames are released from the innermost (character) out to the root before new ones
    // replace them.
    m_lpfCharacter.Reset();
    m_lpfOption.Reset();
    m_lpfScene.Reset();
    m_lpfRoot.Reset();
    m_strBasePose.clear();

    // Without a retained-mode object the four frames stay empty, but the document is still
    // published and true is returned; the function never returns false.
    if (rm::RetainedMode* rmObject = SceneRm()) {
        m_lpfRoot = rmObject->CreateFrame(nullptr);
        m_lpfRoot->SetName("m_lpfRoot_ByMainDoc");
        m_lpfScene = rmObject->CreateFrame(m_lpfRoot.Get());
        m_lpfScene->SetName("m_lpfScene_ByMainDoc");
        m_lpfCharacter = rmObject->CreateFrame(m_lpfScene.Get());
        // NormalizeFrameName turns this name into "_ROOT" by upper-casing it and dropping the
        // "FRM-" prefix.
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
    // The items stay, standing for nothing, until the outline is built again.
    m_outline.UnbindAll();
    m_allParts.clear();
    m_rootParts.clear();
    m_unplacedParts.clear();
}

bool CMainDoc::OnOpenDocument(const std::filesystem::path& path) {
    if (!ui::IsMainViewInitialised()) return true;
    // On failure the outline's ticks are left as they were.
    if (!SceneFile::Open(*this, path)) return false;
    // The outline was built with every box ticked and the lights' markers unticked; the file
    // decides which parts show.
    CheckItemsOfShownParts();
    return true;
}

bool CMainDoc::OnSaveDocument(const std::filesystem::path& path) { return SceneFile::Save(*this, path); }

bool CMainDoc::OnNewDocument() {
    ResetScene();
    // Clearing the character item makes the next InitCharacterItem clear the outline and build the
    // character item again.
    m_outline.SetCharacterItem(kNoItem);
    return true;
}

void CMainDoc::InitCharacterItem() {
    // Only when no character item exists: the whole outline is cleared, the character label is
    // inserted at the top level, ticked and sent to the panels as the selection.
    if (m_outline.CharacterItem() == kNoItem) {
        m_outline.Clear();
        const OutlineId character = m_outline.Insert(msg::CharacterLabel().Sjis(), 6, 6, kNoItem, kInsertLast);
        m_outline.SetCharacterItem(character);
        m_outline.SetChecked(character, true);
        ui::GetPorts().notices->SendSelectPart(character);
    }
    // An empty name means there is no file to open; whether the open succeeds is not checked.
    if (const std::string file = TakeStartupFile(); !file.empty()) OnOpenDocument(file);
}

CPartObject* CMainDoc::FindPartByPath(std::string_view path) const {
    // Only the directory of path is compared, with a trailing backslash and ignoring case; for
    // example "a\b\part.x" and "a\b\" both give "a\b\", but "a\b" gives "a\". All parts are
    // searched before the root parts, and the first match wins.
    const std::string dir = WithTrailingBackslash(DirOf(path));
    for (CPartObject* part : m_allParts)
        if (EqualsNoCase(part->m_strDir, dir)) return part;
    for (const auto& part : m_rootParts)
        if (EqualsNoCase(part->m_strDir, dir)) return part.get();
    return nullptr;
}

CPartObject* CMainDoc::FindPartForItem(OutlineId item) const {
    // A bound part takes priority over the item's stored directory; without either the result is
    // nullptr.
    if (CPartObject* part = m_outline.BoundPart(item)) return part;
    if (const std::string* dir = m_outline.Dir(item)) return FindPartByPath(*dir);
    return nullptr;
}

const std::string* CMainDoc::GetItemKind(OutlineId item) const { return m_outline.Kind(item); }

bool CMainDoc::IsCharacterItem(OutlineId item) const {
    const OutlineId character = m_outline.CharacterItem();
    if (item == kNoItem || character == kNoItem) return false;
    // Direct children of the character item count, but grandchildren do not.
    return item == character || m_outline.Parent(item) == character;
}

// The order of checks sets what is edited: the option item gives the option frame; the character
// item or its child gives the character root; a part with a model gives that model; anything else
// gives the scene frame. In the middle two cases an existing part is shown and its box ticked,
// which also posts a scene change on each call.
rm::Frame* CMainDoc::GetEditTarget() {
    const OutlineId item = m_outline.Selected();
    if (item != 0 && item == m_outline.OptionItem()) return m_lpfOption.Get();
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

void CMainDoc::SetPartShown(OutlineId item, int shown) {
    if (CPartObject* part = FindPartForItem(item)) {
        // Only 1 shows the part; every other value, such as 0 or 2, hides it. An item without a
        // part is ignored.
        if (shown == 1) part->Show();
        else part->Hide();
    }
}

void CMainDoc::CheckItemsOfShownParts() {
    // Items whose directory finds no part keep their tick as it was. An item with both a directory
    // and a bound part is set twice, to the same value, because FindPartForItem prefers the bound
    // part.
    for (OutlineId item : m_outline.ItemsWithDir())
        if (const CPartObject* part = FindPartForItem(item)) m_outline.SetChecked(item, part->IsShown());
    for (const auto& [item, part] : m_outline.ItemsWithPart()) m_outline.SetChecked(item, part->IsShown());
}

void CMainDoc::CheckItem(OutlineId item) {
    // Only ticks; unticking is left to the callers of the outline.
    m_outline.SetChecked(item, true);
    PostSceneChanged();
}

void CMainDoc::DeletePart(CPartObject* part) {
    std::vector<CPartObject*> subtree;
    // The whole subtree is collected first, so that every part below is also removed from
    // m_allParts and the outline before it is destroyed.
    part->CollectSubtree(subtree);
    for (CPartObject* p : subtree) {
        // Erase-remove drops every copy of the pointer, not just the first.
        m_allParts.erase(std::remove(m_allParts.begin(), m_allParts.end(), p), m_allParts.end());
        m_outline.UnbindPart(p);
    }
    std::unique_ptr<CPartObject> owned;
    if (part->m_pParent) {
        owned = part->m_pParent->RemoveChildPart(part);
    } else {
        // The root list is searched before the unplaced list, and the search stops at the first
        // match.
        for (auto* list : {&m_rootParts, &m_unplacedParts}) {
            auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == part; });
            if (it != list->end()) {
                owned = std::move(*it);
                list->erase(it);
                break;
            }
        }
    }
    // The part is destroyed only here, after it has left m_allParts, the outline and its owner
    // list.
    owned.reset();
}

bool CMainDoc::DeleteSelectedPart() {
    ui::WaitCursor wait;
    const OutlineId item = m_outline.Selected();
    // Only an item with a bound part can be deleted; an item that only holds a directory returns
    // false.
    CPartObject* part = m_outline.BoundPart(item);
    if (item == kNoItem || !part) return false;
    // Runs before DeletePart, while the part and its model still exist.
    if (part->GetModel()) ui::Requests().ForgetUndoSnapshots(part->GetModel());
    DeletePart(part);
    // The item is removed after the part, so it no longer stands for anything when it goes.
    m_outline.Remove(item);
    PostSceneChanged();
    // However the part went (the tree's Delete key, the 3D view's menu), the panels must
    // leave it for what is selected now: nothing, as removing the item leaves it.
    ui::GetPorts().notices->SendSelectPart(m_outline.Selected());
    return true;
}

OutlineId CMainDoc::FindItemByLabel(std::string_view label) const {
    // Only items with a directory are searched; the label must match whole, ignoring case, and the
    // first match is returned.
    for (OutlineId item : m_outline.ItemsWithDir())
        if (EqualsNoCase(m_outline.Label(item), label)) return item;
    return kNoItem;
}

OutlineId CMainDoc::FindItemForPath(std::string_view path) const {
    const std::string dir = WithTrailingBackslash(DirOf(path));
    // DirsMatch ignores case and every run from an underscore to the next backslash, so an item
    // dir "body\arm_l\" matches the path "body\arm\x.x", since both normalise to "body\arm\".
    for (OutlineId item : m_outline.ItemsWithDir())
        if (DirsMatch(*m_outline.Dir(item), dir)) return item;
    return kNoItem;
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
