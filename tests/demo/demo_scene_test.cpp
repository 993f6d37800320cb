// The demo characters loaded the way a user loads them: from the built volumes, through the
// document, with every collection entry applied. No message may appear on the way.
#include <optional>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "imaging/jpeg.h"
#include "imaging/picture.h"
#include "model/model_reader.h"
#include "scene/frame_search.h"
#include "platform/os/files.h"
#include "platform/os/user_profile.h"
#include "platform/rm/frame.h"
#include "platform/rm/mesh_builder.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/mbstring.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "platform/ui/ports.h"
#include "scene/color_object.h"
#include "scene/context.h"
#include "scene/document_commands.h"
#include "scene/main_doc.h"
#include "scene/names.h"
#include "scene/part_object.h"
#include "services/communicator.h"
#include "services/recent_files.h"
#include "support/demo_entries.h"
#include "support/demo_scene.h"

using namespace corvina;

namespace {

const std::string kBase = std::string(CORVINA_DEMO_DIR) + "/";

using test::Entry;
using test::Rows;

// The program as it starts: both volumes with their folders, a retained-mode object, the
// parts tree and the in-memory message boxes.
class DemoScene : public ::testing::Test {
protected:
    void SetUp() override {
        services::CCommunicator& c = services.emplace(kBase).Comm();
        corvina::testing::StartDemoScene(c, rmObject.Get(), ports, doc);
    }
    void TearDown() override {
        corvina::testing::EndDemoScene(services, doc);
    }

    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        for (const ui::ShownMessage& m : ports.messageBox.shown) out.push_back(text::SjisToUtf8(m.caption + ": " + m.text));
        return out;
    }

    // As the first base pose of a run over a scene without unsaved edits, which loads without
    // the question whether to drop the scene.
    void LoadCharacter(const std::string& pose, const std::string& name) {
        doc.SetBasePoseLoaded(false);
        doc.SetModifiedFlag(false);
        tree.Select(doc.GetOutline().CharacterItem());
        doc.OpenCollectionFile(pose, name);
    }

    // Every colour-object line of the part's file made a colour object on a frame of its model.
    void ExpectColoursComplete(const scene::CPartObject& part) {
        SCOPED_TRACE(part.m_strPath);
        ASSERT_NE(part.GetModel(), nullptr);
        auto file = Entry(part.m_strPath.substr(0, part.m_strPath.size() - 1) + "txt");
        ASSERT_TRUE(file);
        EXPECT_EQ(part.m_colorObjects.size(), Rows(*file, "\r\n;").size());
    }

    // The items of the tree file, then option.txt's item.
    std::vector<scene::OutlineId> PartItems() const {
        std::vector<scene::OutlineId> items;
        for (scene::OutlineId i = tree.FirstChild(doc.GetOutline().CharacterItem()); i; i = tree.NextSibling(i)) items.push_back(i);
        items.push_back(doc.GetOutline().OptionItem());
        return items;
    }

    bool IsAddItem(scene::OutlineId item) const {
        const std::string* kind = doc.GetItemKind(item);
        return kind && kind->find("ADD") != std::string::npos;
    }

    std::vector<scene::OutlineId> Children(scene::OutlineId item) const {
        std::vector<scene::OutlineId> out;
        for (scene::OutlineId i = tree.FirstChild(item); i; i = tree.NextSibling(i)) out.push_back(i);
        return out;
    }

    std::optional<corvina::testing::DemoServices> services;
    ui::MemoryPorts ports;
    Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
    scene::CMainDoc doc;
    scene::Outline& tree = doc.GetOutline();
};

struct Character {
    std::string pose, name;
};

// Every base pose of the list of characters.
std::vector<Character> Roster() {
    std::vector<Character> out;
    auto list = Entry("plist.txt");
    if (list)
        for (const auto& row : Rows(*list, "\r\n"))
            if (row.size() == 3) out.push_back({row[0], row[2]});
    return out;
}

// The characters as they stand: each one's base pose named after its directory (STD\std.OBJ).
std::vector<Character> Standing() {
    std::vector<Character> out;
    for (const Character& ch : Roster()) {
        const size_t cut = ch.pose.find('\\');
        if (cut != std::string::npos &&
            text::MbsUpper(ch.pose) == text::MbsUpper(ch.pose.substr(0, cut + 1) + ch.pose.substr(0, cut) + ".OBJ"))
            out.push_back(ch);
    }
    return out;
}

// Skin vertices of different meshes that lie on one another in the assembled figure: the
// rings where the joint smoothing joins the normals.
size_t CoincidentSkinVertices(const scene::CMainDoc& doc) {
    std::vector<std::vector<rm::Vector>> meshes;
    for (const Ref<rm::Frame>& f : doc.CollectFramesByGeneralName(text::Utf8ToSjis("肌"))) {
        rm::Matrix world = f->GetWorldMatrix();
        for (const auto& v : f->GetVisuals())
            if (auto mb = RefCast<rm::MeshBuilder>(v)) {
                std::vector<rm::Vector> w;
                for (const rm::Vector& p : mb->Vertices()) w.push_back(rm::TransformPoint(p, world));
                meshes.push_back(std::move(w));
            }
    }
    size_t pairs = 0;
    for (size_t a = 0; a < meshes.size(); ++a)
        for (size_t b = a + 1; b < meshes.size(); ++b)
            for (const rm::Vector& p : meshes[a])
                for (const rm::Vector& q : meshes[b]) {
                    float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
                    if (dx * dx + dy * dy + dz * dz < 0.01f * 0.01f) ++pairs;
                }
    return pairs;
}

TEST_F(DemoScene, EveryCharacterLoadsWholeWithoutAMessage) {
    auto roster = Standing();
    ASSERT_EQ(roster.size(), 2u);
    for (const Character& ch : roster) {
        SCOPED_TRACE(ch.pose);
        LoadCharacter(ch.pose, ch.name);
        EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
        auto pose = Rows(*Entry(ch.pose), "\r\n|;");
        // The character's parts and the four light markers.
        ASSERT_EQ(doc.m_allParts.size(), pose.size() + 4);
        EXPECT_TRUE(doc.m_unplacedParts.empty());
        for (const scene::CPartObject* part : doc.m_allParts) {
            ExpectColoursComplete(*part);
            ASSERT_NE(part->GetModel()->GetParent(), nullptr) << part->m_strPath << " hangs in the scene";
            if (part->m_pParent)  // hangs on the frame named after its directory
                EXPECT_EQ(text::MbsUpper(part->GetModel()->GetParent()->GetName()).rfind(part->m_strLinkName + "@", 0), 0u)
                    << part->m_strPath;
        }
        // The eyes wear the default eye texture from the base directory's TEXTURE folder.
        for (const char* eye : {"左目", "右目"}) {
            auto frames = doc.CollectFramesByGeneralName(text::Utf8ToSjis(eye));
            ASSERT_EQ(frames.size(), 1u) << eye;
            for (const auto& v : frames[0]->GetVisuals())
                if (auto mb = RefCast<rm::MeshBuilder>(v))
                    for (const auto& face : mb->Faces()) ASSERT_TRUE(face->GetTexture()) << eye;
        }
        // Each of the ten joints is a ring of 24 vertices lying on the neighbour's ring.
        EXPECT_GE(CoincidentSkinVertices(doc), 10u * 24u);
        rm::Frame* character = doc.m_lpfCharacter.Get();
        std::optional<rm::Box> box = character->GetHierarchyBox();
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->min.y, -10.0f, 0.5f);
        EXPECT_NEAR(box->max.y, 10.0f, 0.5f);
    }
}

TEST_F(DemoScene, EveryCollectionEntryAppliesWithoutAMessage) {
    for (const Character& ch : Standing()) {
        SCOPED_TRACE(ch.pose);
        LoadCharacter(ch.pose, ch.name);
        ASSERT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
        size_t lists = 0, entries = 0;
        for (scene::OutlineId item : PartItems()) {
            const std::string* dir = doc.GetOutline().Dir(item);
            ASSERT_NE(dir, nullptr);
            auto list = Entry(*dir + "plist.txt");
            if (!list) continue;
            ++lists;
            const bool added = IsAddItem(item);
            for (const auto& row : Rows(*list, "\r\n")) {
                ASSERT_EQ(row.size(), 3u);
                std::string model = *dir + row[0];
                SCOPED_TRACE(model);
                auto jpeg = Entry(*dir + row[1]);
                ASSERT_TRUE(jpeg);
                EXPECT_TRUE(imaging::DecodeJpeg(*jpeg, dd::kFormatRgb565));
                size_t before = doc.m_allParts.size();
                tree.Select(item);
                doc.OpenCollectionFile(model, row[2]);
                ++entries;
                EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
                scene::CPartObject* part = nullptr;
                if (added) {
                    ASSERT_EQ(doc.m_allParts.size(), before + 1) << "an added instance";
                    part = doc.m_allParts.back();
                } else {
                    ASSERT_EQ(doc.m_allParts.size(), before);
                    part = doc.FindPartForItem(item);
                }
                ASSERT_NE(part, nullptr);
                EXPECT_EQ(part->m_strPath, model);
                ExpectColoursComplete(*part);
                ASSERT_NE(part->GetModel()->GetParent(), nullptr) << "hangs in the scene";
            }
        }
        EXPECT_GE(lists, 6u);
        EXPECT_GE(entries, 20u);
    }
}

// disk1 damaged and replaced by its folder, which holds disk1's entries only: the rest still
// comes from disk2. The damaged volume is reported once, and every character loads whole.
TEST_F(DemoScene, DamagedDisk1ReplacedByItsFolderLeavesDisk2Reachable) {
    namespace fs = std::filesystem;
    const fs::path base =
        fs::path(::testing::TempDir()) / ("corvina-damaged-disk1-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    std::optional<std::vector<uint8_t>> disk1 = os::ReadWholeFile(kBase + "disk1.vd");
    ASSERT_TRUE(disk1);
    disk1->resize(disk1->size() / 2);
    ASSERT_TRUE(os::WriteFileAtomic(base / "disk1.vd", *disk1));
    fs::create_symlink(kBase + "disk2.vd", base / "disk2.vd");
    for (const auto& e : fs::directory_iterator(kBase))
        if (text::MbsUpper(e.path().extension().string()) == ".VDH") fs::copy_file(e.path(), base / e.path().filename());

    for (const char* folder : {"TEXTURE", "BACKGROUND"}) fs::create_directory_symlink(kBase + folder, base / folder);
    std::ofstream(base / "drive.dat") << kBase + "demo/disk1/|" + kBase + "demo/disk2/|\n";

    // The program started again on that base directory.
    doc.ClearParts();
    services.reset();
    services::CCommunicator& c = services.emplace(base.string() + "/").Comm();
    c.m_lpD3DRM3 = rmObject.Get();
    doc.OnNewDocument();
    doc.InitCharacterItem();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(text::SjisToUtf8(ports.messageBox.shown[0].caption), "データファイル異常");
    ports.messageBox.shown.clear();

    const std::vector<Character> roster = Roster();
    EXPECT_GE(roster.size(), 12u);
    for (const Character& ch : roster) {
        SCOPED_TRACE(ch.pose);
        LoadCharacter(ch.pose, ch.name);
        EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
        EXPECT_EQ(doc.m_allParts.size(), Rows(*Entry(ch.pose), "\r\n|;").size() + 4);
        EXPECT_TRUE(doc.m_unplacedParts.empty());
    }
    fs::remove_all(base);
}

// disk1 cut short and its folder gone, a scene saved while it was whole is opened: the
// user is asked once for disk 1 (by that name) and, after Cancel, not again, nor told of
// every part that could not come; the scene that comes back is marked modified, and a save
// over its file asks first: the file stays as it was unless the user says yes.
TEST_F(DemoScene, ASceneOpenedWithPartsMissingIsNeverSavedOverItsFileUnasked) {
    namespace fs = std::filesystem;
    const fs::path base =
        fs::path(::testing::TempDir()) / ("corvina-parts-missing-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    const std::vector<Character> roster = Roster();
    ASSERT_FALSE(roster.empty());
    LoadCharacter(roster[0].pose, roster[0].name);
    ASSERT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
    const size_t parts = doc.m_allParts.size();
    const fs::path good = base / "good.cvn";
    ASSERT_TRUE(doc.OnSaveDocument(good));
    const std::vector<uint8_t> goodBytes = *os::ReadWholeFile(good);

    std::optional<std::vector<uint8_t>> disk1 = os::ReadWholeFile(kBase + "disk1.vd");
    ASSERT_TRUE(disk1);
    disk1->resize(disk1->size() / 2);
    ASSERT_TRUE(os::WriteFileAtomic(base / "disk1.vd", *disk1));
    fs::create_symlink(kBase + "disk2.vd", base / "disk2.vd");
    for (const auto& e : fs::directory_iterator(kBase))
        if (text::MbsUpper(e.path().extension().string()) == ".VDH") fs::copy_file(e.path(), base / e.path().filename());
    for (const char* folder : {"TEXTURE", "BACKGROUND"}) fs::create_directory_symlink(kBase + folder, base / folder);
    std::ofstream(base / "drive.dat") << (base / "gone1").string() + "/|" + (base / "gone2").string() + "/|\n";

    doc.ClearParts();
    services.reset();
    services::CCommunicator& c = services.emplace(base.string() + "/").Comm();
    c.m_lpD3DRM3 = rmObject.Get();
    doc.OnNewDocument();
    doc.InitCharacterItem();
    ports.messageBox.shown.clear();

    os::UserProfile profile(base / "profile.ini");
    services::RecentFileList recent(profile);
    std::optional<fs::path> saveChoice;
    struct Windows final : ui::IDocumentWindows {
        std::optional<fs::path>* save;
        scene::CMainDoc* doc;
        std::optional<fs::path> ChooseSceneToOpen() override { return std::nullopt; }
        std::optional<fs::path> ChooseSceneToSave(const fs::path&) override { return *save; }
        void NewSceneShown() override { doc->InitCharacterItem(); }
        void DocumentStateChanged() override {}
    } windows;
    windows.save = &saveChoice;
    windows.doc = &doc;
    ui::Ports withWindows = ui::GetPorts();
    withWindows.documentWindows = &windows;
    ui::ScopedPorts scoped(withWindows);
    scene::DocumentCommands commands(doc, recent);

    ports.messageBox.Script({ui::MsgAnswer::Cancel});
    ASSERT_TRUE(commands.OpenFile(good));
    ASSERT_EQ(Shown().size(), 1u) << ::testing::PrintToString(Shown());
    EXPECT_EQ(Shown()[0], "Corvina: MoldraＤＩＳＫ１と書かれたＣＤを入れてください。");
    EXPECT_LT(doc.m_allParts.size(), parts);
    EXPECT_TRUE(commands.IsModified());
    EXPECT_EQ(doc.GetCompleteness(), scene::CMainDoc::Completeness::PartsMissing);

    // Ctrl+S: the question, with the file's name; Cancel, or No and then no name, keeps the
    // file as it was.
    ports.messageBox.shown.clear();
    ports.messageBox.Script({ui::MsgAnswer::Cancel, ui::MsgAnswer::No});
    EXPECT_FALSE(commands.Save());
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].substr(0, Shown()[0].find('\n')),
              "確認: シーンファイル\"good.cvn\"の一部のパーツを読み込めませんでした。");
    EXPECT_EQ(ports.messageBox.shown[0].buttons, ui::MsgButtons::YesNoCancel);
    EXPECT_FALSE(commands.Save());
    EXPECT_EQ(*os::ReadWholeFile(good), goodBytes);
    EXPECT_TRUE(commands.IsModified());

    // No, then another name: that file is written, the first one stays.
    saveChoice = base / "other.cvn";
    ports.messageBox.Script({ui::MsgAnswer::No});
    EXPECT_TRUE(commands.Save());
    EXPECT_TRUE(fs::exists(base / "other.cvn"));
    EXPECT_EQ(*os::ReadWholeFile(good), goodBytes);
    EXPECT_FALSE(commands.IsModified());

    // Opened again, and this time the user says yes: then, and only then, it is replaced.
    ports.messageBox.shown.clear();
    ports.messageBox.Script({ui::MsgAnswer::Cancel});
    ASSERT_TRUE(commands.OpenFile(good));
    ports.messageBox.Script({ui::MsgAnswer::Yes});
    EXPECT_TRUE(commands.Save());
    EXPECT_NE(*os::ReadWholeFile(good), goodBytes);
    EXPECT_EQ(ports.messageBox.shown.size(), 2u);
    fs::remove_all(base);
}

// An added instance is an item of its own whether its part hangs on the option frame or on
// another part's link frame (the accessories on the head): the item names the entry, maps
// to the part, deletes it, and comes back from a saved scene.
// Every base pose loaded from a bare start wears its model files' own materials, the ones
// its thumbnail is drawn with: each colour object holds what the model file gives the first
// face of its frame, read here by a reader of its own.
TEST_F(DemoScene, EveryBasePoseFromABareStartWearsItsModelsMaterials) {
    const Ref<rm::RetainedMode> reference = rm::RetainedMode::Create();
    size_t checked = 0;
    for (const Character& ch : Roster()) {
        SCOPED_TRACE(ch.pose);
        // A new scene, as the main view shows it: nothing of the last figure is kept.
        doc.OnNewDocument();
        doc.InitCharacterItem();
        LoadCharacter(ch.pose, ch.name);
        for (const scene::CPartObject* part : doc.m_allParts) {
            if (part->m_colorObjects.empty() || !doc.m_lpfCharacter->IsAncestorOf(part->GetModel())) continue;
            std::optional<std::vector<uint8_t>> file = Entry(part->m_strPath);
            ASSERT_TRUE(file) << part->m_strPath;
            file->push_back(0);
            model::CModelReader reader;
            Ref<rm::Frame> root;
            reader.Load(reinterpret_cast<char*>(file->data()), file->size() - 1, reference, nullptr, &root);
            ASSERT_TRUE(root) << part->m_strPath;
            for (const auto& object : part->m_colorObjects) {
                SCOPED_TRACE(part->m_strPath + " " + object->targetFrame);
                const Ref<rm::Frame> frame = scene::FindFrameByName(object->targetFrame, root.Get());
                ASSERT_TRUE(frame);
                Ref<rm::MeshBuilder> mesh;
                for (const Ref<rm::Visual>& v : frame->GetVisuals())
                    if ((mesh = RefCast<rm::MeshBuilder>(v))) break;
                if (!mesh || mesh->Faces().empty() || !mesh->Faces().front()->GetMaterial()) continue;
                const rm::Face& face = *mesh->Faces().front();
                EXPECT_EQ(object->objectColor, 0xFF000000u | face.GetColor());
                EXPECT_EQ(object->power, face.GetMaterial()->GetPower());
                const rm::Color spec = face.GetMaterial()->GetSpecular();
                EXPECT_NEAR((object->specularColor >> 16 & 0xFF) / 255.0, spec.r, 0.5 / 255);
                EXPECT_NEAR((object->specularColor & 0xFF) / 255.0, spec.b, 0.5 / 255);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100u);
    EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
}

// The lowest and highest world heights of the meshes of a frame and everything below it.
struct Heights {
    float low = 1e30f, high = -1e30f;
};
// `depth` levels of frames below it; the parts that hang on a model's link frames lie
// deeper than its own meshes, which hang directly on it or on its children.
void AddHeights(const rm::Frame& frame, Heights& h, int depth = 64) {
    for (const Ref<rm::Visual>& v : frame.GetVisuals())
        if (const Ref<rm::MeshBuilder> mesh = RefCast<rm::MeshBuilder>(v))
            for (const rm::Vector& p : mesh->Vertices()) {
                const float y = frame.Transform(p).y;
                h.low = std::min(h.low, y);
                h.high = std::max(h.high, y);
            }
    if (depth > 0)
        for (const Ref<rm::Frame>& child : frame.GetChildren()) AddHeights(*child, h, depth - 1);
}

// Each character's chair from the props lands under its seated base pose without a move:
// the cushion under the hips and the feet, like the chair's legs, on the floor.
TEST_F(DemoScene, EachCharactersChairStandsUnderItsSeatedFigure) {
    const struct {
        const char* pose;
        const char* chair;
    } cases[] = {{"STD\\sit.OBJ", "OPTION\\chair.x"}, {"CHIBI\\sit.OBJ", "OPTION\\chair2.x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pose);
        LoadCharacter(c.pose, "sit");
        ASSERT_FALSE(doc.m_allParts.empty());
        Heights figure, hips;
        for (const scene::CPartObject* part : doc.m_allParts) {
            if (!part->GetModel() || !doc.m_lpfCharacter->IsAncestorOf(part->GetModel())) continue;
            Heights own;
            AddHeights(*part->GetModel(), own);
            figure.low = std::min(figure.low, own.low);
            figure.high = std::max(figure.high, own.high);
        }
        // The trunk and the level thighs: their lowest point is what sits on the cushion.
        for (const scene::CPartObject* part : doc.m_allParts)
            if (part->GetModel() && doc.m_lpfCharacter->IsAncestorOf(part->GetModel()) &&
                (!part->m_pParent || part->m_strLinkName.ends_with("THIGH")))
                AddHeights(*part->GetModel(), hips, 1);
        ASSERT_LT(hips.low, hips.high);

        tree.Select(tree.OptionItem());
        doc.OpenCollectionFile(c.chair, "chair");
        const scene::CPartObject* chair = doc.m_allParts.back();
        ASSERT_EQ(chair->m_strPath, c.chair);
        Heights whole, seat;
        AddHeights(*chair->GetModel(), whole);
        for (const Ref<rm::Frame>& child : chair->GetModel()->GetChildren())
            if (child->GetName().rfind("CHAIR_SEAT", 0) == 0) AddHeights(*child, seat);
        const float height = figure.high - figure.low, allowed = 0.01f * height;
        EXPECT_NEAR(seat.high, hips.low, allowed) << "the cushion's top under the seated hips";
        EXPECT_NEAR(figure.low, whole.low, allowed) << "the feet on the floor the chair stands on";
        EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
    }
}

TEST_F(DemoScene, EveryAddedInstanceIsAnItemThatMapsToItsPart) {
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / ("corvina-demo-added-" + std::to_string(::getpid()) + ".cvn");
    for (const Character& ch : Standing()) {
        SCOPED_TRACE(ch.pose);
        LoadCharacter(ch.pose, ch.name);
        struct Added {
            std::string under, text, path;
        };
        std::vector<Added> added;
        bool childPart = false, rootPart = false;
        for (scene::OutlineId item : PartItems()) {
            if (!IsAddItem(item)) continue;
            const std::string dir = *doc.GetOutline().Dir(item);
            auto list = Entry(dir + "plist.txt");
            ASSERT_TRUE(list);
            for (const auto& row : Rows(*list, "\r\n")) {
                const std::string model = dir + row[0];
                SCOPED_TRACE(model);
                tree.Select(item);
                doc.OpenCollectionFile(model, row[2]);
                const scene::OutlineId fresh = Children(item).back();
                EXPECT_EQ(tree.Selected(), fresh);
                EXPECT_EQ(tree.Label(fresh), scene::UpToFirstBackslash(row[2]));
                scene::CPartObject* part = doc.FindPartForItem(fresh);
                ASSERT_EQ(part, doc.m_allParts.back());
                EXPECT_EQ(part->m_strPath, model);
                (part->m_pParent ? childPart : rootPart) = true;
                added.push_back({tree.Label(item), tree.Label(fresh), model});
            }
        }
        EXPECT_TRUE(childPart && rootPart) << "instances on a part and on the option frame";
        EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());

        // Saved and opened again, the added items map to parts of the same models.
        ASSERT_TRUE(doc.OnSaveDocument(file));
        doc.OnNewDocument();
        ASSERT_TRUE(doc.OnOpenDocument(file));
        std::filesystem::remove(file);
        EXPECT_TRUE(Shown().empty()) << ::testing::PrintToString(Shown());
        std::vector<Added> restored;
        for (scene::OutlineId item : PartItems())
            if (IsAddItem(item))
                for (scene::OutlineId child : Children(item)) {
                    scene::CPartObject* part = doc.FindPartForItem(child);
                    ASSERT_NE(part, nullptr) << text::SjisToUtf8(tree.Label(child));
                    restored.push_back({tree.Label(item), tree.Label(child), part->m_strPath});
                }
        ASSERT_EQ(restored.size(), added.size());
        for (size_t i = 0; i < added.size(); ++i) {
            EXPECT_EQ(restored[i].under, added[i].under);
            EXPECT_EQ(restored[i].text, added[i].text);
            EXPECT_EQ(restored[i].path, added[i].path);
        }

        // Each deletes its part, model and all.
        for (scene::OutlineId item : PartItems())
            if (IsAddItem(item))
                for (scene::OutlineId child : Children(item)) {
                    scene::CPartObject* part = doc.FindPartForItem(child);
                    ASSERT_NE(part, nullptr);
                    Ref<rm::Frame> model(part->GetModel());
                    const size_t before = doc.m_allParts.size();
                    tree.Select(child);
                    EXPECT_TRUE(doc.DeleteSelectedPart());
                    EXPECT_EQ(doc.m_allParts.size(), before - 1);
                    EXPECT_EQ(model->GetParent(), nullptr) << "the model left the scene";
                }
        for (scene::OutlineId item : PartItems())
            if (IsAddItem(item)) EXPECT_TRUE(Children(item).empty());
    }
}

}  // namespace
