#include "platform/rm/frame.h"

#include <algorithm>

namespace corvina::rm {

namespace {

template <typename T, typename P>
bool EraseOne(std::vector<Ref<T>>& list, const P* item) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Ref<T>& r) { return r.Get() == item; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

template <typename T>
bool Contains(const std::vector<Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<T>& r) { return r.Get() == item; });
}

// The world matrix of a reference frame; the world itself for null.
Matrix ReferenceMatrix(const Frame* reference) {
    return reference ? reference->GetWorldMatrix() : Matrix::Identity();
}

// The placement relative to the frame's own parent is its local matrix: taken as it stands,
// not through the world and back, where floats far from the origin lose the low bits of
// every axis and a placement saved and read again would drift.
bool IsParentSpace(const Frame* self, const Frame* reference) {
    return reference && reference == self->GetParent();
}

}  // namespace

Frame::~Frame() {
    for (auto& child : m_children) child->m_parent = nullptr;
}

bool Frame::IsAncestorOf(const Frame* other) const {
    for (const Frame* f = other ? other->m_parent : nullptr; f; f = f->m_parent)
        if (f == this) return true;
    return false;
}

bool Frame::AddChild(const Ref<Frame>& child) {
    if (!child || child.Get() == this || child->IsAncestorOf(this)) return false;
    if (child->m_parent == this) return true;
    // Work on a copy: the former parent may hold the only reference, and `child` may be an
    // element of the former parent's list, gone once it is detached.
    Ref<Frame> moving = child;
    if (moving->m_parent) moving->m_parent->DetachChild(moving.Get());
    moving->m_parent = this;
    m_children.push_back(std::move(moving));
    return true;
}

void Frame::DetachChild(Frame* child) {
    EraseOne(m_children, child);
}

bool Frame::DeleteChild(Frame* child) {
    if (!child || child->m_parent != this) return false;
    child->m_parent = nullptr;
    Ref<Frame> keep(child);
    DetachChild(child);
    return true;
}

bool Frame::AddVisual(const Ref<Visual>& visual) {
    if (!visual || Contains(m_visuals, visual.Get())) return false;
    m_visuals.push_back(visual);
    return true;
}

bool Frame::DeleteVisual(const Visual* visual) { return EraseOne(m_visuals, visual); }

bool Frame::AddLight(const Ref<Light>& light) {
    if (!light || Contains(m_lights, light.Get())) return false;
    m_lights.push_back(light);
    return true;
}

bool Frame::DeleteLight(const Light* light) { return EraseOne(m_lights, light); }

void Frame::AddTransform(CombineType combine, const Matrix& m) {
    switch (combine) {
        case CombineType::Replace: m_transform = m; break;
        case CombineType::Before: m_transform = m * m_transform; break;
        case CombineType::After: m_transform = m_transform * m; break;
    }
}

Matrix Frame::MatrixTo(const Frame* ancestor) const {
    Matrix r = m_transform;
    for (const Frame* f = m_parent; f && f != ancestor; f = f->m_parent) r = r * f->m_transform;
    return r;
}

Matrix Frame::GetWorldMatrix() const { return MatrixTo(nullptr); }

Matrix Frame::GetParentWorldMatrix() const {
    return m_parent ? m_parent->GetWorldMatrix() : Matrix::Identity();
}

bool Frame::SetPosition(const Frame* reference, Vector position) {
    if (IsParentSpace(this, reference)) {
        m_transform.SetPosition(position);
        return true;
    }
    const Vector world = TransformPoint(position, ReferenceMatrix(reference));
    const auto toParent = Inverse(GetParentWorldMatrix());
    if (!toParent) return false;
    m_transform.SetPosition(TransformPoint(world, *toParent));
    return true;
}

Vector Frame::GetPosition(const Frame* reference) const {
    if (IsParentSpace(this, reference)) return m_transform.Position();
    const Vector world = GetWorldMatrix().Position();
    if (!reference) return world;
    const auto toReference = Inverse(reference->GetWorldMatrix());
    return toReference ? TransformPoint(world, *toReference) : Vector{};
}

bool Frame::SetOrientation(const Frame* reference, Vector dir, Vector up) {
    // Reference space to parent space, directions only.
    Matrix m = Matrix::Identity();
    if (!IsParentSpace(this, reference)) {
        const auto toParent = Inverse(GetParentWorldMatrix());
        if (!toParent) return false;
        m = ReferenceMatrix(reference) * *toParent;
    }
    const Vector z = Normalize(TransformDirection(dir, m));
    const Vector u = TransformDirection(up, m);
    const Vector x = Normalize(Cross(u, z));
    constexpr float kParallel = 1e-6f;
    if (Dot(z, z) == 0 || Modulus(Cross(u, z)) <= kParallel * Modulus(u)) return false;
    // Keep the lengths of the axes: turning a scaled model must not change its size.
    const Vector lengths{Modulus(m_transform.Row(0)), Modulus(m_transform.Row(1)), Modulus(m_transform.Row(2))};
    m_transform.SetRow(0, x * lengths.x);
    m_transform.SetRow(1, Cross(z, x) * lengths.y);
    m_transform.SetRow(2, z * lengths.z);
    return true;
}

Orientation Frame::GetOrientation(const Frame* reference) const {
    if (IsParentSpace(this, reference)) return {Normalize(m_transform.Row(2)), Normalize(m_transform.Row(1))};
    Matrix m = GetWorldMatrix();
    if (reference) {
        if (auto toReference = Inverse(reference->GetWorldMatrix())) m = m * *toReference;
    }
    return {Normalize(TransformDirection({0, 0, 1}, m)), Normalize(TransformDirection({0, 1, 0}, m))};
}

void Frame::SetRotation(const Frame* reference, Vector axis, float radiansPerStep) {
    Matrix m = ReferenceMatrix(reference);
    if (auto toParent = Inverse(GetParentWorldMatrix())) m = m * *toParent;
    m_rotationAxis = TransformDirection(axis, m);
    m_rotationRate = radiansPerStep;
}

void Frame::Move(float delta) {
    if (m_rotationRate != 0 && Dot(m_rotationAxis, m_rotationAxis) > 0) {
        // Turn about the frame's own origin: the axes turn, the position stays.
        const Vector position = m_transform.Position();
        m_transform = m_transform * Matrix::RotationAxis(m_rotationAxis, m_rotationRate * delta);
        m_transform.SetPosition(position);
    }
    // A child's Move may not change this list, but take a copy so that it could.
    const std::vector<Ref<Frame>> children = m_children;
    for (const auto& child : children) child->Move(delta);
}

Vector Frame::Transform(Vector local) const { return TransformPoint(local, GetWorldMatrix()); }

std::optional<Vector> Frame::InverseTransform(Vector world) const {
    const auto inverse = Inverse(GetWorldMatrix());
    if (!inverse) return std::nullopt;
    return TransformPoint(world, *inverse);
}

void Frame::CollectBoxes(const Matrix& toTop, std::optional<Box>& box) const {
    for (const auto& visual : m_visuals) {
        const auto own = visual->GetBox();
        if (!own) continue;
        const Box b = TransformBox(*own, toTop);
        box = box ? Union(*box, b) : b;
    }
    for (const auto& child : m_children) child->CollectBoxes(child->m_transform * toTop, box);
}

std::optional<Box> Frame::GetHierarchyBox() const {
    std::optional<Box> box;
    CollectBoxes(Matrix::Identity(), box);
    return box;
}

}  // namespace corvina::rm
