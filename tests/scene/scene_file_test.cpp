// Scene files: a saved scene comes back as it was; damaged or hostile files are refused
// with a message and leave the current scene alone.
#include "scene/scene_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <functional>
#include <set>
#include <stdexcept>

#include "platform/os/files.h"
#include "platform/text/sjis.h"
#include "scene/context.h"
#include "scene/frame_search.h"
#include "scene/messages.h"
#include "scene/record_io.h"
#include "scene_fixture.h"
#include "services/communicator.h"

namespace corvina::scene::testing {
namespace {

struct PartState {
    std::string path, parentPath, hanging;
    rm::Vector position, dir;
    bool shown;
    std::vector<uint32_t> colors;
    friend bool operator==(const PartState&, const PartState&) = default;
};

std::string StripSuffix(const std::string& name) { return name.substr(0, name.find('@')); }

std::vector<PartState> Snapshot(CMainDoc& doc) {
    std::vector<PartState> out;
    for (CPartObject* p : doc.m_allParts) {
        PartState s;
        s.path = p->m_strPath;
        s.parentPath = p->m_pParent ? p->m_pParent->m_strPath : "";
        rm::Frame* model = p->GetModel();
        rm::Frame* hang = model ? model->GetParent() : nullptr;
        s.hanging = hang ? StripSuffix(hang->GetName()) : "";
        if (hang) {
            s.position = model->GetPosition(doc.m_lpfRoot.Get());
            s.dir = model->GetOrientation(doc.m_lpfRoot.Get()).dir;
            // Rounded: what the file stores passes through floats relative to the parent.
            for (float* v : {&s.position.x, &s.position.y, &s.position.z, &s.dir.x, &s.dir.y, &s.dir.z})
                *v = std::round(*v * 1000) / 1000;
        }
        s.shown = p->IsShown();
        for (const auto& c : p->m_colorObjects) s.colors.push_back(c->objectColor);
        out.push_back(s);
    }
    std::sort(out.begin(), out.end(), [](const PartState& a, const PartState& b) { return a.path < b.path; });
    return out;
}

uint32_t LightColor(SceneFixture& f, int n) {
    Ref<rm::Light> l = rm::RefCast<rm::Light>(f.rmObject->GetNamedObject("LIGHTOBJECT@" + std::to_string(n)));
    return l ? l->GetColor() & 0xFFFFFF : 0xDEAD;
}

// Sets new trailer fields so a crafted body passes the completeness check.
std::vector<uint8_t> Reseal(std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() - 12);
    os::SerialWriter w;
    w.WriteBytes(bytes);
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    const uint32_t crc = Crc32(bytes);
    w.WriteU32(0x454E5643);
    w.WriteU32(length);
    w.WriteU32(crc);
    return w.Bytes();
}

TEST(SceneFile, RoundTripRestoresPartsPosesColoursAndLights) {
    SceneFixture f;
    f.AddModel("OPTION\\cup.x", {"CUP"});
    f.LoadCharacter();
    // Pose, colour, hide, a light colour, an added part, a setting.
    CPartObject* arm = f.doc.FindPartByPath("BODY\\ARM_L\\arm.x");
    arm->GetModel()->SetPosition(arm->GetModel()->GetParent(), {0.5f, 0.25f, -1});
    arm->GetModel()->SetOrientation(arm->GetModel()->GetParent(), {0, 1, 1}, {0, 1, -1});
    arm->m_colorObjects[1]->objectColor = 0xFF102030;
    f.doc.FindPartByPath("HAT\\hat.x")->Hide();
    f.doc.FindPartByPath("LIGHT1\\POINT.X")->Show();
    rm::RefCast<rm::Light>(f.rmObject->GetNamedObject("LIGHTOBJECT@2"))->SetColor(0xFFFF0000);
    f.outline.Select(f.doc.GetOutline().OptionItem());
    f.doc.OpenCollectionFile("OPTION\\cup.x", "cup");
    CPartObject* cup = f.doc.FindPartByPath("OPTION\\cup.x");
    cup->GetModel()->SetPosition(f.doc.m_lpfOption.Get(), {4, 5, 6});
    services::GetCommunicator().WriteSettingFloat("view", "field", 2.0f);

    const std::vector<PartState> before = Snapshot(f.doc);
    const std::filesystem::path file = f.root / "scene.cvn";
    ASSERT_TRUE(f.doc.OnSaveDocument(file));

    // Something else in between: a new scene and other settings.
    f.doc.OnNewDocument();
    services::GetCommunicator().WriteSettingFloat("view", "field", 7.0f);
    ASSERT_TRUE(f.doc.OnOpenDocument(file));
    EXPECT_TRUE(f.ports.messageBox.shown.empty()) << ::testing::PrintToString(f.ShownTexts());
    EXPECT_EQ(Snapshot(f.doc), before);
    EXPECT_EQ(LightColor(f, 0), 0x363636u);
    EXPECT_EQ(LightColor(f, 1), 0x888888u);
    EXPECT_EQ(LightColor(f, 2), 0xFF0000u);
    EXPECT_EQ(services::GetCommunicator().ReadSettingFloat("view", "field", 0), 2.0f);
    EXPECT_EQ(f.doc.GetTitle(), "scene");
    // The tree is back, with the added part under its item.
    EXPECT_EQ(text::SjisToUtf8(f.outline.Label(f.doc.GetOutline().OptionItem())), "小物");
    const OutlineId cupItem = f.outline.FirstChild(f.doc.GetOutline().OptionItem());
    ASSERT_NE(cupItem, 0u);
    EXPECT_EQ(f.doc.FindPartForItem(cupItem)->m_strPath, "OPTION\\cup.x");
    // Marker frames stay cleared when a model comes back from a scene file.
    EXPECT_EQ(ChildNamed(f.doc.FindPartByPath("BODY\\body.x")->GetModel(), "PAPA")->GetVisuals().size(), 0u);
    // Parent links and the hierarchy agree.
    for (CPartObject* p : f.doc.m_allParts) {
        if (p->m_pParent) {
            EXPECT_TRUE(p->m_pParent->GetModel()->IsAncestorOf(p->GetModel())) << p->m_strPath;
        }
    }
}

// The boxes of the parts tree say which parts show: a scene opened with parts hidden (or a
// light's marker shown) has them so, whatever the tree was built with.
TEST(SceneFile, TheTreesBoxesFollowThePartsShownAfterEveryOpen) {
    SceneFixture f;
    f.AddModel("OPTION\\cup.x", {"CUP"});
    f.LoadCharacter();
    f.outline.Select(f.doc.GetOutline().OptionItem());
    f.doc.OpenCollectionFile("OPTION\\cup.x", "cup");
    const auto item = [&](const char* label) {
        const OutlineId i = f.doc.FindItemByLabel(Sjis(label));
        EXPECT_NE(i, 0u) << label;
        return i;
    };
    // As the main view does for a box the user clicked.
    const auto show = [&](OutlineId i, bool shown) {
        f.outline.SetChecked(i, shown);
        f.doc.SetPartShown(i, shown ? 1 : 0);
    };
    show(item("頭"), false);
    show(item("左腕"), false);
    show(item("点光源１"), true);
    show(f.outline.FirstChild(f.doc.GetOutline().OptionItem()), false);
    const std::filesystem::path file = f.root / "scene.cvn";
    ASSERT_TRUE(f.doc.OnSaveDocument(file));

    for (const char* before : {"a new scene", "the same scene"}) {
        SCOPED_TRACE(before);
        if (before == std::string("a new scene")) {
            f.doc.OnNewDocument();
            f.doc.InitCharacterItem();
        }
        ASSERT_TRUE(f.doc.OnOpenDocument(file));
        const std::pair<const char*, bool> expected[] = {
            {"体", true},      {"頭", false},       {"左腕", false},      {"右腕", true},
            {"帽子", true},    {"点光源１", true},  {"点光源２", false},  {"太陽光", false},
        };
        for (const auto& [label, checked] : expected) {
            EXPECT_EQ(f.outline.IsChecked(item(label)), checked) << label;
            EXPECT_EQ(f.doc.FindPartForItem(item(label))->IsShown(), checked) << label;
        }
        const OutlineId cup = f.outline.FirstChild(f.doc.GetOutline().OptionItem());
        ASSERT_NE(cup, 0u);
        EXPECT_FALSE(f.outline.IsChecked(cup));
    }
}

TEST(SceneFile, RecordFieldsOfRootAndChildParts) {
    SceneFixture f;
    f.LoadCharacter();
    const std::vector<uint8_t> bytes = SceneFile::Encode(f.doc);
    SceneData data;
    text::CoreText reason;
    ASSERT_TRUE(SceneFile::Decode(bytes, data, reason)) << reason;
    EXPECT_EQ(data.basePose, "CHR\\test.OBJ");
    EXPECT_EQ(data.partTotal, 9u);
    const PartRecord* body = nullptr;
    for (const PartRecord& r : data.roots)
        if (r.path == "BODY\\body.x") body = &r;
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->parentIndex, -1);
    EXPECT_EQ(body->parentPath, "(null)");
    EXPECT_EQ(body->hangingFrame, "frm-_root");
    ASSERT_EQ(body->children.size(), 3u);
    EXPECT_EQ(body->children[0].parentIndex, body->index);
    EXPECT_EQ(body->children[0].parentPath, "BODY\\body.x");
    EXPECT_EQ(body->children[0].linkName, "ARM_L");
    EXPECT_EQ(body->colorObjects[0].ownerIndex, body->index);
    EXPECT_EQ(body->colorObjects[0].ownerPath, "BODY\\body.x");
}

// A file with chosen part records, to reach the checks behind the checksum.
struct CraftedPart {
    CraftedPart(int32_t i, int32_t p, int32_t owner = -99, std::vector<CraftedPart> c = {})
        : index(i), parentIndex(p), colorOwner(owner), children(std::move(c)) {}
    int32_t index, parentIndex;
    int32_t colorOwner;  // -99: no colour object
    std::vector<CraftedPart> children;
    // Position, direction and up on the hanging frame.
    std::array<float, 9> placement = {0, 0, 0, 0, 0, 1, 0, 1, 0};
};

void WriteCrafted(os::SerialWriter& w, const CraftedPart& p) {
    w.WriteU32(kPartRecordId);
    w.WriteI32(p.index);
    w.WriteI32(p.parentIndex);
    for (const char* s : {"HAT\\", "HAT\\hat.x", "HAT", "frm-_root"}) w.WriteString(s);
    for (float v : p.placement) w.WriteF32(v);
    for (float v : {0.f, 0.f, 0.f, 1.f, 1.f, 1.f}) w.WriteF32(v);
    w.WriteString("(null)");
    w.WriteU32(p.colorOwner == -99 ? 0 : 1);
    if (p.colorOwner != -99) {
        w.WriteU32(kColorObjectRecordId);
        for (const char* s : {"G", "", "HATFRM"}) w.WriteString(s);
        w.WriteU32(0xFFFFFF);
        w.WriteU32(0);
        w.WriteU32(0);
        w.WriteF32(50);
        w.WriteString("HAT\\hat.x");
        w.WriteI32(p.colorOwner);
    }
    w.WriteU32(static_cast<uint32_t>(p.children.size()));
    for (const CraftedPart& c : p.children) WriteCrafted(w, c);
}

std::vector<uint8_t> CraftedFile(uint32_t total, const std::vector<CraftedPart>& roots, std::vector<int32_t> hidden = {},
                                 uint32_t rootCountDelta = 0) {
    os::SerialWriter w;
    w.WriteBytes(std::span(reinterpret_cast<const uint8_t*>("CVNSCENE"), 8));
    w.WriteU32(kOldestSceneFileVersion);  // without the frame placements, which still opens
    w.WriteU32(0);
    w.WriteString("");
    w.WriteU32(total);
    w.WriteU32(static_cast<uint32_t>(roots.size()) + rootCountDelta);
    for (const CraftedPart& r : roots) WriteCrafted(w, r);
    w.WriteU32(static_cast<uint32_t>(hidden.size()));
    for (int32_t h : hidden) w.WriteI32(h);
    w.WriteU32(0);
    w.WriteString(kLightRecordTag);
    for (int i = 0; i < 5; ++i) w.WriteU32(0);
    w.WriteU32(0);
    w.WriteU32(0);
    w.WriteU32(0);
    return Reseal(w.Bytes());
}

TEST(SceneFile, TheCharacterPropsAndSceneFramesKeepWhereTheyWereMoved) {
    // A drag of a character item moves the character's root frame, of the props' item the
    // option frame, and a centring with nothing selected the scene frame: none of these is
    // a part's record, and all of them are the user's work.
    SceneFixture f;
    f.LoadCharacter();
    const rm::Frame* root = f.doc.m_lpfRoot.Get();
    f.doc.m_lpfScene->SetPosition(root, {1, 2, 3});
    f.doc.m_lpfCharacter->SetPosition(root, {4, -5, 60});
    f.doc.m_lpfCharacter->SetOrientation(root, {0.6f, 0, 0.8f}, {0, 1, 0});
    f.doc.m_lpfOption->SetPosition(root, {-7, 8, 50});
    const std::filesystem::path file = f.root / "moved.cvn";
    ASSERT_TRUE(f.doc.OnSaveDocument(file));
    f.doc.OnNewDocument();
    ASSERT_TRUE(f.doc.OnOpenDocument(file));
    root = f.doc.m_lpfRoot.Get();
    auto near = [](rm::Vector a, rm::Vector b) {
        return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
    };
    EXPECT_TRUE(near(f.doc.m_lpfScene->GetPosition(root), {1, 2, 3}));
    EXPECT_TRUE(near(f.doc.m_lpfCharacter->GetPosition(root), {4, -5, 60}));
    EXPECT_TRUE(near(f.doc.m_lpfCharacter->GetOrientation(root).dir, {0.6f, 0, 0.8f}));
    EXPECT_TRUE(near(f.doc.m_lpfOption->GetPosition(root), {-7, 8, 50}));
    // The parts came back on the moved character.
    ASSERT_FALSE(f.doc.m_rootParts.empty());
    EXPECT_EQ(f.doc.m_rootParts.front()->GetModel()->GetParent(), f.doc.m_lpfCharacter.Get());
}

TEST(SceneFile, CraftedRecordsAreCheckedBehindTheChecksum) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"sound", CraftedFile(2, {{0, -1, 0, {{1, 0, 1}}}}), true},
        {"parent index points at itself", CraftedFile(2, {{0, -1, -99, {{1, 1}}}}), false},
        {"parent index points forward", CraftedFile(2, {{0, -1, -99, {{1, 5}}}}), false},
        {"root with a parent index", CraftedFile(1, {{0, 0}}), false},
        {"index out of order", CraftedFile(2, {{0, -1}, {7, -1}}), false},
        {"colour owner is another part", CraftedFile(2, {{0, -1, 1, {{1, 0}}}}), false},
        {"colour owner outside the table", CraftedFile(1, {{0, -1, 40000}}), false},
        {"total larger than the records", CraftedFile(3, {{0, -1}}), false},
        {"total smaller than the records", CraftedFile(1, {{0, -1}, {1, -1}}), false},
        {"root count larger than the records", CraftedFile(1, {{0, -1}}, {}, 1), false},
        {"root count huge", CraftedFile(1, {{0, -1}}, {}, 0x7FFFFFFF), false},
        {"hidden index outside", CraftedFile(1, {{0, -1}}, {1}), false},
        {"hidden index negative", CraftedFile(1, {{0, -1}}, {-1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneData data;
        text::CoreText reason;
        EXPECT_EQ(SceneFile::Decode(c.bytes, data, reason), c.accepted) << reason;
    }
}

// (A position past the bound, infinite or not, is damage: PositionsBeyondTheBoundAreRefusedAsDamage.)
TEST(SceneFile, APlacementNoFrameCanTakeOpensAtTheStartingPlacement) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::array<float, 9> placement;
        bool kept;
        rm::Vector dir;  // where it is kept
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {"sound, turned and moved", {1, 2, 3, 0, 1, 1, 0, 1, -1}, true, {0, h, h}},
        {"zero direction", {1, 2, 3, 0, 0, 0, 0, 1, 0}, false},
        {"zero up", {1, 2, 3, 0, 0, 1, 0, 0, 0}, false},
        {"parallel direction and up", {1, 2, 3, 0, 0, 2, 0, 0, -3}, false},
        {"not-a-number direction", {1, 2, 3, nan, 0, 1, 0, 1, 0}, false},
        {"infinite up", {1, 2, 3, 0, 0, 1, 0, -inf, 0}, false},
        // Lengths a float cannot square are still directions.
        {"tiny", {1, 2, 3, 1e-30f, 0, 0, 0, 1e-30f, 0}, true, {1, 0, 0}},
        {"huge", {1, 2, 3, 3e38f, 0, 3e38f, 0, 3e38f, 0}, true, {h, 0, h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture f;
        CraftedPart hat{0, -1};
        hat.placement = c.placement;
        const std::filesystem::path file = f.root / "placed.cvn";
        ASSERT_TRUE(os::WriteFileAtomic(file, CraftedFile(1, {hat})));
        ASSERT_TRUE(f.doc.OnOpenDocument(file)) << ::testing::PrintToString(f.ShownTexts());
        CPartObject* hatPart = f.doc.FindPartByPath("HAT\\hat.x");
        ASSERT_NE(hatPart, nullptr);
        rm::Frame* model = hatPart->GetModel();
        ASSERT_NE(model->GetParent(), nullptr);
        EXPECT_EQ(model->GetParent(), f.doc.m_lpfCharacter.Get());
        const rm::Vector position = model->GetPosition(model->GetParent());
        const rm::Orientation o = model->GetOrientation(model->GetParent());
        EXPECT_LT(Modulus(position - (c.kept ? rm::Vector{1, 2, 3} : rm::Vector{0, 0, 0})), 1e-5f);
        EXPECT_LT(Modulus(o.dir - (c.kept ? c.dir : rm::Vector{0, 0, 1})), 1e-5f);
        if (!c.kept) EXPECT_LT(Modulus(o.up - rm::Vector{0, 1, 0}), 1e-5f);
        // The model keeps its size: nothing collapsed or scattered.
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(Modulus(model->GetTransform().Row(r)), 1.0f, 1e-5f) << r;
    }
}

TEST(SceneFile, DamagedFilesAreRefusedAndTheSceneStays) {
    SceneFixture f;
    f.LoadCharacter();
    const std::vector<uint8_t> good = SceneFile::Encode(f.doc);
    const std::vector<CPartObject*> partsBefore = f.doc.m_allParts;
    const Ref<rm::Frame> rootBefore = f.doc.m_lpfRoot;
    const std::filesystem::path file = f.root / "bad.cvn";

    std::vector<std::vector<uint8_t>> bad;
    for (size_t cut : {size_t(0), size_t(5), size_t(20), good.size() / 2, good.size() - 1}) bad.emplace_back(good.begin(), good.begin() + cut);
    std::vector<uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    bad.push_back(flipped);
    // Strings whose lengths run past the end or past any sane size, sealed so that only the
    // record reader can see it: the base pose string's length prefix is replaced.
    const std::vector<uint8_t> headerOnly = CraftedFile(0, {});
    for (std::vector<uint8_t> prefix : {std::vector<uint8_t>{0xFF, 0xA0, 0x0F},
                                        std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x0F}}) {
        std::vector<uint8_t> file(headerOnly.begin(), headerOnly.begin() + 16);
        file.insert(file.end(), prefix.begin(), prefix.end());
        file.resize(file.size() + 40 + 12);
        bad.push_back(Reseal(file));
    }

    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(os::WriteFileAtomic(file, bad[i]));
        f.ports.messageBox.shown.clear();
        EXPECT_FALSE(f.doc.OnOpenDocument(file));
        ASSERT_EQ(f.ports.messageBox.shown.size(), 1u);
        EXPECT_EQ(text::SjisToUtf8(f.ports.messageBox.shown[0].caption), "シーンファイル");
        EXPECT_EQ(f.doc.m_allParts, partsBefore);
        EXPECT_EQ(f.doc.m_lpfRoot, rootBefore);
    }
    EXPECT_FALSE(f.doc.OnOpenDocument(f.root / "no-such.cvn"));
}

TEST(SceneFile, SavingReplacesTheFileWhole) {
    SceneFixture f;
    f.LoadCharacter();
    const std::filesystem::path file = f.root / "scene.cvn";
    ASSERT_TRUE(os::WriteFileAtomic(file, std::vector<uint8_t>(100000, 'x')));
    ASSERT_TRUE(f.doc.OnSaveDocument(file));
    const auto bytes = os::ReadWholeFile(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, SceneFile::Encode(f.doc));
    // A folder that does not exist: refused with a message, nothing written.
    EXPECT_FALSE(f.doc.OnSaveDocument(f.root / "no" / "such" / "x.cvn"));
    EXPECT_EQ(f.ports.messageBox.shown.size(), 1u);
}

// A scene whose pictures are a FIFO and a folder opens at once: each is told about by name,
// never opened for reading, and the scene goes without it; a picture simply missing is
// looked for elsewhere without a word, as before.
TEST(SceneFile, PicturesThatAreNoRegularFilesAreToldAndLeftOut) {
    SceneFixture f;
    f.LoadCharacter();
    const std::filesystem::path fifo = f.root / "sky.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(f.root / "eye.bmp");
    WriteSettingString("render", "bg", fifo.string());
    WriteSettingString("render", "eye_L", (f.root / "eye.bmp").string());
    WriteSettingString("render", "eye_R", (f.root / "gone" / "eye_01a.bmp").string());
    const std::filesystem::path file = f.root / "scene.cvn";
    ASSERT_TRUE(f.doc.OnSaveDocument(file));
    f.ports.messageBox.shown.clear();

    ASSERT_TRUE(f.doc.OnOpenDocument(file));
    ASSERT_EQ(f.ShownTexts().size(), 2u) << ::testing::PrintToString(f.ShownTexts());
    EXPECT_EQ(f.ShownTexts()[0], "画像ファイル: 画像ファイル\"" + (f.root / "eye.bmp").string() +
                                     "\"を読み込めません。\n(通常のファイルではありません)");
    EXPECT_EQ(f.ShownTexts()[1],
              "画像ファイル: 画像ファイル\"" + fifo.string() + "\"を読み込めません。\n(通常のファイルではありません)");
    EXPECT_EQ(ReadSettingString("render", "bg", "?"), "");
    EXPECT_EQ(ReadSettingString("render", "eye_L", "?"), "");
    EXPECT_EQ(ReadSettingString("render", "eye_R", "?"), (f.root / "TEXTURE" / "eye_01a.bmp").string());
    EXPECT_FALSE(f.doc.IsModified());
}

TEST(SceneFile, LoadsThatThrowCloseAndUnpublishTheirProgressDialog) {
    // A message box is window code and may throw out of the middle of a load; the progress
    // dialog must not outlive it, nor stay published for the next operation to report into.
    struct Case {
        const char* name;
        std::function<void(SceneFixture&)> prepare, load;
    };
    const Case cases[] = {
        {"base pose", [](SceneFixture&) {}, [](SceneFixture& f) { f.LoadCharacter(); }},
        {"scene file",
         [](SceneFixture& f) {
             f.LoadCharacter();
             ASSERT_TRUE(f.doc.OnSaveDocument(f.root / "scene.cvn"));
         },
         [](SceneFixture& f) { f.doc.OnOpenDocument(f.root / "scene.cvn"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFixture f;
        c.prepare(f);
        f.RemoveEntry("HAT\\hat.x");
        const size_t before = f.ports.progress.dialogs.size();
        f.ports.messageBox.onShow = [](const ui::ShownMessage&) { throw std::runtime_error("window gone"); };
        EXPECT_THROW(c.load(f), std::runtime_error);
        f.ports.messageBox.onShow = nullptr;
        ASSERT_GT(f.ports.progress.dialogs.size(), before);
        for (size_t i = before; i < f.ports.progress.dialogs.size(); ++i) {
            EXPECT_TRUE(f.ports.progress.dialogs[i]->closed);
            EXPECT_TRUE(f.ports.progress.dialogs[i]->destroyed);
        }
        EXPECT_EQ(ui::g_pCurrentProgress, nullptr);
    }
}

// Every occurrence of `from` in the file's body replaced by `to` (the same length), sealed again.
std::vector<uint8_t> Replaced(std::vector<uint8_t> bytes, const std::string& from, const std::string& to) {
    EXPECT_EQ(from.size(), to.size());
    size_t hits = 0;
    for (size_t i = 0; i + from.size() <= bytes.size() - 12; ++i)
        if (std::memcmp(bytes.data() + i, from.data(), from.size()) == 0) {
            std::memcpy(bytes.data() + i, to.data(), to.size());
            ++hits;
        }
    EXPECT_GT(hits, 0u) << from;
    return Reseal(std::move(bytes));
}

bool Finite(rm::Vector v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void ExpectAllFinite(const PartRecord& r) {
    for (rm::Vector v : {r.position, r.direction, r.up, r.box.min, r.box.max})
        EXPECT_TRUE(Finite(v)) << r.path;
    for (const PartRecord& c : r.children) ExpectAllFinite(c);
}

// A part's position far beyond any figure (the bound is 1e6 units on each axis) is damage,
// as an impossible count is: the file is refused whole, with the damaged-scene message.
TEST(SceneFile, PositionsBeyondTheBoundAreRefusedAsDamage) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        rm::Vector position;
        bool accepted;
    };
    const Case cases[] = {
        {"far but within", {999999, -1e6f, 0}, true},
        {"3e38 across", {3e38f, 0, 0}, false},
        {"just past the bound", {0, -1.0001e6f, 0}, false},
        {"past the bound in depth", {0, 0, 2e6f}, false},
        {"infinite", {inf, 0, 0}, false},
        {"not a number", {0, nan, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture f;
        f.LoadCharacter();
        const std::vector<CPartObject*> partsBefore = f.doc.m_allParts;
        CraftedPart hat{0, -1};
        hat.placement = {c.position.x, c.position.y, c.position.z, 0, 0, 1, 0, 1, 0};
        const std::filesystem::path file = f.root / "far.cvn";
        ASSERT_TRUE(os::WriteFileAtomic(file, CraftedFile(1, {hat})));
        f.ports.messageBox.shown.clear();
        EXPECT_EQ(f.doc.OnOpenDocument(file), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(f.ports.messageBox.shown.empty()) << ::testing::PrintToString(f.ShownTexts());
            continue;
        }
        ASSERT_EQ(f.ShownTexts().size(), 1u);
        EXPECT_EQ(text::SjisToUtf8(f.ports.messageBox.shown[0].caption), "シーンファイル");
        EXPECT_EQ(f.doc.m_allParts, partsBefore);
    }
    // The same for the character's, the props' and the scene's own placements.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        SceneFixture f;
        f.LoadCharacter();
        const Ref<rm::Frame> frames[3] = {f.doc.m_lpfScene, f.doc.m_lpfCharacter, f.doc.m_lpfOption};
        frames[frame]->SetPosition(f.doc.m_lpfRoot.Get(), {0, 0, 4e6f});
        const std::vector<uint8_t> bytes = SceneFile::Encode(f.doc);
        SceneData data;
        text::CoreText reason;
        EXPECT_FALSE(SceneFile::Decode(bytes, data, reason));
    }
}

// A save never writes a number it could not read back: no infinity, no not-a-number, no
// position beyond the bound. Such a scene is refused with a message and the file stays.
TEST(SceneFile, ASceneWithAPlacementPastTheBoundIsNotSaved) {
    SceneFixture f;
    f.LoadCharacter();
    const std::filesystem::path file = f.root / "kept.cvn";
    ASSERT_TRUE(f.doc.OnSaveDocument(file));
    const std::optional<std::vector<uint8_t>> before = os::ReadWholeFile(file);
    f.doc.m_lpfCharacter->SetPosition(f.doc.m_lpfRoot.Get(), {3e38f, 0, 55});
    f.doc.SetModifiedFlag(true);
    f.ports.messageBox.shown.clear();
    EXPECT_FALSE(f.doc.OnSaveDocument(file));
    ASSERT_EQ(f.ShownTexts().size(), 1u);
    EXPECT_EQ(f.ShownTexts()[0], "シーンファイル: シーンファイル\"" + file.string() + "\"を保存できません。");
    EXPECT_EQ(os::ReadWholeFile(file), before);
    EXPECT_TRUE(f.doc.IsModified());
}

std::string FloatBytes(std::initializer_list<rm::Vector> vectors) {
    os::SerialWriter w;
    for (rm::Vector v : vectors)
        for (float f : {v.x, v.y, v.z}) w.WriteF32(f);
    return std::string(w.Bytes().begin(), w.Bytes().end());
}

// Far out, floats are coarse: a placement taken through the frames' world matrices and back
// snaps to the world's grid (about 0.008 units at 1e5), so a scene opened from its file and
// saved again came out with its limbs moved and turned.
TEST(SceneFile, AFarCharacterIsSavedAgainUnchanged) {
    const rm::Vector position{0.3f, -0.7f, 0.11f}, dir{0, 0.6f, 0.8f}, up{0.1f, 0.8f, -0.6f};
    for (float x : {1e5f, -7.5e5f}) {
        SCOPED_TRACE(x);
        SceneFixture f;
        f.LoadCharacter();
        f.doc.m_lpfCharacter->SetPosition(f.doc.m_lpfRoot.Get(), {x, 3, 55});
        f.doc.m_lpfCharacter->SetOrientation(f.doc.m_lpfRoot.Get(), {0.6f, 0, 0.8f}, {0, 1, 0});
        const char* const limbs[] = {"BODY\\ARM_L\\arm.x", "BODY\\ARM_R\\arm.x", "BODY\\HEAD\\head.x"};
        for (const char* path : limbs) {
            rm::Frame* model = f.doc.FindPartByPath(path)->GetModel();
            model->SetOrientation(model->GetParent(), {0.3f, 0.4f, 0.866f}, {0.1f, 0.9f, -0.2f});
            model->SetPosition(model->GetParent(), {2, 2, 2});
        }
        // The limbs' placement in the file, whatever the scene made of it, becomes the one
        // a file would hold.
        std::vector<uint8_t> bytes = SceneFile::Encode(f.doc);
        SceneData data;
        text::CoreText reason;
        ASSERT_TRUE(SceneFile::Decode(bytes, data, reason)) << reason;
        ASSERT_EQ(data.roots[0].children.size(), 3u);
        const std::filesystem::path file = f.root / "far.cvn";
        // Each limb's position, direction and up follow its hanging frame's name.
        const std::string placement = FloatBytes({position, dir, up});
        for (const PartRecord& limb : data.roots[0].children) {
            const std::string name = static_cast<char>(limb.hangingFrame.size()) + limb.hangingFrame;
            auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
            ASSERT_NE(at, bytes.end()) << limb.hangingFrame;
            std::copy(placement.begin(), placement.end(), at + name.size());
        }
        ASSERT_TRUE(os::WriteFileAtomic(file, Reseal(bytes)));

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(f.doc.OnOpenDocument(file)) << ::testing::PrintToString(f.ShownTexts());
            ASSERT_TRUE(f.doc.OnSaveDocument(file));
            SceneData again;
            ASSERT_TRUE(SceneFile::Decode(*os::ReadWholeFile(file), again, reason)) << reason;
            ASSERT_EQ(again.roots[0].path, "BODY\\body.x");
            for (const PartRecord& limb : again.roots[0].children) {
                SCOPED_TRACE(limb.path);
                EXPECT_LT(Modulus(limb.position - position), 1e-6f)
                    << limb.position.x << " " << limb.position.y << " " << limb.position.z;
                EXPECT_LT(Modulus(limb.direction - Normalize(dir)), 1e-6f);
                // The up made square to the direction, as a frame takes it.
                const rm::Vector square = Normalize(Cross(dir, Normalize(Cross(up, dir))));
                EXPECT_LT(Modulus(limb.up - square), 1e-6f) << limb.up.x << " " << limb.up.y << " " << limb.up.z;
            }
            for (const PartRecord& root : again.roots) ExpectAllFinite(root);
        }
    }
}

// A record naming a frame the parent's model does not have: the part, and what hangs on
// it, cannot be shown. The user is told once, which part and which frame; the record
// stays as it was read, so saving does not lose the limb; and the scene counts as not
// what its file holds, as when a model is missing from the archive.
TEST(SceneFile, AnUnknownHangingFrameIsToldAndItsRecordKept) {
    SceneFixture f;
    f.LoadCharacter();
    CPartObject* arm = f.doc.FindPartByPath("BODY\\ARM_L\\arm.x");
    arm->GetModel()->SetPosition(arm->GetModel()->GetParent(), {0.5f, 0.25f, -1});
    const std::filesystem::path file = f.root / "limb.cvn";
    ASSERT_TRUE(os::WriteFileAtomic(file, Replaced(SceneFile::Encode(f.doc), "ARM_L@", "ARM_Q@")));
    SceneData written;
    text::CoreText reason;
    ASSERT_TRUE(SceneFile::Decode(*os::ReadWholeFile(file), written, reason)) << reason;

    f.doc.OnNewDocument();
    f.ports.messageBox.shown.clear();
    ASSERT_TRUE(f.doc.OnOpenDocument(file));
    ASSERT_EQ(f.ShownTexts().size(), 1u) << ::testing::PrintToString(f.ShownTexts());
    EXPECT_NE(f.ShownTexts()[0].find("BODY\\ARM_L\\arm.x"), std::string::npos) << f.ShownTexts()[0];
    EXPECT_NE(f.ShownTexts()[0].find("\"ARM_Q\""), std::string::npos) << f.ShownTexts()[0];
    EXPECT_EQ(f.doc.GetCompleteness(), CMainDoc::Completeness::PartsMissing);
    EXPECT_TRUE(f.doc.IsModified());

    // Saved elsewhere, the limb's record is the one that was read.
    const std::vector<uint8_t> again = SceneFile::Encode(f.doc);
    SceneData reread;
    ASSERT_TRUE(SceneFile::Decode(again, reread, reason)) << reason;
    auto armRecord = [](const SceneData& d) -> const PartRecord* {
        for (const PartRecord& r : d.roots)
            for (const PartRecord& c : r.children)
                if (c.path == "BODY\\ARM_L\\arm.x") return &c;
        return nullptr;
    };
    const PartRecord* before = armRecord(written);
    const PartRecord* after = armRecord(reread);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->hangingFrame, before->hangingFrame);
    EXPECT_EQ(after->hangingFrame.substr(0, 6), "ARM_Q@");
    EXPECT_LT(Modulus(after->position - before->position), 1e-6f);
    EXPECT_LT(Modulus(after->direction - before->direction), 1e-6f);
    EXPECT_LT(Modulus(after->up - before->up), 1e-6f);
}

// Why a file was refused is shown in the language of the window: each reason is a listed
// text, like the message around it.
TEST(SceneFile, DamageReasonsAreListedTexts) {
    std::set<std::string> listed;
    for (const text::ListedText& t : msg::AllTexts()) listed.insert(text::Utf8ToSjis(t.utf8));
    SceneFixture f;
    f.LoadCharacter();
    const std::vector<uint8_t> good = SceneFile::Encode(f.doc);
    std::vector<uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    std::vector<uint8_t> lengthened = good;
    lengthened[lengthened.size() - 8] ^= 1;
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end() - 12, 7);
    std::vector<uint8_t> versioned = good;
    versioned[8] = 9;
    CraftedPart far{0, -1};
    far.placement = {3e38f, 0, 0, 0, 0, 1, 0, 1, 0};
    const std::vector<std::vector<uint8_t>> damaged = {
        {'C', 'V', 'N'},
        lengthened,
        flipped,
        Reseal(trailing),
        Reseal(std::vector<uint8_t>(good.begin(), good.begin() + 40)),
        Reseal(versioned),
        CraftedFile(2, {{0, -1, 0, {{1, 1}}}}),
        CraftedFile(2, {{0, -1}, {7, -1}}),
        CraftedFile(2, {{0, -1, 1, {{1, 0}}}}),
        CraftedFile(3, {{0, -1}}),
        CraftedFile(1, {{0, -1}}, {}, 0x7FFFFFFF),
        CraftedFile(1, {{0, -1}}, {1}),
        CraftedFile(1, {far}),
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        SceneData data;
        text::CoreText reason;
        ASSERT_FALSE(SceneFile::Decode(damaged[i], data, reason));
        EXPECT_TRUE(listed.count(reason.Sjis())) << reason;
    }
}

// A scene naming a base pose the archive does not have says so by name, and still opens
// the parts it holds; the tree keeps its lights and props.
TEST(SceneFile, AnUnknownBasePoseIsNamed) {
    SceneFixture f;
    f.LoadCharacter();
    const std::filesystem::path file = f.root / "pose.cvn";
    ASSERT_TRUE(os::WriteFileAtomic(file, Replaced(SceneFile::Encode(f.doc), "CHR\\test.OBJ", "CHR\\gone.OBJ")));
    f.doc.OnNewDocument();
    f.ports.messageBox.shown.clear();
    ASSERT_TRUE(f.doc.OnOpenDocument(file));
    ASSERT_EQ(f.ShownTexts().size(), 1u) << ::testing::PrintToString(f.ShownTexts());
    EXPECT_EQ(f.ShownTexts()[0].find("内部エラー"), std::string::npos) << f.ShownTexts()[0];
    EXPECT_NE(f.ShownTexts()[0].find("CHR\\gone.OBJ"), std::string::npos) << f.ShownTexts()[0];
    EXPECT_EQ(f.doc.m_allParts.size(), 9u);
    EXPECT_NE(f.doc.FindItemByLabel(Sjis("太陽光")), 0u);
    EXPECT_NE(f.doc.GetOutline().OptionItem(), 0u);
    EXPECT_EQ(text::SjisToUtf8(f.outline.Label(f.doc.GetOutline().OptionItem())), "小物");
}

TEST(SceneFile, StartupFileOpensOnceTheMainViewIsInitialised) {
    SceneFixture f;
    f.LoadCharacter();
    const std::filesystem::path file = f.root / "start.cvn";
    ASSERT_TRUE(f.doc.OnSaveDocument(file));
    f.doc.OnNewDocument();
    ASSERT_TRUE(f.doc.m_allParts.empty());

    // Before the main view's first initial update nothing is read, tree or not.
    services::CCommunicator& c = services::GetCommunicator();
    f.ports.SetMainViewInitialised(false);
    EXPECT_TRUE(f.doc.OnOpenDocument(file));
    EXPECT_TRUE(f.doc.m_allParts.empty());
    f.ports.SetMainViewInitialised(true);

    c.SetStartupFile(file.string());
    f.doc.InitCharacterItem();
    EXPECT_EQ(c.GetStartupFile(), "");
    EXPECT_EQ(f.doc.m_allParts.size(), 9u);
    EXPECT_EQ(f.doc.GetTitle(), "start");
}

}  // namespace
}  // namespace corvina::scene::testing
