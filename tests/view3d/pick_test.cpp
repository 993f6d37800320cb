// Picking in the 3D view, and what joint mode's rings do, over the demo characters: clicks
// checked against the rasterizer's own record of which part it drew at each pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rm/mesh_builder.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "scene/main_doc.h"
#include "scene/pose.h"
#include "services/communicator.h"
#include "demo_view_fixture.h"
#include "support/demo_scene.h"
#include "view3d/view3d_dlg.h"

namespace corvina::view3d {
namespace {

// The view's size in pixels, passed to StartView.
constexpr int kWidth = 640, kHeight = 480;
// A pixel near the top-left corner where no part is drawn. The tests use it as background, for
// presses that grab nothing and for clicks that clear.
constexpr MousePoint kBackground{12, 12};

// MouseEvent's fields run in the order action, point, Control, Shift. Down sets only Control and
// Move sets only Shift.
MouseEvent Down(MousePoint p, bool control = false) { return {MouseAction::LeftDown, p, control}; }
MouseEvent Move(MousePoint p, bool shift = false) { return {MouseAction::Move, p, false, shift}; }
MouseEvent Up(MousePoint p) { return {MouseAction::LeftUp, p}; }

// Gives the turn's size in radians. Summing the dot products of matching normalized rows gives the
// trace of the relative turn, and acos((trace - 1) / 2) is its angle. Equal matrices give trace 3
// and angle 0; a quarter turn about z gives 0 + 0 + 1 = 1 and pi/2. Normalizing drops scale, and
// the clamp keeps rounding inside acos's domain.
float AngleBetween(const rm::Matrix& a, const rm::Matrix& b) {
    // The turn taking a's axes to b's.
    float trace = 0;
    for (int i = 0; i < 3; ++i) trace += Dot(rm::Normalize(a.Row(i)), rm::Normalize(b.Row(i)));
    return std::acos(std::clamp((trace - 1) / 2, -1.0f, 1.0f));
}

// Fixture that loads a demo character and finds, from the rasterizer's tags, a pixel where each
// part shows in front, for clicks and drags.
class Pick : public corvina::view3d::testing::DemoView {
protected:
    // Each test starts in move mode, with no axis lock and joint mode off.
    void SetUp() override {
        StartView({kWidth, kHeight}, [](services::CCommunicator& c) {
            c.m_nEditOp = kEditMove;
            c.m_nAxisLock = kAxisFree;
            c.WriteSettingInt("view", "joint", 0);
        });
    }

    void LoadCharacter(const char* path, const char* label) {
        LoadFigure(path, label);
        // Both characters share the body labels used here, so a missing left forearm means the
        // figure did not load. Nothing stays selected afterwards.
        ASSERT_NE(doc.FindItemByLabel(text::Utf8ToSjis("左前腕")), 0u);
        tree.Select(scene::kNoItem);
    }
    // The ball is opened with the option item selected and found again as that item's first child.
    // The selection is cleared afterwards.
    scene::CPartObject* AddBall() {
        tree.Select(doc.GetOutline().OptionItem());
        doc.OpenCollectionFile("OPTION\\ball.x", text::Utf8ToSjis("ボール"));
        EXPECT_TRUE(ports.messageBox.shown.empty());
        scene::CPartObject* ball = doc.FindPartForItem(tree.FirstChild(doc.GetOutline().OptionItem()));
        tree.Select(scene::kNoItem);
        return ball;
    }

    // The view drawn with the rasterizer's tags on: for each part, a pixel well inside where
    // it was drawn in front (its 5 x 5 neighbourhood all its own).
    std::map<const scene::CPartObject*, MousePoint> FrontPixels() {
        // Index 0 stands for no part, so part tags start at 1 and parts[i] gives back the part for
        // tag i.
        std::unordered_map<const rm::Frame*, uint32_t> partOf;
        std::vector<const scene::CPartObject*> parts{nullptr};
        for (scene::CPartObject* part : doc.m_allParts)
            if (part->GetModel()) {
                partOf[part->GetModel()] = static_cast<uint32_t>(parts.size());
                parts.push_back(part);
            }
        rm::Device* device = view.GetDevice();
        // Tagging is on only for this one redraw and is switched off before returning, so later
        // draws and picks run as normal.
        device->EnableTags(true);
        view.GetMainViewport()->SetTagParts(&partOf);
        view.Redraw();
        const uint32_t* tags = device->Tags();
        const std::vector<rm::Viewport::TagSurface>& surfaces = view.GetMainViewport()->TagSurfaces();
        const int w = device->GetWidth(), h = device->GetHeight();
        auto partAt = [&](int x, int y) -> uint32_t {
            // Each pixel's tag names a surface. 0 or a number past the list means no part;
            // otherwise surfaces[s - 1] holds the part's index.
            const uint32_t s = rm::Viewport::TagSurfaceOf(tags[static_cast<size_t>(y) * w + x]);
            return s == 0 || s > surfaces.size() ? 0 : surfaces[s - 1].part;
        };
        std::map<const scene::CPartObject*, MousePoint> out;
        // The scan skips a 2-pixel border so the 5 × 5 test never reads outside the buffer. For
        // each part it keeps the first qualifying pixel in row order.
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x) {
                const uint32_t p = partAt(x, y);
                if (p == 0 || out.count(parts[p])) continue;
                bool inside = true;
                for (int dy = -2; dy <= 2 && inside; ++dy)
                    for (int dx = -2; dx <= 2 && inside; ++dx) inside = partAt(x + dx, y + dy) == p;
                if (inside) out[parts[p]] = {x, y};
            }
        view.GetMainViewport()->SetTagParts(nullptr);
        device->EnableTags(false);
        return out;
    }
    // Presses and releases at the same point, then returns what the tree has selected.
    scene::OutlineId Click(MousePoint p) {
        view.HandleMouse(Down(p));
        view.HandleMouse(Up(p));
        return tree.Selected();
    }
    // Sets joint mode through the same setting that SetUp writes.
    void SetJointMode(bool on) { services::GetCommunicator().WriteSettingInt("view", "joint", on ? 1 : 0); }
    // Projects a world point through the main viewport, divides by w and rounds down to a whole
    // pixel.
    MousePoint OnScreen(rm::Vector world) const {
        rm::Vector4 s;
        view.GetMainViewport()->Transform(&s, world);
        return {static_cast<int>(std::floor(s.x / s.w)), static_cast<int>(std::floor(s.y / s.w))};
    }
};

// Both characters are loaded in turn, and each body part with a front pixel is clicked starting
// from an empty selection.
TEST_F(Pick, AClickSelectsEachBodyPartOfBothCharactersWhereItIsDrawnInFront) {
    for (const auto& [path, label] : {std::pair{"STD\\std.OBJ", "標準体型"}, std::pair{"CHIBI\\chibi.OBJ", "ちび"}}) {
        SCOPED_TRACE(path);
        LoadCharacter(path, label);
        const std::map<const scene::CPartObject*, MousePoint> front = FrontPixels();
        size_t picked = 0;
        for (scene::CPartObject* part : scene::BodyParts(doc)) {
            auto it = front.find(part);
            if (it == front.end()) continue;  // covered everywhere by others
            SCOPED_TRACE(part->m_strPath);
            tree.Select(scene::kNoItem);
            ports.notices.notices.clear();
            const scene::OutlineId item = Click(it->second);
            EXPECT_EQ(item, scene::ItemOfPart(doc, part));
            // The windows hear it as they do a click in the tree.
            EXPECT_TRUE(std::find(ports.notices.notices.begin(), ports.notices.notices.end(),
                                  ui::Notice{ui::Notice::Kind::SelectPart, item, true}) != ports.notices.notices.end());
            // A pick only selects; it adds no undo step.
            EXPECT_TRUE(view.GetUndoList().Empty());
            ++picked;
        }
        // Some parts may be hidden behind others everywhere, but at least ten must be reachable.
        EXPECT_GE(picked, 10u);
        // The background takes the selection away.
        EXPECT_EQ(Click(kBackground), scene::kNoItem);
    }
}

TEST_F(Pick, ClickingAgainAtTheSameSpotGoesToThePartBehindAndRound) {
    LoadCharacter("STD\\std.OBJ", "標準体型");
    const std::map<const scene::CPartObject*, MousePoint> front = FrontPixels();
    // A spot where the figure is two or more parts deep.
    std::optional<MousePoint> spot;
    // Takes the first front pixel, in map order, where PartsAt reports two or more parts. hits
    // keeps that list in the order the clicks go through it.
    std::vector<PickHit> hits;
    for (const auto& [part, p] : front)
        if ((hits = view.PartsAt(p)).size() >= 2) {
            spot = p;
            break;
        }
    ASSERT_TRUE(spot);
    std::vector<scene::OutlineId> expected;
    for (const PickHit& h : hits) expected.push_back(scene::ItemOfPart(doc, h.part));
    // Clicking once more than there are hits checks the wrap. With two hits the clicks go to the
    // first, the second, then the first again.
    for (size_t i = 0; i <= hits.size(); ++i) EXPECT_EQ(Click(*spot), expected[i % hits.size()]) << "click " << i;
    // The second is what shows there once the first is hidden.
    hits.front().part->Hide();
    tree.Select(scene::kNoItem);
    EXPECT_EQ(Click(*spot), expected[1]);
    // Shown again, so the scene is as it was.
    hits.front().part->Show();
}

TEST_F(Pick, HiddenPartsAreSkippedTransparentOnesPropsAndShownLightMarkersArePicked) {
    LoadCharacter("STD\\std.OBJ", "標準体型");
    scene::CPartObject* ball = AddBall();
    // The point light's marker is shown before the tagged draw, so it gets a front pixel of its
    // own.
    const std::string marker = "LIGHT1\\POINT.X";
    const scene::OutlineId markerItem = doc.FindItemForPath(marker);
    ASSERT_NE(markerItem, 0u);
    doc.SetPartShown(markerItem, 1);
    std::map<const scene::CPartObject*, MousePoint> front = FrontPixels();
    scene::CPartObject* head = Part("頭");
    scene::CPartObject* markerPart = doc.FindPartByPath(marker);
    for (const scene::CPartObject* p : {head, ball, markerPart}) ASSERT_TRUE(front.count(p));

    EXPECT_EQ(Click(front[ball]), scene::ItemOfPart(doc, ball));
    EXPECT_EQ(Click(front[markerPart]), markerItem);
    // Unchecked, the marker is not drawn and so not picked.
    doc.SetPartShown(markerItem, 0);
    tree.Select(scene::kNoItem);
    EXPECT_NE(Click(front[markerPart]), markerItem);

    head->Hide();
    tree.Select(scene::kNoItem);
    // The hidden head is passed over: whatever the click finds there, it is not the head.
    EXPECT_NE(Click(front[head]), scene::ItemOfPart(doc, head));
    head->Show();

    // A ball of glass: the rasterizer records no opaque face of it, the click still finds it.
    for (const Ref<rm::Visual>& v : ball->GetModel()->GetVisuals())
        if (auto* mesh = dynamic_cast<rm::MeshBuilder*>(v.Get())) mesh->SetColor(0x40FFFFFF);
    // The colour is set on the model's own meshes and on those of its direct children; deeper
    // frames are left as they are.
    for (const Ref<rm::Frame>& child : ball->GetModel()->GetChildren())
        for (const Ref<rm::Visual>& v : child->GetVisuals())
            if (auto* mesh = dynamic_cast<rm::MeshBuilder*>(v.Get())) mesh->SetColor(0x40FFFFFF);
    const MousePoint glass = front[ball];
    // The recoloured ball has no tagged pixel left, yet the click below still finds it at the same
    // point, so picking does not rest on the tags alone.
    EXPECT_FALSE(FrontPixels().count(ball));
    tree.Select(scene::kNoItem);
    EXPECT_EQ(Click(glass), scene::ItemOfPart(doc, ball));
}

TEST_F(Pick, EachShadingModePicksWhatItDraws) {
    LoadCharacter("STD\\std.OBJ", "標準体型");
    scene::CPartObject* head = Part("頭");
    const rm::Matrix world = head->GetModel()->GetWorldMatrix();
    // A corner of the head's mesh that the view shows in front of everything else.
    std::optional<MousePoint> corner;
    const std::map<const scene::CPartObject*, MousePoint> front = FrontPixels();
    ASSERT_TRUE(front.count(head));
    // Each case gives a shading mode, a point, and whether the head must be among the parts
    // PartsAt reports there.
    struct Case {
        const char* what;
        int mode;
        MousePoint at;
        bool head;
    };
    const MousePoint inside = front.at(head);
    // Wireframe and points draw lines and dots: inside a face, far from any, is empty.
    std::vector<Case> cases = {{"gouraud, inside", 2, inside, true}, {"flat, inside", 1, inside, true},
                               {"phong, inside", 3, inside, true}};
    // A corner of the head's own mesh, wherever in its model the mesh hangs.
    std::function<void(const rm::Frame&, const rm::Matrix&)> find = [&](const rm::Frame& f, const rm::Matrix& w) {
        for (const Ref<rm::Visual>& v : f.GetVisuals())
            if (auto* mesh = dynamic_cast<const rm::MeshBuilder*>(v.Get()); mesh && !corner && !mesh->Vertices().empty())
                corner = OnScreen(rm::TransformPoint(mesh->Vertices()[mesh->Vertices().size() / 2], w));
        for (const Ref<rm::Frame>& child : f.GetChildren()) find(*child, child->GetTransform() * w);
    };
    find(*head->GetModel(), world);
    ASSERT_TRUE(corner);
    // Modes 0 and 4 are checked on the vertex itself and 2 pixels to its right, both of which must
    // count, and on the background, which must not.
    for (int mode : {0, 4}) {
        cases.push_back({mode == 0 ? "wireframe, on a corner" : "points, on a corner", mode, *corner, true});
        cases.push_back({mode == 0 ? "wireframe, 2 px off a corner" : "points, 2 px off a corner", mode,
                         {corner->x + 2, corner->y}, true});
        cases.push_back({mode == 0 ? "wireframe, background" : "points, background", mode, kBackground, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode is read from settings, so OnSettingsChanged is needed before PartsAt sees it.
        services::GetCommunicator().WriteSettingInt("dev", "mode", c.mode);
        view.OnSettingsChanged();
        const std::vector<PickHit> hits = view.PartsAt(c.at);
        const bool found = std::any_of(hits.begin(), hits.end(), [&](const PickHit& h) { return h.part == head; });
        EXPECT_EQ(found, c.head);
    }
}

TEST_F(Pick, EscTakesEveryKindOfDragBackWithoutAnUndoStep) {
    LoadCharacter("STD\\std.OBJ", "標準体型");
    scene::CPartObject* ball = AddBall();
    scene::CPartObject* forearm = Part("左前腕");
    struct Case {
        const char* what;
        scene::OutlineId select;
        bool joint;
        int op;
        rm::Frame* frame;
    };
    // The last case has nothing selected, so the rotate drag turns the whole scene's frame.
    const Case cases[] = {
        {"a prop moved", scene::ItemOfPart(doc, ball), false, kEditMove, ball->GetModel()},
        {"a prop turned", scene::ItemOfPart(doc, ball), false, kEditRotate, ball->GetModel()},
        {"a joint turned", scene::ItemOfPart(doc, forearm), true, kEditRotate, forearm->GetModel()},
        {"the whole scene looked at", scene::kNoItem, false, kEditRotate, doc.m_lpfScene.Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.Select(c.select);
        services::GetCommunicator().m_nEditOp = c.op;
        const rm::Matrix before = c.frame->GetWorldMatrix();
        const uint64_t edits = view.GetEditCount();
        // The joint case presses with Control held, which starts a turn at the joint even from the
        // background.
        view.HandleMouse(Down(kBackground, c.joint));
        // A 40 × 25 pixel move, enough for each frame to change visibly before the cancel.
        view.HandleMouse(Move({kBackground.x + 40, kBackground.y + 25}));
        EXPECT_NE(c.frame->GetWorldMatrix(), before);
        view.CancelDrag();
        EXPECT_EQ(c.frame->GetWorldMatrix(), before);
        EXPECT_FALSE(view.IsDragging());
        // The release that follows changes nothing more, and picks nothing.
        view.HandleMouse(Move({kBackground.x + 60, kBackground.y + 30}));
        view.HandleMouse(Up({kBackground.x + 60, kBackground.y + 30}));
        EXPECT_EQ(c.frame->GetWorldMatrix(), before);
        EXPECT_EQ(tree.Selected(), c.select);
        EXPECT_TRUE(view.GetUndoList().Empty());
        // Neither the drag nor its cancel counts as an edit.
        EXPECT_EQ(view.GetEditCount(), edits);
    }
}

TEST_F(Pick, InJointModeAPressOnABodyPartSelectsItAndTheDragTurnsItAtItsJoint) {
    LoadCharacter("STD\\std.OBJ", "標準体型");
    SetJointMode(true);
    const std::map<const scene::CPartObject*, MousePoint> front = FrontPixels();
    scene::CPartObject* forearm = Part("左前腕");
    scene::CPartObject* hand = Part("左手");
    ASSERT_TRUE(front.count(forearm));
    std::map<const scene::CPartObject*, rm::Matrix> placed;
    // Every part's local transform is recorded, so the check below shows that the drag touched the
    // forearm alone.
    for (scene::CPartObject* p : doc.m_allParts)
        if (p->GetModel()) placed[p] = p->GetModel()->GetTransform();
    const MousePoint at = front.at(forearm);
    view.HandleMouse(Down(at));
    EXPECT_EQ(tree.Selected(), scene::ItemOfPart(doc, forearm));
    // The press alone starts the joint drag, with no Control key held.
    EXPECT_TRUE(view.IsJointDrag());
    view.HandleMouse(Move({at.x + 30, at.y - 20}));
    view.HandleMouse(Up({at.x + 30, at.y - 20}));
    for (scene::CPartObject* p : doc.m_allParts) {
        if (!p->GetModel()) continue;
        SCOPED_TRACE(p->m_strPath);
        if (p == forearm)
            EXPECT_NE(p->GetModel()->GetTransform(), placed[p]);
        else
            EXPECT_EQ(p->GetModel()->GetTransform(), placed[p]);  // the hand hangs on as it did
    }
    // The hand is still the forearm's child, so with its own transform unchanged it follows the
    // forearm's turn.
    EXPECT_EQ(hand->m_pParent, forearm);
    EXPECT_EQ(view.GetUndoList().Size(), 1u);
}

TEST_F(Pick, InSimpleDisplayAJointDragKeepsTheFigureDrawnAndAWholeItemDragShowsBoxes) {
    LoadCharacter("STD\\std.OBJ", "標準体型");
    // Turns simple display on: a whole-item drag then shows boxes in place of the figure.
    services::GetCommunicator().WriteSettingInt("view", "s_mode", 1);
    const MousePoint to{kBackground.x + 30, kBackground.y + 20};
    struct Case {
        const char* what;
        const char* select;
        bool control;
        bool boxes;
    };
    const Case cases[] = {
        {"the forearm turned at its joint", "左前腕", true, false},
        {"the whole character moved", "左前腕", false, true},
        {"the head turned at its joint", "頭", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.Select(doc.FindItemByLabel(text::Utf8ToSjis(c.select)));
        view.HandleMouse(Down(kBackground, c.control));
        view.HandleMouse(Move(to));
        // A proxy frame exists only during the whole-item drag.
        EXPECT_EQ(view.GetProxyFrame() != nullptr, c.boxes);
        // The picture: the figure's colours, or only the outline pens on gray.
        view.Redraw();
        const dd::Surface& picture = *view.Picture();
        size_t figure = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x) {
                // Each pixel is read as 32 bits and masked to its low 24. Pixels that are none of
                // the four listed colours count as the figure.
                const uint32_t px = reinterpret_cast<const uint32_t*>(picture.Pixels() + y * picture.Pitch())[x] & 0xFFFFFF;
                if (px != 0x606060 && px != 0 && px != 0x00FF80 && px != 0xFFFF00) ++figure;
            }
        // More than 5000 such pixels means the figure was drawn during the drag.
        EXPECT_EQ(figure > 5000, !c.boxes) << figure << " pixels of the figure";
        // The release ends the drag before the next case.
        view.HandleMouse(Up(to));
    }
}

TEST_F(Pick, TheCursorOverAPartWithNoButtonDownOutlinesIt) {
    LoadCharacter("STD\\std.OBJ", "標準体型");
    const std::map<const scene::CPartObject*, MousePoint> front = FrontPixels();
    scene::CPartObject* head = Part("頭");
    // Counts the pixels of the hover outline colour in a fresh redraw.
    auto hoverPixels = [&] {
        view.Redraw();
        const dd::Surface& picture = *view.Picture();
        size_t n = 0;
        for (int y = 0; y < picture.Height(); ++y)
            for (int x = 0; x < picture.Width(); ++x)
                n += (reinterpret_cast<const uint32_t*>(picture.Row(y))[x] & 0xFFFFFF) == 0xFFF0C0;
        return n;
    };
    const size_t before = hoverPixels();
    // OnMouseMove returns true when the hovered part changes. The redraw then adds outline pixels,
    // here more than 40.
    EXPECT_TRUE(view.OnMouseMove(front.at(head)));
    EXPECT_EQ(view.Hovered(), head);
    EXPECT_GT(hoverPixels(), before + 40);
    // Moving within the part changes nothing; the background, leaving the view and a press end it.
    EXPECT_FALSE(view.OnMouseMove({front.at(head).x + 1, front.at(head).y}));
    EXPECT_TRUE(view.OnMouseMove(kBackground));
    EXPECT_EQ(view.Hovered(), nullptr);
    view.OnMouseMove(front.at(head));
    EXPECT_TRUE(view.OnMouseLeave());
    EXPECT_EQ(view.Hovered(), nullptr);
    // Once the hover ends, the picture has no more outline pixels than before it began.
    EXPECT_EQ(hoverPixels(), before);
}

// --- the rings ---

class Rings : public Pick {
protected:
    // Every ring test starts in joint mode with the left forearm selected, so the view has rings
    // for it.
    void SetUp() override {
        Pick::SetUp();
        LoadCharacter("STD\\std.OBJ", "標準体型");
        SetJointMode(true);
        forearm = Part("左前腕");
        tree.Select(scene::ItemOfPart(doc, forearm));
        ASSERT_EQ(tree.Selected(), doc.FindItemByLabel(text::Utf8ToSjis("左前腕")));
        ASSERT_EQ(scene::JointPartForItem(doc, tree.Selected()), forearm);
    }
    // A spot on ring `ring` well away from every other ring.
    std::optional<MousePoint> SpotOn(const JointRings& rings, int ring) {
        // Samples 128 points around the ring, a quarter step off even spacing. It takes the first
        // whose screen distance to each of 256 samples of every other ring exceeds kRingSlop + 3
        // pixels, and gives nullopt when no sample is that far from the rest.
        for (int i = 0; i < 128; ++i) {
            const MousePoint p = OnScreen(RingPoint(rings, ring, (static_cast<float>(i) + 0.25f) / 128));
            bool alone = true;
            for (int other = 0; other < kRingCount && alone; ++other) {
                if (other == ring) continue;
                for (int k = 0; k < 256 && alone; ++k) {
                    const MousePoint q = OnScreen(RingPoint(rings, other, static_cast<float>(k) / 256));
                    alone = std::hypot(q.x - p.x, q.y - p.y) > kRingSlop + 3;
                }
            }
            if (alone) return p;
        }
        return std::nullopt;
    }
    scene::CPartObject* forearm = nullptr;
};

TEST_F(Rings, EachRingIsFoundWhereItIsDrawnAndNothingOffThem) {
    const std::optional<JointRings> rings = view.Rings();
    ASSERT_TRUE(rings);
    for (int ring = 0; ring < kRingCount; ++ring) {
        SCOPED_TRACE(ring);
        const std::optional<MousePoint> p = SpotOn(*rings, ring);
        ASSERT_TRUE(p);
        // The spot and the points 2 pixels right and 2 pixels up from it must all grab the same
        // ring, so the grab allows some slop around the drawn line.
        for (const MousePoint q : {*p, MousePoint{p->x + 2, p->y}, MousePoint{p->x, p->y - 2}}) {
            const std::optional<RingGrab> grab = RingUnder(*rings, *view.GetMainViewport(), q);
            ASSERT_TRUE(grab);
            EXPECT_EQ(grab->ring, ring);
        }
        // With no button down the ring under the cursor lights up, and the part under it is
        // not outlined meanwhile.
        view.OnMouseMove(*p);
        EXPECT_EQ(view.ActiveRing(), ring);
        EXPECT_EQ(view.Hovered(), nullptr);
    }
    // The background lies off every ring, and hovering it clears the lit ring to -1.
    EXPECT_FALSE(RingUnder(*rings, *view.GetMainViewport(), kBackground));
    view.OnMouseMove(kBackground);
    EXPECT_EQ(view.ActiveRing(), -1);
    // Off joint mode, or with no body part selected, there are none.
    tree.Select(doc.GetOutline().CharacterItem());
    EXPECT_FALSE(view.Rings());
    tree.Select(scene::ItemOfPart(doc, forearm));
    SetJointMode(false);
    EXPECT_FALSE(view.Rings());
}

TEST_F(Rings, ADragAlongARingTurnsAboutItsAxisOnlyAndTheGrabbedPointFollows) {
    // The elbow's range would hold some of these turns back: the ring alone is tested here.
    services::GetCommunicator().WriteSettingInt("view", "limits", 0);
    for (int ring = 0; ring < kRingCount; ++ring) {
        SCOPED_TRACE(ring);
        // Cleared each round so that exactly one undo step per drag can be checked.
        view.ClearUndoList();
        const std::optional<JointRings> rings = view.Rings();
        ASSERT_TRUE(rings);
        const std::optional<MousePoint> p = SpotOn(*rings, ring);
        ASSERT_TRUE(p);
        const RingGrab grab = *RingUnder(*rings, *view.GetMainViewport(), *p);
        // Along the ring's tangent on screen.
        const MousePoint ahead = OnScreen(grab.point + Cross(rings->axes[static_cast<size_t>(ring)], grab.point - rings->centre) * 0.05f);
        const float tx = static_cast<float>(ahead.x - p->x), ty = static_cast<float>(ahead.y - p->y);
        const float len = std::hypot(tx, ty);
        ASSERT_GT(len, 0.5f);
        // A 12-pixel move along the unit screen tangent, rounded to whole pixels.
        const MousePoint to{p->x + static_cast<int>(std::lround(12 * tx / len)), p->y + static_cast<int>(std::lround(12 * ty / len))};
        const rm::Matrix before = forearm->GetModel()->GetWorldMatrix();
        view.HandleMouse(Down(*p));
        EXPECT_EQ(view.ActiveRing(), ring);
        view.HandleMouse(Move(to));
        const rm::Matrix after = forearm->GetModel()->GetWorldMatrix();
        view.HandleMouse(Up(to));
        // The forearm must have turned by more than 0.01 radians.
        EXPECT_GT(AngleBetween(before, after), 0.01f);
        // The axis is the one thing the turn leaves where it was, and so is the joint.
        const rm::Vector axis = rings->axes[static_cast<size_t>(ring)];
        const std::optional<rm::Matrix> toLocalBefore = rm::Inverse(before), toLocalAfter = rm::Inverse(after);
        // The axis is taken into the forearm's local frame before and after the drag. A turn about
        // that axis alone leaves both giving the same local vector.
        const rm::Vector a = rm::TransformDirection(axis, *toLocalBefore), b = rm::TransformDirection(axis, *toLocalAfter);
        EXPECT_LT(Modulus(a - b), 1e-3f * Modulus(a));
        // The model's origin, the joint, must stay within 1e-3.
        EXPECT_LT(Modulus(after.Position() - before.Position()), 1e-3f);
        // The grabbed point moved the way the mouse did.
        const rm::Vector moved = rm::TransformPoint(rm::TransformPoint(grab.point, *toLocalBefore), after);
        const MousePoint seen = OnScreen(moved);
        EXPECT_GT((seen.x - p->x) * tx + (seen.y - p->y) * ty, 0.0f);
        EXPECT_EQ(view.GetUndoList().Size(), 1u);
    }
}

TEST_F(Rings, ShiftSnapsARingTurnToFifteenDegreeSteps) {
    const std::optional<JointRings> rings = view.Rings();
    ASSERT_TRUE(rings);
    const std::optional<MousePoint> p = SpotOn(*rings, kRingView);
    ASSERT_TRUE(p);
    // The forearm is put back on this transform before each drag, so every angle is measured from
    // the same start.
    const rm::Matrix start = forearm->GetModel()->GetTransform();
    for (int dx : {7, 13, 29, 41}) {
        for (bool shift : {false, true}) {
            forearm->GetModel()->AddTransform(rm::CombineType::Replace, start);
            view.HandleMouse(Down(*p));
            // The move goes dx right and dx / 2 down in integer pixels: 7 gives (7, 3) and 41
            // gives (41, 20).
            view.HandleMouse(Move({p->x + dx, p->y + dx / 2}, shift));
            view.HandleMouse(Up({p->x + dx, p->y + dx / 2}));
            const float degrees = AngleBetween(start, forearm->GetModel()->GetTransform()) * 180 / std::numbers::pi_v<float>;
            // The distance in degrees to the nearest multiple of 15. With Shift held it must be
            // under 0.05; without Shift it is not checked.
            const float off = std::abs(degrees - 15 * std::round(degrees / 15));
            SCOPED_TRACE(std::to_string(dx) + (shift ? " with Shift" : "") + ": " + std::to_string(degrees));
            if (shift) {
                EXPECT_LT(off, 0.05f);
            }
        }
    }
}

// TurnDegrees reads a matrix back as degrees about x, y and z. A turn about one axis must read as
// that axis alone, and the position set beforehand must not affect the result.
TEST(JointTurn, TurnsAboutOneAxisReadBackAsThatAxisAlone) {
    struct Case {
        rm::Vector axis;
        float degrees;
        rm::Vector expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, 30, {30, 0, 0}}, {{0, 1, 0}, -45, {0, -45, 0}}, {{0, 0, 1}, 120, {0, 0, 120}},
        {{1, 0, 0}, 0, {0, 0, 0}},   {{0, 0, 1}, -90, {0, 0, -90}},
    };
    for (const Case& c : cases) {
        rm::Matrix m = rm::Matrix::RotationAxis(c.axis, c.degrees * std::numbers::pi_v<float> / 180);
        m.SetPosition({1, 2, 3});
        const rm::Vector got = TurnDegrees(m);
        EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-3f);
    }
    // 0.3 radians is about 17.2 degrees, which snaps to 15; -0.12 radians is about -6.9 degrees,
    // which snaps to 0.
    EXPECT_NEAR(SnapTurn(0.3f) * 180 / std::numbers::pi_v<float>, 15, 1e-3f);
    EXPECT_NEAR(SnapTurn(-0.12f), 0, 1e-6f);
}

}  // namespace
}  // namespace corvina::view3d
