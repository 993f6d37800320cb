#pragma once
// The scene document: four frames of its own, every loaded part, and the outline whose
// items stand for the parts, the lights and the options.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rm/frame.h"
#include "platform/ui/ports.h"
#include "scene/outline.h"
#include "scene/part_object.h"

namespace corvina::scene {

// Next number of the "@nnnn" suffix of frame names; never reset while the program runs.
extern int32_t g_nUniqueName;

// The 26 frame names whose meshes are removed from every loaded part.
extern const char* const kMarkerFrameNames[26];

class CMainDoc {
public:
    CMainDoc();
    // Frees lists and maps (the parts themselves go with ClearParts) and takes the document
    // out of the shared services object when it is the published one.
    ~CMainDoc();
    CMainDoc(const CMainDoc&) = delete;
    CMainDoc& operator=(const CMainDoc&) = delete;

    // --- life cycle ---
    bool OnNewDocument();
    // Reads a scene file; false when it cannot be opened or is refused (the scene is then
    // as it was). True without reading until the main view has been initialised.
    bool OnOpenDocument(const std::filesystem::path& path);
    bool OnSaveDocument(const std::filesystem::path& path);
    bool ResetScene();
    void ClearParts();
    void InitCharacterItem();

    // --- loading ---
    void OpenCollectionFile(const std::string& modelPath, const std::string& entryName);
    void LoadBasePose(const std::string& path);
    // The items of a tree file under parent; the last one made, or kNoItem.
    OutlineId ReadPartsDefinition(OutlineId parent, const std::string& fileName);
    CPartObject* LoadPart(const std::string& path, CPartObject* part, rm::Frame* parentFrame);
    void ReloadPartModel(const std::string& path, CPartObject* part);

    // --- queries ---
    CPartObject* FindPartForItem(OutlineId item) const;
    CPartObject* FindPartByPath(std::string_view path) const;
    const std::string* GetItemKind(OutlineId item) const;
    rm::Frame* GetEditTarget();
    bool IsCharacterItem(OutlineId item) const;
    OutlineId FindItemByLabel(std::string_view label) const;
    OutlineId FindItemForPath(std::string_view path) const;
    // Target frames of the colour objects of that general name, part by part.
    std::vector<Ref<rm::Frame>> CollectFramesByGeneralName(std::string_view name) const;

    // --- operations ---
    void SetPartShown(OutlineId item, int shown);
    void CheckItem(OutlineId item);
    // Ticks the box of every item that has a part exactly when the part is shown.
    void CheckItemsOfShownParts();
    bool DeleteSelectedPart();

    // --- lights and eyes ---
    void CreateSceneLights(bool keepPositions);
    void ApplyEyeTextures(CPartObject* part);

    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(std::string title) { m_strTitle = std::move(title); }
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    // Whether a base pose has been loaded from the collection: a new scene leaves it set,
    // so the next base pose asks before it replaces the scene.
    bool BasePoseLoaded() const { return m_bBasePoseLoaded; }
    void SetBasePoseLoaded(bool loaded) { m_bBasePoseLoaded = loaded; }

    // The items the parts tree shows, what each stands for, and the selection.
    Outline& GetOutline() { return m_outline; }
    const Outline& GetOutline() const { return m_outline; }

    // Whether parts the scene file named could not be loaded (their models were not to be
    // had): the scene then holds less than its file, and saving over the file would lose
    // them, so the save asks first. A new scene or a new base pose is whole again.
    enum class Completeness { Whole, PartsMissing };
    Completeness GetCompleteness() const { return m_completeness; }
    void SetCompleteness(Completeness completeness) { m_completeness = completeness; }

    std::vector<std::unique_ptr<CPartObject>> m_rootParts;
    std::vector<CPartObject*> m_allParts;
    Ref<rm::Frame> m_lpfRoot;
    Ref<rm::Frame> m_lpfScene;
    Ref<rm::Frame> m_lpfOption;
    Ref<rm::Frame> m_lpfCharacter;

    // Parts that were loaded but found no place (their parent part was not loaded, or
    // their model had no frame). They stay in m_allParts, so something has to own them.
    std::vector<std::unique_ptr<CPartObject>> m_unplacedParts;
    // The base pose the scene was built from; the scene file keeps it to rebuild the outline.
    std::string m_strBasePose;

private:
    friend class SceneFile;
    // Takes a part with its subtree out of the document and deletes it.
    void DeletePart(CPartObject* part);
    // The lights', the character's and the props' items; without `characterTree` the
    // character item stays empty (its tree file is not to be had).
    void RebuildTree(const std::string& basePosePath, bool characterTree = true);
    Outline m_outline;
    // What one load did: the part LoadPart hands back (a new root part, or a new part below
    // the scene frame), and the new part it made and attached, wherever that hangs.
    struct PartLoad {
        CPartObject* returned = nullptr;
        CPartObject* attachedNew = nullptr;
    };
    PartLoad LoadPartInScene(const std::string& path, CPartObject* part, rm::Frame* parentFrame);

    std::string m_strTitle;
    bool m_bModified = false;
    // While a base pose of the figure already in the scene loads: the colours its parts take
    // by general name in place of their models' own.
    std::map<std::string, ColorObject::Colours> m_basePoseColours;
    Completeness m_completeness = Completeness::Whole;
    bool m_bBasePoseLoaded = false;
};

// Renames every frame below `frame` (not `frame` itself) that has no "@" to name@nnnn.
void GiveUniqueNames(rm::Frame* frame);
// Keeps the colour objects whose target frame is in the model and clears the marker frames.
void FilterColorObjects(CPartObject* part, rm::Frame* model);
// Deletes the meshes of the first frame of each marker name in the model.
void ClearMarkerFrames(rm::Frame* model);

// The picture at path, else the same name in the base directory, its TEXTURE, BACKGROUND
// and IMAGE folders, then the same under the setup path; "" when found nowhere.
std::string ResolvePicturePath(const std::string& path);
void ResolveRenderPictures();

}  // namespace corvina::scene
