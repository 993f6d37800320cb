#pragma once
// Frames: a hierarchy of coordinate systems. Each frame has a local matrix that carries its
// points into its parent (row vectors, p_parent = p · local); the world matrix is the local
// matrix times each ancestor's in turn. A frame holds its children, visuals and lights; the
// parent link is raw, or it would cycle.
#include <optional>
#include <vector>

#include "platform/rm/light.h"
#include "platform/rm/math.h"
#include "platform/rm/object.h"

namespace corvina::rm {

enum class CombineType {
    Replace,  // the local matrix becomes M
    Before,   // M · local: applied in the frame's own space first
    After,    // local · M: applied in the parent's space, so it also moves the frame
};

// A frame's axes as seen from some other frame: where its +z (direction) and +y (up) point.
struct Orientation {
    Vector dir{0, 0, 1};
    Vector up{0, 1, 0};
};

class Frame : public Object {
public:
    explicit Frame(Ref<ObjectRegistry> registry) : Object(std::move(registry)) {}

    // --- hierarchy ---
    Frame* GetParent() const { return m_parent; }
    // Takes `child` from its former parent, if any; its local matrix is kept, so it now
    // follows this frame. Refused (false) for a null child, the frame itself or one of its
    // ancestors, which would make a cycle.
    bool AddChild(const Ref<Frame>& child);
    // False when `child` is not a child of this frame.
    bool DeleteChild(Frame* child);
    const std::vector<Ref<Frame>>& GetChildren() const { return m_children; }
    bool IsAncestorOf(const Frame* other) const;

    // --- contents ---
    bool AddVisual(const Ref<Visual>& visual);     // false for null or one already here
    bool DeleteVisual(const Visual* visual);       // false when it is not here
    const std::vector<Ref<Visual>>& GetVisuals() const { return m_visuals; }
    bool AddLight(const Ref<Light>& light);
    bool DeleteLight(const Light* light);
    const std::vector<Ref<Light>>& GetLights() const { return m_lights; }

    // --- placement ---
    const Matrix& GetTransform() const { return m_transform; }  // local: frame to parent
    void AddTransform(CombineType combine, const Matrix& m);
    Matrix GetWorldMatrix() const;                               // frame to world
    // Parent to world (identity for a root).
    Matrix GetParentWorldMatrix() const;

    // `reference` null means the world. The origin is put at `position` as the reference
    // frame sees it; the orientation is unchanged. False when the parent's matrix is
    // singular (nothing changes).
    bool SetPosition(const Frame* reference, Vector position);
    Vector GetPosition(const Frame* reference) const;
    // +z along `dir` and +y along `up` made perpendicular to `dir`, both as the reference sees
    // them; the position and the lengths of the axes (scale) are kept. False (nothing
    // changes) for a zero vector, an `up` parallel to `dir`, or a singular parent.
    bool SetOrientation(const Frame* reference, Vector dir, Vector up);
    Orientation GetOrientation(const Frame* reference) const;  // unit vectors

    // A turning rate of `radiansPerStep` about `axis` as the reference sees it (kept in the
    // parent's space); Move(delta) turns the frame about its own origin by rate · delta.
    void SetRotation(const Frame* reference, Vector axis, float radiansPerStep);
    // Applies the rates of this frame, then of its descendants.
    void Move(float delta);

    // A point of this frame in world coordinates, and back (nullopt when singular).
    Vector Transform(Vector local) const;
    std::optional<Vector> InverseTransform(Vector world) const;

    // The colour a viewport clears to when this frame is the scene it renders (0xAARRGGBB,
    // black by default).
    uint32_t GetSceneBackground() const { return m_background; }
    void SetSceneBackground(uint32_t argb) { m_background = argb; }
    void SetSceneBackgroundRGB(float r, float g, float b) { m_background = ArgbFromColor({r, g, b}); }

    // --- bounds ---
    void SetBox(const Box& box) { m_box = box; }
    void ClearBox() { m_box.reset(); }
    // Only a box set with SetBox; there is no default.
    std::optional<Box> GetBox() const { return m_box; }
    // The union of the boxes of the visuals of this frame and all frames below it, in this
    // frame's own coordinates; nullopt when no visual has a box.
    std::optional<Box> GetHierarchyBox() const;

protected:
    ~Frame() override;

private:
    void DetachChild(Frame* child);
    // The matrix that carries points of this frame into `ancestor` (an ancestor or null for
    // the world).
    Matrix MatrixTo(const Frame* ancestor) const;
    void CollectBoxes(const Matrix& toTop, std::optional<Box>& box) const;

    Frame* m_parent = nullptr;
    std::vector<Ref<Frame>> m_children;
    std::vector<Ref<Visual>> m_visuals;
    std::vector<Ref<Light>> m_lights;
    Matrix m_transform;
    std::optional<Box> m_box;
    Vector m_rotationAxis{0, 1, 0};
    float m_rotationRate = 0;
    uint32_t m_background = 0xFF000000;
};

}  // namespace corvina::rm
