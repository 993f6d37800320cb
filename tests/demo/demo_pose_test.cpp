// Posing the demo characters the way a user does: every base pose and every alternative of
// every limb applied through the document, from the built volumes. Whatever is applied, each
// part keeps hanging on its parent's link frame, the figure stays in one piece, a posed scene
// comes back from its file as it was saved, and bent joints stay closed from every side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "imaging/png.h"
#include "platform/dd/surface.h"
#include "platform/rm/device.h"
#include "platform/rm/frame.h"
#include "platform/rm/mesh_builder.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/viewport.h"
#include "platform/text/mbstring.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "render/smoothing.h"
#include "scene/frame_search.h"
#include "scene/main_doc.h"
#include "scene/part_object.h"
#include "services/communicator.h"
#include "support/demo_entries.h"
#include "support/demo_scene.h"

using namespace corvina;

namespace {

const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

using test::Entry;
using test::Rows;

rm::Vector WorldOrigin(const rm::Frame& f) { return rm::TransformPoint({0, 0, 0}, f.GetWorldMatrix()); }

float Distance(rm::Vector a, rm::Vector b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

struct BasePose {
    std::string path, name;
};

// A character's standing pose is named after its directory: STD\std.OBJ.
bool IsStanding(const BasePose& pose) {
    const size_t cut = pose.path.find('\\');
    return cut != std::string::npos && text::MbsUpper(pose.path) == text::MbsUpper(pose.path.substr(0, cut + 1) +
                                                                                   pose.path.substr(0, cut) + ".OBJ");
}

rm::Vector Unit(rm::Vector v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

class DemoPoses : public ::testing::Test {
protected:
    void SetUp() override {
        services::CCommunicator& c = services.emplace(kBase).Comm();
        corvina::testing::StartDemoScene(c, rmObject.Get(), ports, doc);
    }
    void TearDown() override { corvina::testing::EndDemoScene(services, doc); }

    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const ui::ShownMessage& m : ports.messageBox.shown) out.push_back(text::SjisToUtf8(m.caption + ": " + m.text));
        return out;
    }

    static std::vector<BasePose> Roster() {
        std::vector<BasePose> out;
        if (auto list = Entry("plist.txt"))
            for (const auto& row : Rows(*list, "\r\n"))
                if (row.size() == 3) out.push_back({row[0], row[2]});
        return out;
    }

    // As the first base pose of a run over a scene without unsaved edits: no question.
    void Load(const BasePose& pose) {
        doc.SetBasePoseLoaded(false);
        doc.SetModifiedFlag(false);
        tree.Select(doc.GetOutline().CharacterItem());
        doc.OpenCollectionFile(pose.path, pose.name);
    }

    // Every part with a parent part: its model hangs on the frame its link name names in the
    // parent's model, and its origin sits on that frame's origin in the world.
    void ExpectEveryPartOnItsLinkFrame() {
        for (const scene::CPartObject* part : doc.m_allParts) {
            if (!part->m_pParent) continue;
            SCOPED_TRACE(part->m_strPath);
            ASSERT_NE(part->GetModel(), nullptr);
            Ref<rm::Frame> link = scene::FindFrameByName(part->m_strLinkName, part->m_pParent->GetModel());
            ASSERT_TRUE(link) << part->m_strLinkName;
            EXPECT_EQ(part->GetModel()->GetParent(), link.Get()) << "hangs on its parent's link frame";
            EXPECT_LT(Distance(WorldOrigin(*part->GetModel()), WorldOrigin(*link)), 1e-3f);
        }
    }

    // The figure as a whole: about as tall as it stands, and nothing far from it.
    void ExpectPlausibleBox() {
        std::optional<rm::Box> box = doc.m_lpfCharacter->GetHierarchyBox();
        ASSERT_TRUE(box);
        EXPECT_GT(box->max.y - box->min.y, 8.0f);
        for (float v : {box->min.x, box->min.y, box->min.z, box->max.x, box->max.y, box->max.z})
            EXPECT_LT(std::abs(v), 15.0f) << "a part flung away from the figure";
    }

    std::optional<corvina::testing::DemoServices> services;
    ui::MemoryPorts ports;
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    scene::CMainDoc doc;
    scene::Outline& tree = doc.GetOutline();
};

TEST_F(DemoPoses, EveryBasePoseLoadsWholeWithItsPartsOnTheirLinkFrames) {
    const std::vector<BasePose> roster = Roster();
    for (const char* figure : {"STD\\", "CHIBI\\"})
        EXPECT_GE(std::count_if(roster.begin(), roster.end(), [&](const BasePose& p) { return p.path.starts_with(figure); }),
                  6)
            << figure;
    for (const BasePose& pose : roster) {
        SCOPED_TRACE(pose.path);
        Load(pose);
        EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
        ports.messageBox.shown.clear();
        ASSERT_EQ(doc.m_allParts.size(), Rows(*Entry(pose.path), "\r\n|;").size() + 4);
        ExpectEveryPartOnItsLinkFrame();
        ExpectPlausibleBox();
        // Seated, the feet rest on the floor the standing figures stand on (the chair made for
        // the seat is the scene test's).
        if (pose.path.find("\\sit.") != std::string::npos) {
            float lowest = 1e9f;
            for (const scene::CPartObject* part : doc.m_allParts)
                if (part->GetModel() && doc.m_lpfCharacter->IsAncestorOf(part->GetModel()))
                    for (const auto& frame : part->GetModel()->GetChildren())
                        for (const auto& v : frame->GetVisuals())
                            if (auto mb = RefCast<rm::MeshBuilder>(v))
                                for (const rm::Vector& p : mb->Vertices())
                                    lowest = std::min(lowest, rm::TransformPoint(p, frame->GetWorldMatrix()).y);
            EXPECT_NEAR(lowest, -10.0f, 0.1f) << "the feet on the floor";
        }
    }
}

// Each limb's list, entry after entry, for both characters: the parts hanging on the limb
// go with it to the new model's link frames.
TEST_F(DemoPoses, EveryLimbAlternativeCarriesWhatHangsOnIt) {
    size_t limbs = 0;
    for (const BasePose& pose : Roster()) {
        const std::string figure = pose.path.substr(0, pose.path.find('\\') + 1);
        if (!IsStanding(pose)) continue;
        SCOPED_TRACE(pose.path);
        Load(pose);
        for (scene::OutlineId item = tree.FirstChild(doc.GetOutline().CharacterItem()); item; item = tree.NextSibling(item)) {
            const std::string* kind = doc.GetItemKind(item);
            if (kind && kind->find("ADD") != std::string::npos) continue;
            const std::string dir = *doc.GetOutline().Dir(item);
            auto list = Entry(dir + "plist.txt");
            if (!list) continue;
            scene::CPartObject* part = doc.FindPartForItem(item);
            ASSERT_NE(part, nullptr) << dir;
            const std::string slot = dir.substr(dir.rfind('\\', dir.size() - 2) + 1);
            const bool limb = slot == "NECK\\" || slot.ends_with("UARM\\") || slot.ends_with("FARM\\") ||
                              slot.ends_with("THIGH\\") || slot.ends_with("SHIN\\");
            const size_t children = part->m_children.size();
            for (const auto& row : Rows(*list, "\r\n")) {
                SCOPED_TRACE(dir + row[0]);
                tree.Select(item);
                doc.OpenCollectionFile(dir + row[0], row[2]);
                EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
                ports.messageBox.shown.clear();
                EXPECT_EQ(part->m_strPath, dir + row[0]);
                EXPECT_EQ(part->m_children.size(), children);
                ExpectEveryPartOnItsLinkFrame();
                ExpectPlausibleBox();
            }
            if (limb) {
                EXPECT_GE(Rows(*list, "\r\n").size(), dir.ends_with("NECK\\") ? 3u : 4u) << dir;
                ++limbs;
            }
        }
    }
    EXPECT_EQ(limbs, 2u * 9u) << "neck, and upper arm, forearm, thigh and shin on both sides, of both characters";
}

// A posed figure, with a joint turned further by hand, saved and opened again: every part's
// model frame stands where it stood.
TEST_F(DemoPoses, APosedSceneReopensWithTheSameTransforms) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("corvina-demo-posed-" + std::to_string(::getpid()) + ".cvn");
    for (const BasePose& pose : Roster()) {
        if (pose.path.find("walk") == std::string::npos && pose.path.find("sit") == std::string::npos) continue;
        SCOPED_TRACE(pose.path);
        Load(pose);
        scene::CPartObject* forearm = nullptr;
        for (scene::CPartObject* p : doc.m_allParts)
            if (p->m_strLinkName == "LFARM") forearm = p;
        ASSERT_NE(forearm, nullptr);
        forearm->GetModel()->SetOrientation(forearm->GetModel()->GetParent(), {0, -0.5f, 0.866f}, {0, 0.866f, 0.5f});
        std::vector<std::pair<std::string, rm::Matrix>> before;
        for (const scene::CPartObject* p : doc.m_allParts) before.push_back({p->m_strPath, p->GetModel()->GetWorldMatrix()});

        ASSERT_TRUE(doc.OnSaveDocument(file));
        doc.OnNewDocument();
        ASSERT_TRUE(doc.OnOpenDocument(file));
        std::filesystem::remove(file);
        EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
        ASSERT_EQ(doc.m_allParts.size(), before.size());
        size_t compared = 0;
        for (const scene::CPartObject* p : doc.m_allParts) {
            auto it = std::find_if(before.begin(), before.end(), [&](const auto& b) { return b.first == p->m_strPath; });
            ASSERT_NE(it, before.end()) << p->m_strPath;
            const rm::Matrix now = p->GetModel()->GetWorldMatrix();
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) EXPECT_NEAR(now.m[r][c], it->second.m[r][c], 1e-4f) << p->m_strPath;
            ++compared;
        }
        EXPECT_GT(compared, 16u);
    }
}

// The skin normals of every part, by part path, in the parts' order.
std::vector<std::vector<rm::Vector>> SkinNormals(scene::CMainDoc& doc) {
    std::vector<std::vector<rm::Vector>> out;
    for (const Ref<rm::Frame>& f : doc.CollectFramesByGeneralName(text::Utf8ToSjis("肌")))
        for (const auto& v : f->GetVisuals())
            if (auto mb = RefCast<rm::MeshBuilder>(v)) out.emplace_back(mb->Normals().begin(), mb->Normals().end());
    return out;
}

// Joint smoothing on a figure with straight joints and on one with an elbow at 135°, a knee
// at 120° and an arm raised: the straight joints' rings are joined, and on the bent ones no
// normal is turned far from where it pointed (the rings meet only on the joint's axis,
// where the two surfaces face the same way) and nothing is reported.
TEST_F(DemoPoses, JointSmoothingJoinsStraightJointsAndLeavesBentOnesWhole) {
    for (const BasePose& pose : Roster()) {
        if (!IsStanding(pose)) continue;
        SCOPED_TRACE(pose.path);
        const std::string figure = pose.path.substr(0, pose.path.find('\\') + 1);
        for (bool bent : {false, true}) {
            Load(pose);
            if (bent)
                for (auto [label, model] : {std::pair{"左前腕", "LUARM\\LFARM\\lfarm4.x"}, std::pair{"左すね", "LTHIGH\\LSHIN\\lshin4.x"},
                                            std::pair{"右上腕", "RUARM\\ruarm4.x"}}) {
                    tree.Select(doc.FindItemByLabel(text::Utf8ToSjis(label)));
                    doc.OpenCollectionFile(figure + model, "x");
                }
            const auto before = SkinNormals(doc);
            render::SmoothJoints(0.01, doc);
            EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
            const auto after = SkinNormals(doc);
            ASSERT_EQ(after.size(), before.size());
            size_t changed = 0;
            float worst = 1;
            for (size_t m = 0; m < after.size(); ++m)
                for (size_t i = 0; i < after[m].size(); ++i) {
                    const rm::Vector a = before[m][i], b = after[m][i];
                    const float dot = a.x * b.x + a.y * b.y + a.z * b.z;
                    if (dot < 0.99999f) ++changed;
                    worst = std::min(worst, dot);
                    EXPECT_NEAR(std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z), 1.0f, 1e-3f);
                }
            if (!bent) EXPECT_GE(changed, 10u * 24u) << "each straight joint's ring";
            EXPECT_GT(worst, std::cos(35.0f * 3.14159265f / 180)) << "a normal turned far off";
        }
    }
}

// ---------------------------------------------------------------- closed joints

constexpr int kPicture = 96;
constexpr uint32_t kBackground = 0xFF00FF;  // no lit mesh of the demo comes out magenta

struct Shot {
    Ref<dd::Surface> surface;
    float pixelsPerUnit = 0;
    bool Background(int x, int y) const {
        if (x < 0 || y < 0 || x >= kPicture || y >= kPicture) return false;
        const uint8_t* p = surface->Row(y) + x * 4;
        return (static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0]) == kBackground;
    }
};

// The scene seen close up from `eye` (relative to `at`, the joint), at distance 12.
Shot Render(rm::RetainedMode& rmObject, rm::Frame& root, rm::Vector at, rm::Vector eye, float halfWidth) {
    Shot shot;
    shot.surface = dd::Surface::Create(kPicture, kPicture, dd::kFormatXrgb32);
    Ref<rm::Frame> camera = rmObject.CreateFrame(&root);
    const float d = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
    const rm::Vector dir{-eye.x / d, -eye.y / d, -eye.z / d};
    const float distance = 12;
    camera->SetPosition(&root, {at.x - dir.x * distance, at.y - dir.y * distance, at.z - dir.z * distance});
    camera->SetOrientation(&root, dir, std::abs(dir.y) > 0.9f ? rm::Vector{0, 0, 1} : rm::Vector{0, 1, 0});
    Ref<rm::Device> device = rmObject.CreateDeviceFromSurface(shot.surface);
    Ref<rm::Viewport> viewport = rmObject.CreateViewport(device, camera, 0, 0, kPicture, kPicture);
    viewport->SetFront(1.0f);
    viewport->SetBack(100.0f);
    viewport->SetField(halfWidth / distance);
    viewport->SetBackground(0xFF000000 | kBackground);
    viewport->Clear();
    viewport->Render(root);
    root.DeleteChild(camera.Get());
    shot.pixelsPerUnit = kPicture / (2 * halfWidth);
    return shot;
}

// Background pixels inside the band where the two limbs meet: within `halfBand` of the
// segments that run `reach` from the joint along the parent and along the child. A closed
// joint covers all of it, whatever hides it from this side; an open one shows background.
int GapPixels(const Shot& shot, rm::Vector eye, rm::Vector parentDir, rm::Vector childDir, float reach, float halfBand) {
    // The picture's axes: right and up as the camera sees them.
    const float d = std::sqrt(eye.x * eye.x + eye.y * eye.y + eye.z * eye.z);
    const rm::Vector dir{-eye.x / d, -eye.y / d, -eye.z / d};
    const rm::Vector upRef = std::abs(dir.y) > 0.9f ? rm::Vector{0, 0, 1} : rm::Vector{0, 1, 0};
    auto cross = [](rm::Vector a, rm::Vector b) {
        return rm::Vector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    auto unit = [](rm::Vector v) {
        float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return rm::Vector{v.x / l, v.y / l, v.z / l};
    };
    const rm::Vector right = unit(cross(upRef, dir)), up = cross(dir, right);
    auto project = [&](rm::Vector v) {
        return std::pair<float, float>{v.x * right.x + v.y * right.y + v.z * right.z, v.x * up.x + v.y * up.y + v.z * up.z};
    };
    int gaps = 0;
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            const float u = (x + 0.5f - kPicture / 2.0f) / shot.pixelsPerUnit;
            const float v = (kPicture / 2.0f - y - 0.5f) / shot.pixelsPerUnit;
            bool inside = u * u + v * v < halfBand * halfBand;
            for (rm::Vector axis : {parentDir, childDir}) {
                auto [ax, ay] = project(axis);
                float len2 = ax * ax + ay * ay;
                float t = len2 > 1e-6f ? std::clamp((u * ax + v * ay) / len2, 0.0f, reach) : 0.0f;
                float du = u - ax * t, dv = v - ay * t;
                inside = inside || du * du + dv * dv < halfBand * halfBand;
            }
            if (inside && shot.Background(x, y)) ++gaps;
        }
    return gaps;
}

// Which way a part runs from its joint: towards the link frame at its far end.
rm::Vector ToFarEnd(rm::Frame& model, const char* link) {
    Ref<rm::Frame> end = scene::FindFrameByName(link, &model);
    EXPECT_TRUE(end) << link;
    return end ? Unit(WorldOrigin(*end) - WorldOrigin(model)) : rm::Vector{0, -1, 0};
}

// The elbow at 135°, the knee at 120° and the shoulder raised overhead, each from the front,
// the limb's own side and the back: no background inside the joint's silhouette.
TEST_F(DemoPoses, BentJointsStayClosedFromFrontSideAndBack) {
    const char* out = std::getenv("CORVINA_JOINT_PICTURES");
    for (const BasePose& pose : Roster()) {
        const std::string figure = pose.path.substr(0, pose.path.find('\\') + 1);
        if (!IsStanding(pose)) continue;
        SCOPED_TRACE(pose.path);
        Load(pose);
        struct Applied {
            const char* label;
            std::string model;
        };
        for (const Applied& a : {Applied{"左前腕", "LUARM\\LFARM\\lfarm4.x"}, Applied{"左すね", "LTHIGH\\LSHIN\\lshin4.x"},
                                 Applied{"右上腕", "RUARM\\ruarm4.x"}}) {
            tree.Select(doc.FindItemByLabel(text::Utf8ToSjis(a.label)));
            doc.OpenCollectionFile(figure + a.model, "x");
        }
        ASSERT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
        struct Case {
            const char* link;  // the child part's link name: it turns about that joint
            const char* next;  // the link frame at its far end, where its own child hangs
            float reach, halfBand;
            rm::Vector side;
        };
        const bool chibi = figure == "CHIBI\\";
        const float s = chibi ? 0.7f : 1.0f;
        for (const Case& k : {Case{"LFARM", "LHAND", 0.9f * s, 0.22f * s, {1, 0, 0}},
                              Case{"LSHIN", "LFOOT", 1.0f * s, 0.26f * s, {1, 0, 0}},
                              Case{"RUARM", "RFARM", 1.0f * s, 0.3f * s, {-1, 0, 0}}}) {
            scene::CPartObject* child = nullptr;
            for (scene::CPartObject* p : doc.m_allParts)
                if (p->m_strLinkName == k.link) child = p;
            ASSERT_NE(child, nullptr) << k.link;
            rm::Frame& model = *child->GetModel();
            const rm::Vector at = WorldOrigin(model);
            const rm::Vector childDir = ToFarEnd(model, k.next);
            // Up the parent limb to its own joint, or for the shoulder into the trunk.
            const rm::Vector parentDir = child->m_pParent->m_pParent ? Unit(WorldOrigin(*child->m_pParent->GetModel()) - at)
                                                                     : rm::Vector{-k.side.x, 0, 0};
            for (rm::Vector eye : {rm::Vector{0, 0, -1}, k.side, rm::Vector{0, 0, 1}}) {
                SCOPED_TRACE(std::string(k.link) + " seen from " + std::to_string(eye.x) + "," + std::to_string(eye.z));
                const Shot shot = Render(*rmObject, *doc.m_lpfRoot, at, eye, 2.2f * s);
                if (out)
                    imaging::WritePng(std::filesystem::path(out) / (figure.substr(0, figure.size() - 1) + "-" + k.link + "-" +
                                                                   std::to_string(int(eye.x)) + std::to_string(int(eye.z)) + ".png"),
                                      *shot.surface);
                EXPECT_EQ(GapPixels(shot, eye, parentDir, childDir, k.reach, k.halfBand), 0);
            }
        }

        // The check itself: the right forearm (straight up on the raised arm) pulled off its
        // elbow along its length, as a joint that does not close would leave it.
        scene::CPartObject* forearm = nullptr;
        for (scene::CPartObject* p : doc.m_allParts)
            if (p->m_strLinkName == "RFARM") forearm = p;
        ASSERT_NE(forearm, nullptr);
        rm::Frame& model = *forearm->GetModel();
        const rm::Vector at = WorldOrigin(model);
        const rm::Vector childDir = ToFarEnd(model, "RHAND");
        const rm::Vector parentDir = Unit(WorldOrigin(*forearm->m_pParent->GetModel()) - at);
        const float off = 1.1f * s;
        model.SetPosition(doc.m_lpfRoot.Get(), {at.x + childDir.x * off, at.y + childDir.y * off, at.z + childDir.z * off});
        const Shot open = Render(*rmObject, *doc.m_lpfRoot, at, {0, 0, -1}, 2.2f * s);
        if (out) imaging::WritePng(std::filesystem::path(out) / (figure.substr(0, figure.size() - 1) + "-pulled.png"), *open.surface);
        EXPECT_GT(GapPixels(open, {0, 0, -1}, parentDir, childDir, 0.9f * s, 0.22f * s), 10);
        model.SetPosition(model.GetParent(), {0, 0, 0});
    }
}

// Every joint turned by hand (as the 3D view's joint posing turns a part's model frame about
// its own origin) to the ends of its natural range, in four directions: the elbow and knee
// bent to 150°, the shoulder and hip 120° from rest, the wrist, ankle, neck and head 60°.
// Seen from the front, the left side and the back, no joint opens.
TEST_F(DemoPoses, JointsStayClosedTurnedToTheEndsOfTheirRange) {
    const char* out = std::getenv("CORVINA_JOINT_PICTURES");
    constexpr float kDeg = 3.14159265f / 180;
    struct Turn {
        float x, z;  // degrees about the part's x axis (forwards) and z axis (outwards for a left part)
    };
    struct Range {
        const char* link;
        std::vector<Turn> turns;
        bool up;            // the part runs up from its joint (neck, head), else down
        bool intoTrunk;     // its parent is the trunk: the band runs into the trunk's middle
        float reach, halfBand;
    };
    const std::vector<Turn> ball120 = {{120, 0}, {-120, 0}, {0, 120}, {60, 60}};
    const std::vector<Turn> small60 = {{60, 0}, {-60, 0}, {0, 60}, {0, -60}};
    const std::vector<Range> ranges = {
        {"LUARM", ball120, false, true, 1.0f, 0.3f},  {"LTHIGH", ball120, false, true, 1.0f, 0.3f},
        {"LFARM", {{150, 0}, {90, 0}}, false, false, 0.8f, 0.2f}, {"LSHIN", {{-150, 0}, {-90, 0}}, false, false, 0.8f, 0.22f},
        {"LHAND", small60, false, false, 0.5f, 0.14f}, {"LFOOT", small60, false, false, 0.5f, 0.14f},
        {"NECK", small60, true, true, 0.6f, 0.2f},     {"HEAD", small60, true, false, 0.6f, 0.2f},
    };
    int shots = 0;
    for (const BasePose& pose : Roster()) {
        if (!IsStanding(pose)) continue;
        SCOPED_TRACE(pose.path);
        const std::string figure = pose.path.substr(0, pose.path.find('\\') + 1);
        const float s = figure == "CHIBI\\" ? 0.7f : 1.0f;
        Load(pose);
        for (const Range& range : ranges) {
            scene::CPartObject* part = nullptr;
            for (scene::CPartObject* p : doc.m_allParts)
                if (p->m_strLinkName == range.link) part = p;
            ASSERT_NE(part, nullptr) << range.link;
            rm::Frame& model = *part->GetModel();
            rm::Frame* link = model.GetParent();
            const rm::Vector at = WorldOrigin(model);
            for (const Turn& t : range.turns) {
                SCOPED_TRACE(std::string(range.link) + " turned " + std::to_string(int(t.x)) + "," + std::to_string(int(t.z)));
                // About z first, then about x, both in the link frame's axes.
                const float cz = std::cos(t.z * kDeg), sz = std::sin(t.z * kDeg), cx = std::cos(t.x * kDeg),
                            sx = std::sin(t.x * kDeg);
                auto turn = [&](rm::Vector v) {
                    rm::Vector a{v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
                    return rm::Vector{a.x, a.y * cx - a.z * sx, a.y * sx + a.z * cx};
                };
                model.SetOrientation(link, turn({0, 0, 1}), turn({0, 1, 0}));
                const rm::Vector childDir = rm::TransformDirection({0, range.up ? 1.0f : -1.0f, 0}, model.GetWorldMatrix());
                rm::Vector parentDir;
                if (range.intoTrunk)
                    parentDir = range.up ? rm::Vector{0, -1, 0} : Unit(rm::Vector{-at.x, 0, 0});
                else
                    parentDir = Unit(WorldOrigin(*part->m_pParent->GetModel()) - at);
                for (rm::Vector eye : {rm::Vector{0, 0, -1}, rm::Vector{1, 0, 0}, rm::Vector{0, 0, 1}}) {
                    const Shot shot = Render(*rmObject, *doc.m_lpfRoot, at, eye, 2.0f * s);
                    const int gaps = GapPixels(shot, eye, parentDir, childDir, range.reach * s, range.halfBand * s);
                    EXPECT_EQ(gaps, 0) << "seen from " << eye.x << "," << eye.y << "," << eye.z;
                    if (out && (gaps > 0 || shots % 7 == 0))
                        imaging::WritePng(std::filesystem::path(out) / (figure.substr(0, figure.size() - 1) + "-range-" +
                                                                       range.link + "-" + std::to_string(shots) + ".png"),
                                          *shot.surface);
                    ++shots;
                }
            }
            model.SetOrientation(link, {0, 0, 1}, {0, 1, 0});
        }
    }
    EXPECT_GT(shots, 150);
}

}  // namespace
