#pragma once
// One loaded part: a model (a frame hierarchy read from one model file) hanging on a link
// frame of its parent part's model, or on a document frame for a root part. The leaves of
// the model are where child parts hang; they follow the model when it is replaced.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rm/frame.h"
#include "platform/rm/math.h"
#include "scene/color_object.h"

namespace corvina::scene {

class CPartObject {
public:
    CPartObject() = default;
    // Shows the part, deletes its colour objects and child parts, takes the model out of
    // the scene and leaves its parent part.
    ~CPartObject();
    CPartObject(const CPartObject&) = delete;
    CPartObject& operator=(const CPartObject&) = delete;

    // Hands the model's leaves' child frames (parts hanging there) over to the same-named
    // leaves of the new model, and takes the old model out of the scene.
    void SetModel(const Ref<rm::Frame>& model);
    // A new part: sets directory, path, model, link name and parent; with a parent the part
    // joins the parent's children (ownership moves there and null comes back) and the model
    // hangs on the parent's link frame. Without a parent the part comes back to the caller,
    // who hangs the model on a document frame.
    static std::unique_ptr<CPartObject> AttachToParent(std::unique_ptr<CPartObject> part,
                                                       const Ref<rm::Frame>& model, CPartObject* parent,
                                                       const std::string& linkName, const std::string& path);
    // A new model for this part; link name and parent stay.
    void Reattach(const Ref<rm::Frame>& model, const std::string& path, rm::Frame* characterRoot);

    void Hide();
    void Show();
    bool IsShown() const { return m_hiddenFrames.empty(); }
    rm::Frame* GetModel() const { return m_lpfModel.Get(); }

    void AddChildPart(std::unique_ptr<CPartObject> child);
    std::unique_ptr<CPartObject> RemoveChildPart(CPartObject* child);
    void AddColorObject(std::unique_ptr<ColorObject> object);
    void DeleteColorObjects();

    // This part and every part below it, parents before children.
    void CollectSubtree(std::vector<CPartObject*>& out);

    int32_t m_nIndex = -1;
    std::string m_strLinkName = "n/a";
    Ref<rm::Frame> m_lpfModel;
    CPartObject* m_pParent = nullptr;
    std::vector<std::unique_ptr<CPartObject>> m_children;
    std::vector<Ref<rm::Frame>> m_hiddenFrames;
    std::vector<Ref<rm::Visual>> m_hiddenVisuals;
    std::vector<Ref<rm::Frame>> m_leafFrames;
    std::vector<std::unique_ptr<ColorObject>> m_colorObjects;
    std::string m_strDir = "n/a";
    std::string m_strPath = "n/a";
    rm::Box m_box;
    bool m_hrLink = false;
    // Where a scene file hung the model when the parent had no frame of that name: written
    // back as it was read while the model hangs nowhere, so that a save keeps the limb.
    struct KeptHanging {
        std::string frame;
        rm::Vector position, direction, up;
    };
    std::optional<KeptHanging> m_keptHanging;

private:
    void HideFrame(rm::Frame* frame);
};

// Hangs `model` on `linkFrameName` of the parent's model at its origin with the identity
// orientation, or tells the user that the link frame is missing. True when it hangs.
bool HangOnLinkFrame(const Ref<rm::Frame>& model, CPartObject* parent, const std::string& linkName);

// Places a frame at the origin of `reference` with the identity orientation.
void PlaceAtOrigin(rm::Frame* frame, const rm::Frame* reference);

}  // namespace corvina::scene
