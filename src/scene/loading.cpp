#include <cstdio>
#include <cstring>
#include <map>

#include "archive/data_source.h"
#include "model/model_reader.h"
#include "platform/ui/ports.h"
#include "scene/context.h"
#include "scene/definition_files.h"
#include "scene/frame_search.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "scene/names.h"

namespace corvina::scene {

const char* const kMarkerFrameNames[26] = {"HHH", "E",  "A",  "FF", "G",  "CC", "D",  "HH", "B",
                                           "AA",  "EE", "F",  "PAPA", "I", "K", "H",  "BB", "C",
                                           "GG",  "KK", "L",  "LL", "II", "J",  "JJ", "DD"};

namespace {

constexpr float kAnimationPoseTime = 50.0f;

void ReportMissingModel(const std::string& path) {
    ui::MessageBox(msg::Format(msg::DataBlockMissing(), {path}), msg::FatalErrorCaption(), ui::MsgButtons::Ok,
                   ui::MsgIcon::Error);
}

// Reads a model from the archive and names its frames; the root frame, or null when the
// entry is missing (the user has been told).
Ref<rm::Frame> ReadModel(const std::string& path) {
    std::optional<std::vector<char>> text = ReadArchiveEntry(path);
    if (!text) {
        if (!archive::LastReadDeclined()) ReportMissingModel(path);  // else the user cancelled its prompt
        return nullptr;
    }
    rm::RetainedMode* rmObject = SceneRm();
    if (!rmObject) return nullptr;
    model::CModelReader reader;
    reader.SetProgressDialog(ui::g_pCurrentProgress);
    Ref<rm::Frame> root;
    reader.Load(text->data(), text->size() - 1, Ref<rm::RetainedMode>(rmObject), nullptr, &root);
    if (!root) return nullptr;
    if (const Ref<rm::AnimationSet>& set = reader.GetAnimationSet()) set->SetTime(kAnimationPoseTime);
    GiveUniqueNames(root.Get());
    return root;
}

Ref<rm::Frame> FirstChild(rm::Frame* frame) {
    return frame->GetChildren().empty() ? nullptr : frame->GetChildren().front();
}

void GiveUniqueNamesBelow(rm::Frame* frame) {
    for (const Ref<rm::Frame>& child : frame->GetChildren()) {
        const std::string& name = child->GetName();
        if (name.find('@') == std::string::npos) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "@%04ld", static_cast<long>(g_nUniqueName));
            ++g_nUniqueName;
            child->SetName(name + suffix);
        }
        GiveUniqueNamesBelow(child.Get());
    }
}

}  // namespace

void GiveUniqueNames(rm::Frame* frame) {
    if (frame) GiveUniqueNamesBelow(frame);
}

void FilterColorObjects(CPartObject* part, rm::Frame* model) {
    auto& objects = part->m_colorObjects;
    std::erase_if(objects, [&](const auto& object) { return !FindFrameByName(object->targetFrame, model); });
    ClearMarkerFrames(model);
}

void ClearMarkerFrames(rm::Frame* model) {
    for (const char* marker : kMarkerFrameNames) {
        Ref<rm::Frame> frame = FindFrameByName(marker, model);
        if (!frame) continue;
        const std::vector<Ref<rm::Visual>> visuals = frame->GetVisuals();
        for (const Ref<rm::Visual>& visual : visuals) frame->DeleteVisual(visual.Get());
    }
}

OutlineId CMainDoc::ReadPartsDefinition(OutlineId parent, const std::string& fileName) {
    OutlineId last = kNoItem;
    std::optional<std::vector<char>> text = ReadArchiveEntry(fileName);
    if (!text) {
        if (!archive::LastReadDeclined())  // else the user cancelled its prompt
            ui::MessageBox(msg::PartsDefinitionMissing(), msg::InternalErrorCaption(), ui::MsgButtons::Ok);
    } else {
        for (const PartsDefinitionLine& line : ParsePartsDefinition(std::string_view(text->data(), text->size() - 1))) {
            const OutlineId item = m_outline.Insert(line.label, 8, 8, parent, kInsertLast);
            if (item == kNoItem) continue;
            m_outline.SetChecked(item, true);
            last = item;
            m_outline.SetDir(item, line.dir);
            if (line.hasKind) m_outline.SetKind(item, line.kind);
        }
    }
    if (parent != kNoItem) m_outline.Expand(parent, Expansion::Expand);
    return last;
}

void CMainDoc::RebuildTree(const std::string& basePosePath, bool characterTree) {
    m_outline.Clear();
    // The options' group is the last line of the tree files: of option.txt, or, when that
    // has none, of the last file that had one.
    OutlineId last = ReadPartsDefinition(kNoItem, "light.txt");
    const OutlineId character = m_outline.Insert(msg::CharacterLabel().Sjis(), 6, 6, kNoItem, kInsertLast);
    m_outline.SetCharacterItem(character);
    m_outline.SetChecked(character, true);
    if (characterTree)
        if (const OutlineId item = ReadPartsDefinition(character, TreeFileNameOf(basePosePath))) last = item;
    if (const OutlineId item = ReadPartsDefinition(kNoItem, "option.txt")) last = item;
    m_outline.SetOptionItem(last);
}

void CMainDoc::LoadBasePose(const std::string& path) {
    archive::ArchiveOperation operation;
    // Another pose of the same character keeps the figure's colours, material by material;
    // another character comes in its own.
    std::map<std::string, ColorObject::Colours> colours;
    if (!m_strBasePose.empty() && EqualsNoCase(UpToFirstBackslash(m_strBasePose), UpToFirstBackslash(path)))
        for (const CPartObject* part : m_allParts)
            for (const auto& object : part->m_colorObjects) colours[object->generalName] = object->GetColours();
    ResetScene();
    if (std::optional<std::vector<char>> text = ReadArchiveEntry(path)) {
        const std::vector<std::string> models = ParseBasePose(std::string_view(text->data(), text->size() - 1));
        m_strBasePose = path;
        RebuildTree(path);
        {
            ui::ProgressScope progress(msg::Processing());
            m_basePoseColours = std::move(colours);
            struct Forget {
                std::map<std::string, ColorObject::Colours>& colours;
                ~Forget() { colours.clear(); }
            } forget{m_basePoseColours};
            const int n = static_cast<int>(models.size());
            for (int i = 0; i < n; ++i) {
                progress->SetText(msg::FormatPercent(msg::LoadingObjectsPercent(), i * 100 / n));
                LoadPart(models[i], nullptr, m_lpfCharacter.Get());
            }
        }
        CreateSceneLights(false);
        ui::GetPorts().notices->SendSelectPart(m_outline.CharacterItem());
    }
    WriteSetting(services::kLensField, 4.0f);
    ui::GetPorts().notices->SendOptionsChanged();
    ui::GetPorts().notices->SendLightsChanged();
    ui::GetPorts().notices->PostSettingsChanged();
    ui::GetPorts().notices->PostSceneChanged();
}

void CMainDoc::OpenCollectionFile(const std::string& modelPath, const std::string& entryName) {
    archive::ArchiveOperation operation;
    ui::WaitCursor wait;
    const OutlineId selected = m_outline.Selected();
    const std::string* kind = GetItemKind(selected);

    if (selected != kNoItem && selected == m_outline.CharacterItem() && HasBasePoseExtension(modelPath)) {
        // Edits not saved are never dropped without a question, whichever load comes first.
        if ((m_bBasePoseLoaded || IsModified()) &&
            ui::MessageBox(msg::DiscardEditsQuestion(), msg::LoadBasePoseCaption(), ui::MsgButtons::OkCancel,
                           ui::MsgIcon::Warning) != ui::MsgAnswer::Ok)
            return;
        LoadBasePose(modelPath);
        m_bBasePoseLoaded = true;
        return;
    }

    ui::ProgressScope progress(msg::Processing());
    progress->SetText(msg::LoadingObjects3D());
    if (kind && kind->find("ADD") != std::string::npos) {
        if (!m_outline.HasChildren(selected)) {
            rm::Frame* frame = nullptr;
            if (selected == m_outline.OptionItem()) frame = m_lpfOption.Get();
            else if (CPartObject* part = FindPartForItem(selected)) frame = part->GetModel();
            if (frame && frame->GetParent()) PlaceAtOrigin(frame, frame->GetParent());
        }
        const OutlineId added = m_outline.Insert(msg::Processing().Sjis(), 8, 8, selected, kInsertLast);
        m_outline.Expand(selected, Expansion::Expand);
        m_outline.EnsureVisible(added);
        m_outline.Select(added);
        m_outline.SetChecked(added, true);
        // The item stands for the new part wherever it hangs: on the option frame, or on the
        // link frame of another part (an accessory), where LoadPart hands nothing back.
        if (CPartObject* part = LoadPartInScene(modelPath, nullptr, m_lpfOption.Get()).attachedNew) {
            m_outline.SetLabel(added, UpToFirstBackslash(entryName));
            m_outline.BindPart(added, part);
        }
        ui::GetPorts().notices->PostPartSelected(added);
    } else if (CPartObject* part = FindPartForItem(selected)) {
        // The parts below hang afresh on the new model, at their starting placement: undo
        // steps recorded for them (world placements on the old model) would tear the limb
        // apart, and those of the old model have no frame left to act on.
        std::vector<CPartObject*> subtree;
        part->CollectSubtree(subtree);
        std::vector<Ref<rm::Frame>> before;
        for (CPartObject* p : subtree)
            if (p->GetModel()) before.emplace_back(p->GetModel());
        const rm::Frame* oldModel = part->GetModel();
        LoadPart(modelPath, part, m_lpfCharacter.Get());
        if (part->GetModel() != oldModel)
            for (const Ref<rm::Frame>& frame : before) ui::Requests().ForgetUndoSnapshots(frame.Get());
    }
    progress.Close();
    ui::GetPorts().notices->PostSceneChanged();
    ui::Requests().RefreshMaterialPanel(m_outline.Selected());
    // The scene is marked modified by the load that changed it, if any did.
}

CPartObject* CMainDoc::LoadPart(const std::string& path, CPartObject* part, rm::Frame* parentFrame) {
    return LoadPartInScene(path, part, parentFrame).returned;
}

CMainDoc::PartLoad CMainDoc::LoadPartInScene(const std::string& path, CPartObject* part, rm::Frame* parentFrame) {
    PartLoad outcome;
    Ref<rm::Frame> result = ReadModel(path);
    if (!result) return outcome;

    const bool isNew = part == nullptr;
    std::unique_ptr<CPartObject> newPart;
    if (isNew) {
        newPart = std::make_unique<CPartObject>();
        part = newPart.get();
    }
    Ref<rm::Frame> model = FirstChild(result.Get());
    if (model) {
        const std::string parentDir = ParentDirOf(path);
        const std::string ownDir = OwnDirNameOf(path);
        CPartObject* linkTarget = nullptr;
        for (CPartObject* candidate : m_allParts) {
            if (candidate != part && candidate->GetModel() && DirsMatch(candidate->m_strDir, parentDir)) {
                linkTarget = candidate;
                break;
            }
        }
        const bool unattachable = newPart && !linkTarget && !parentDir.empty();
        if (!unattachable) {
            if (std::optional<std::vector<char>> def = ReadArchiveEntry(ColorDefinitionNameOf(path));
                def || (def = ReadArchiveEntry(DefaultColorDefinitionNameOf(path)))) {
                std::vector<std::unique_ptr<ColorObject>> made;
                for (const ColorObjectLine& line : ParseColorObjectDefinition(std::string_view(def->data(), def->size() - 1))) {
                    auto object = std::make_unique<ColorObject>();
                    object->targetFrame = line.targetFrame;
                    object->generalName = line.generalName;
                    object->extraName = line.extraName;
                    object->owner = part;
                    object->TakeModelMaterial(model.Get());
                    if (newPart)
                        if (auto kept = m_basePoseColours.find(object->generalName); kept != m_basePoseColours.end())
                            object->SetColours(kept->second);
                    made.push_back(std::move(object));
                }
                if (!newPart) {
                    // Materials the user has coloured keep their colours, whichever part they came from.
                    for (CPartObject* other : m_allParts)
                        for (const auto& old : other->m_colorObjects)
                            for (auto& fresh : made)
                                if (fresh->generalName == old->generalName) fresh->SetColours(old->GetColours());
                }
                part->DeleteColorObjects();
                for (auto& object : made) part->AddColorObject(std::move(object));
                FilterColorObjects(part, model.Get());
            }
            if (newPart) {
                newPart = CPartObject::AttachToParent(std::move(newPart), model, linkTarget, ownDir, path);
                outcome.attachedNew = part;
                if (newPart) {
                    // No parent part: a root part on the document frame it was loaded for.
                    if (parentFrame) {
                        parentFrame->AddChild(model);
                        model->SetPosition(m_lpfCharacter.Get(), {0, 0, 0});
                        // A prop stands where the character stands and faces the way it
                        // faces, as the content makes it (a chair under a seated figure).
                        rm::Frame* facing = parentFrame == m_lpfOption.Get() && m_lpfCharacter ? m_lpfCharacter.Get() : parentFrame;
                        model->SetOrientation(facing, {0, 0, 1}, {0, 1, 0});
                    }
                    outcome.returned = part;
                    m_rootParts.push_back(std::move(newPart));
                } else if (parentFrame && parentFrame == m_lpfScene.Get()) {
                    outcome.returned = part;
                }
            } else {
                part->Reattach(model, path, m_lpfCharacter.Get());
            }
            ApplyEyeTextures(part);
            // Only here did the scene change: a part without a model or without a parent to
            // hang on is left out of it.
            SetModifiedFlag();
        }
    }
    if (newPart) m_unplacedParts.push_back(std::move(newPart));
    if (isNew) m_allParts.push_back(part);
    return outcome;
}

void CMainDoc::ReloadPartModel(const std::string& path, CPartObject* part) {
    Ref<rm::Frame> result = ReadModel(path);
    if (!result) return;
    if (Ref<rm::Frame> model = FirstChild(result.Get())) {
        part->SetModel(model);
        // Marker meshes stay gone however the model comes back.
        ClearMarkerFrames(model.Get());
        ApplyEyeTextures(part);
    }
    m_allParts.push_back(part);
}

}  // namespace corvina::scene
