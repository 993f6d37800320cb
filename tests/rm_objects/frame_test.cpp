#include <gtest/gtest.h>

#include "platform/rm/retained_mode.h"
#include "test_util.h"

namespace corvina::rm {
namespace {

// Two hierarchies: a turned, offset parent with a child, and an unrelated scaled root.
struct Scene {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<Frame> a = rm->CreateFrame(nullptr);
    Ref<Frame> b = rm->CreateFrame(a.Get());
    Ref<Frame> c = rm->CreateFrame(nullptr);
    Scene() {
        a->AddTransform(CombineType::Replace, Matrix::RotationAxis({0, 1, 0}, kPi / 2));
        a->SetPosition(nullptr, {1, 2, 3});
        b->SetPosition(a.Get(), {0, 0, 5});
        c->AddTransform(CombineType::Replace,
                        Matrix::Scale({2, 2, 2}) * Matrix::RotationAxis({1, 0, 0}, 0.3f));
        c->SetPosition(nullptr, {-4, 0, 1});
    }
};

TEST(RmFrame, PositionsRelativeToOtherFrames) {
    Scene s;
    // A turned a quarter about y sends its +z to world +x: (0,0,5) in A is (1,2,3) + (5,0,0).
    EXPECT_TRUE(Near(s.b->GetPosition(nullptr), {6, 2, 3}));
    EXPECT_TRUE(Near(s.b->GetPosition(s.a.Get()), {0, 0, 5}));
    EXPECT_TRUE(Near(s.a->GetPosition(s.b.Get()), {0, 0, -5}));
    EXPECT_TRUE(Near(s.b->Transform({0, 0, 1}), {7, 2, 3}));

    struct Case { Frame* frame; Frame* reference; Vector position; };
    const Case cases[] = {
        {s.b.Get(), s.c.Get(), {1, -2, 3}},
        {s.b.Get(), nullptr, {7, 8, 9}},
        {s.c.Get(), s.b.Get(), {0.5f, 0, -1}},
        {s.a.Get(), s.c.Get(), {3, 3, 3}},
    };
    for (const auto& c : cases) {
        c.frame->SetPosition(c.reference, c.position);
        EXPECT_TRUE(Near(c.frame->GetPosition(c.reference), c.position));
        const Vector world = c.reference ? c.reference->Transform(c.position) : c.position;
        EXPECT_TRUE(Near(c.frame->GetPosition(nullptr), world));
    }
}

TEST(RmFrame, OrientationsRelativeToOtherFrames) {
    Scene s;
    const Vector up{0, 1, 0};
    // Default axes: +z forward, +y up, +x = up × dir.
    EXPECT_TRUE(s.b->SetOrientation(nullptr, {0, 0, 1}, up));
    EXPECT_TRUE(Near(s.b->GetTransform().Row(0), {0, 0, 1}));  // world x is the turned parent's z
    EXPECT_TRUE(Near(s.b->Transform({1, 0, 0}) - s.b->Transform({}), {1, 0, 0}));

    struct Case { Frame* frame; Frame* reference; Vector dir; Vector up; Vector wantUp; };
    const Case cases[] = {
        {s.b.Get(), s.c.Get(), {1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {s.b.Get(), nullptr, {0, 0, 2}, {1, 1, 0}, {1, 1, 0}},
        {s.c.Get(), s.b.Get(), {1, 1, 1}, {0, 0, 1}, {-1, -1, 2}},  // up made perpendicular
    };
    for (const auto& c : cases) {
        const Vector position = c.frame->GetPosition(nullptr);
        ASSERT_TRUE(c.frame->SetOrientation(c.reference, c.dir, c.up));
        const Orientation o = c.frame->GetOrientation(c.reference);
        EXPECT_TRUE(Near(o.dir, Normalize(c.dir)));
        EXPECT_TRUE(Near(o.up, Normalize(c.wantUp)));
        EXPECT_TRUE(Near(c.frame->GetPosition(nullptr), position));  // orientation leaves it in place
    }
    // A scaled frame keeps its size when turned.
    EXPECT_NEAR(Modulus(s.c->GetTransform().Row(0)), 2, kTolerance);
    EXPECT_NEAR(Modulus(s.c->GetTransform().Row(2)), 2, kTolerance);
    const Matrix before = s.b->GetTransform();
    EXPECT_FALSE(s.b->SetOrientation(nullptr, {0, 2, 0}, {0, 1, 0}));  // up parallel to dir
    EXPECT_FALSE(s.b->SetOrientation(nullptr, {}, {0, 1, 0}));
    EXPECT_EQ(s.b->GetTransform(), before);
}

TEST(RmFrame, TransformAndInverseRoundTrip) {
    Scene s;
    Ref<Frame> d = s.rm->CreateFrame(s.b.Get());
    d->AddTransform(CombineType::Replace, Matrix::Scale({0.5f, 3, 1}) * Matrix::Translation({1, 1, 1}));
    for (Vector p : {Vector{}, Vector{1, 2, 3}, Vector{-7, 0.25f, 100}}) {
        for (Frame* f : {s.b.Get(), s.c.Get(), d.Get()}) {
            const auto back = f->InverseTransform(f->Transform(p));
            ASSERT_TRUE(back);
            EXPECT_TRUE(Near(*back, p, 1e-3f));
        }
    }
    d->AddTransform(CombineType::Replace, Matrix::Scale({1, 0, 1}));
    EXPECT_FALSE(d->InverseTransform({1, 1, 1}));
}

// A placement relative to the frame's own parent is its local matrix, exactly, however far
// the parent is from the origin: a round trip through the world would snap it to the grid
// of floats out there (about 0.008 units at 1e5).
TEST(RmFrame, PlacementOnTheParentIsExactFarFromTheOrigin) {
    for (float far : {0.0f, 1e5f, -7.5e5f}) {
        SCOPED_TRACE(far);
        Ref<RetainedMode> rm = RetainedMode::Create();
        Ref<Frame> root = rm->CreateFrame(nullptr);
        Ref<Frame> parent = rm->CreateFrame(root.Get());
        Ref<Frame> child = rm->CreateFrame(parent.Get());
        parent->SetPosition(root.Get(), {far, 3, 55});
        parent->SetOrientation(root.Get(), {0.6f, 0, 0.8f}, {0, 1, 0});
        const Vector position{0.3f, -0.7f, 0.11f};
        ASSERT_TRUE(child->SetPosition(parent.Get(), position));
        ASSERT_TRUE(child->SetOrientation(parent.Get(), {0, 0.6f, 0.8f}, {0.1f, 0.8f, -0.6f}));
        EXPECT_EQ(child->GetPosition(parent.Get()), position);
        const Orientation o = child->GetOrientation(parent.Get());
        EXPECT_TRUE(Near(o.dir, {0, 0.6f, 0.8f}, 1e-6f));
        EXPECT_NEAR(Dot(o.dir, o.up), 0, 1e-6f);
        EXPECT_NEAR(o.up.y, 0.8f / std::sqrt(1.01f), 1e-6f);
        // Taken again, the same placement stays bit for bit.
        const Matrix local = child->GetTransform();
        ASSERT_TRUE(child->SetPosition(parent.Get(), child->GetPosition(parent.Get())));
        EXPECT_EQ(child->GetTransform(), local);
        // Seen from the root, the child is where the parent's placement puts it.
        EXPECT_TRUE(Near(child->GetPosition(root.Get()), TransformPoint(position, parent->GetWorldMatrix()), 0.05f));
    }
}

TEST(RmFrame, AddTransformCombines) {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<Frame> f = rm->CreateFrame(nullptr);
    const Matrix turn = Matrix::RotationAxis({0, 1, 0}, kPi / 2);
    struct Case { CombineType combine; Vector position; };
    // After turns in the parent's space, so the offset turns too; Before turns only the axes.
    const Case cases[] = {{CombineType::Replace, {0, 0, 0}}, {CombineType::Before, {1, 0, 0}},
                          {CombineType::After, {0, 0, -1}}};
    for (const auto& c : cases) {
        f->AddTransform(CombineType::Replace, Matrix::Translation({1, 0, 0}));
        f->AddTransform(c.combine, turn);
        EXPECT_TRUE(Near(f->GetPosition(nullptr), c.position));
        EXPECT_TRUE(Near(f->GetOrientation(nullptr).dir, {1, 0, 0}));
    }
}

TEST(RmFrame, AddChildMovesAndKeepsTheLocalPlacement) {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<Frame> oldParent = rm->CreateFrame(nullptr);
    Ref<Frame> newParent = rm->CreateFrame(nullptr);
    newParent->SetPosition(nullptr, {5, 0, 0});
    Frame* child = rm->CreateFrame(oldParent.Get()).Get();  // only the old parent holds it
    child->SetPosition(nullptr, {1, 2, 3});

    ASSERT_TRUE(newParent->AddChild(Ref<Frame>(child)));
    EXPECT_EQ(child->GetParent(), newParent.Get());
    EXPECT_TRUE(oldParent->GetChildren().empty());
    ASSERT_EQ(newParent->GetChildren().size(), 1u);
    EXPECT_TRUE(Near(child->GetPosition(nullptr), {6, 2, 3}));  // followed its new parent
    EXPECT_TRUE(Near(child->GetPosition(newParent.Get()), {1, 2, 3}));

    // No cycles: a frame cannot take its own ancestor or itself.
    Ref<Frame> grandchild = rm->CreateFrame(child);
    EXPECT_FALSE(grandchild->AddChild(newParent));
    EXPECT_FALSE(child->AddChild(Ref<Frame>(child)));
    EXPECT_FALSE(oldParent->DeleteChild(child));

    // Taken straight out of the former parent's own list, which the move changes.
    Ref<Frame> third = rm->CreateFrame(nullptr);
    Ref<Frame> sibling = rm->CreateFrame(nullptr);
    ASSERT_TRUE(third->AddChild(newParent->GetChildren().front()));
    ASSERT_TRUE(third->AddChild(sibling));
    ASSERT_TRUE(newParent->AddChild(third->GetChildren().front()));
    EXPECT_EQ(child->GetParent(), newParent.Get());
    EXPECT_EQ(sibling->GetParent(), third.Get());
    ASSERT_EQ(third->GetChildren().size(), 1u);
    EXPECT_EQ(third->GetChildren().front(), sibling);

    EXPECT_TRUE(newParent->DeleteChild(child));
    EXPECT_EQ(grandchild->GetParent(), nullptr);  // the child went, and its subtree with it
    EXPECT_TRUE(newParent->GetChildren().empty());
}

TEST(RmFrame, VisualsAndLights) {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<Frame> f = rm->CreateFrame(nullptr);
    Ref<MeshBuilder> mesh = rm->CreateMeshBuilder();
    Ref<Light> light = rm->CreateLight(LightType::Ambient, 0x363636u);
    EXPECT_TRUE(f->AddVisual(mesh));
    EXPECT_FALSE(f->AddVisual(mesh));
    EXPECT_TRUE(f->AddLight(light));
    EXPECT_EQ(RefCast<MeshBuilder>(f->GetVisuals().at(0)), mesh);
    EXPECT_EQ(f->GetLights().at(0)->GetColor(), 0xFF363636u);
    EXPECT_TRUE(f->DeleteVisual(mesh.Get()));
    EXPECT_FALSE(f->DeleteVisual(mesh.Get()));
    EXPECT_TRUE(f->DeleteLight(light.Get()));
    EXPECT_TRUE(f->GetVisuals().empty() && f->GetLights().empty());
}

TEST(RmFrame, RotationRateTurnsOnMove) {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<Frame> parent = rm->CreateFrame(nullptr);
    Ref<Frame> spinner = rm->CreateFrame(parent.Get());
    Ref<Frame> rider = rm->CreateFrame(spinner.Get());
    parent->SetPosition(nullptr, {10, 0, 0});
    spinner->SetPosition(nullptr, {10, 0, 5});
    rider->SetPosition(spinner.Get(), {0, 0, 1});
    spinner->SetRotation(nullptr, {0, 1, 0}, kPi / 4);
    parent->Move(2);  // rate × step = a quarter turn
    EXPECT_TRUE(Near(spinner->GetPosition(nullptr), {10, 0, 5}));  // turns about its own origin
    EXPECT_TRUE(Near(spinner->GetOrientation(nullptr).dir, {1, 0, 0}));
    EXPECT_TRUE(Near(rider->GetPosition(nullptr), {11, 0, 5}));
}

TEST(RmFrame, BoxesAreOwnOrHierarchy) {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<Frame> top = rm->CreateFrame(nullptr);
    Ref<Frame> leaf = rm->CreateFrame(top.Get());
    top->SetPosition(nullptr, {100, 0, 0});  // world placement must not leak into the box
    leaf->AddTransform(CombineType::Replace, Matrix::Scale({2, 2, 2}) * Matrix::Translation({10, 0, 0}));

    const Vector cube[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
    const uint32_t faces[] = {3, 0, 1, 2, 3, 1, 2, 3, 0};
    for (Frame* f : {top.Get(), leaf.Get()}) {
        Ref<MeshBuilder> mesh = rm->CreateMeshBuilder();
        ASSERT_TRUE(mesh->AddFaces(cube, {}, faces, FaceDataLayout::VerticesOnly));
        f->AddVisual(mesh);
    }
    EXPECT_FALSE(top->GetBox());
    const auto box = top->GetHierarchyBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(Near(box->min, {0, 0, 0}));
    EXPECT_TRUE(Near(box->max, {12, 2, 2}));
    EXPECT_FALSE(rm->CreateFrame(nullptr)->GetHierarchyBox());

    top->SetBox({{-1, -1, -1}, {1, 1, 1}});
    EXPECT_EQ(top->GetBox()->max, (Vector{1, 1, 1}));
}

}  // namespace
}  // namespace corvina::rm
