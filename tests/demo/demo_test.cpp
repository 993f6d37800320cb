// The demo content is the first thing a user loads: every model must read completely,
// every definition file must point at entries that exist, every picture must decode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "imaging/jpeg.h"
#include "imaging/picture.h"
#include "model/model_reader.h"
#include "platform/os/files.h"
#include "platform/rm/frame.h"
#include "platform/rm/mesh_builder.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/mbstring.h"
#include "platform/text/sjis.h"
#include "scene/content_names.h"

namespace fs = std::filesystem;
using namespace corvina;

namespace {

const fs::path kBase = CORVINA_DEMO_DIR;
const fs::path kDisk1 = kBase / "demo" / "disk1";
const fs::path kDisk2 = kBase / "demo" / "disk2";

// Each character is cast to unsigned char before std::toupper, because a byte above 0x7F in a
// multibyte name would otherwise reach it as a negative value, which is undefined.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The loose entries of both volumes by upper-cased archive name, as the archive looks them up.
struct Entries {
    // The key is the path relative to its volume root, with backslashes and upper-cased. For
    // example, disk1/STD/NECK/HEAD/head.x is stored as "STD\NECK\HEAD\HEAD.X", and the value is
    // the real file path.
    std::map<std::string, fs::path> byName;
    Entries() {
        // disk2 is walked after disk1. A name present on both volumes therefore ends up mapped to
        // disk2's file, because the later assignment overwrites the earlier one.
        for (const fs::path& root : {kDisk1, kDisk2})
            for (const auto& e : fs::recursive_directory_iterator(root)) {
                if (!e.is_regular_file()) continue;
                // generic_string gives forward slashes on every platform, and the replace below
                // turns them into the archive's backslashes.
                std::string name = fs::relative(e.path(), root).generic_string();
                std::replace(name.begin(), name.end(), '/', '\\');
                byName[Upper(name)] = e.path();
            }
    }
    // The query is upper-cased too, so "plist.txt" finds "PLIST.TXT". An absent name gives
    // nullopt; otherwise the result of ReadWholeFile is returned.
    std::optional<std::vector<uint8_t>> Read(const std::string& name) const {
        auto it = byName.find(Upper(name));
        if (it == byName.end()) return std::nullopt;
        return os::ReadWholeFile(it->second);
    }
    // Every key ending in suffix is returned, in the map's sorted order. The suffix must be
    // upper-case to match, so ".X" matches "STD\NECK\HEAD\HEAD.X", and "PLIST.TXT" matches both
    // the root list and every directory's list.
    std::vector<std::string> Named(const std::string& suffix) const {
        std::vector<std::string> out;
        for (const auto& [name, path] : byName)
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(name);
        return out;
    }
};

// The function-local static walks both volumes once, on first use, and every test in the run
// shares that walk.
const Entries& AllEntries() {
    static const Entries entries;
    return entries;
}

// Lines cut at the given separators with the program's multibyte tokeniser, "//" comments
// dropped, then columns at "|" (runs count as one).
std::vector<std::vector<std::string>> Rows(const std::vector<uint8_t>& bytes, const char* lineSeparators) {
    // MbsTok needs a writable buffer and resumes from state when given nullptr, so the bytes are
    // copied into a string of their own first.
    std::string text(bytes.begin(), bytes.end());
    std::vector<std::vector<std::string>> rows;
    char* state = nullptr;
    for (char* line = text::MbsTok(text.data(), lineSeparators, &state); line;
         line = text::MbsTok(nullptr, lineSeparators, &state)) {
        std::string l = line;
        // Everything after "//" is dropped, even mid-line. A line left with nothing but separators
        // yields no columns and is skipped below.
        if (auto c = l.find("//"); c != std::string::npos) l.resize(c);
        std::vector<std::string> cols;
        char* colState = nullptr;
        // Runs of "|" count as one and leading ones are skipped. So "a||b" gives two columns, and
        // "|||" gives none, so it forms no row.
        for (char* col = text::MbsTok(l.data(), "|", &colState); col; col = text::MbsTok(nullptr, "|", &colState))
            cols.emplace_back(col);
        if (!cols.empty()) rows.push_back(cols);
    }
    return rows;
}

// The result keeps everything up to and including the last backslash. With no backslash, rfind
// gives npos, npos + 1 wraps to 0, and the result is empty. For example, "STD\NECK\HEAD\head.x"
// gives "STD\NECK\HEAD\".
std::string DirOf(const std::string& path) { return path.substr(0, path.rfind('\\') + 1); }

// Frame names below a model, with the prefixes and "@" suffix the program's frame search ignores.
void CollectFrames(const rm::Frame& f, std::vector<const rm::Frame*>& out) {
    // The walk is depth-first with the parent before its children, so FindFrame returns the first
    // match in that order.
    out.push_back(&f);
    for (const auto& c : f.GetChildren()) CollectFrames(*c, out);
}

// Names are compared whole and case-insensitively; nullptr means no frame in the tree matched.
const rm::Frame* FindFrame(const rm::Frame& model, const std::string& wanted) {
    std::vector<const rm::Frame*> frames;
    CollectFrames(model, frames);
    for (const rm::Frame* f : frames)
        if (Upper(std::string(f->GetName())) == Upper(wanted)) return f;
    return nullptr;
}

// model points at root's single child, so it stays usable only while root keeps the tree.
struct LoadedModel {
    Ref<rm::Frame> root;
    const rm::Frame* model = nullptr;
    size_t triangles = 0;
};

// Each face counts as a fan of (corner count − 2) triangles, so a quad adds 2 and a triangle adds
// 1. Children are added recursively.
size_t Triangles(const rm::Frame& f) {
    size_t n = 0;
    for (const auto& v : f.GetVisuals())
        if (auto mb = RefCast<rm::MeshBuilder>(v))
            for (const auto& face : mb->Faces()) n += face->GetVertexIndices().size() - 2;
    for (const auto& c : f.GetChildren()) n += Triangles(*c);
    return n;
}

// Failures are recorded with ADD_FAILURE or EXPECT and a partly filled result is returned instead
// of aborting, so callers check model before using it.
LoadedModel LoadModel(const Ref<rm::RetainedMode>& rm, const std::string& name) {
    LoadedModel out;
    auto bytes = AllEntries().Read(name);
    if (!bytes) {
        ADD_FAILURE() << name << " is not in the volumes";
        return out;
    }
    std::vector<char> text(bytes->begin(), bytes->end());
    // A zero is appended after the bytes, while the size passed to the reader stays the bytes' own
    // count.
    text.push_back('\0');
    model::CModelReader reader;
    EXPECT_TRUE(reader.Load(text.data(), bytes->size(), rm, nullptr, &out.root)) << name;
    EXPECT_EQ(reader.GetModelProblem().problem, model::ModelProblem::None) << name;
    EXPECT_TRUE(reader.GetMeshProblems().empty()) << name;
    // model is set only when root has exactly one child; zero or several leaves it null, and the
    // next check fails.
    if (out.root && out.root->GetChildren().size() == 1) out.model = out.root->GetChildren()[0].Get();
    EXPECT_NE(out.model, nullptr) << name << ": a model file holds exactly one top-level frame";
    if (out.model) out.triangles = Triangles(*out.model);
    return out;
}

TEST(DemoContent, EveryModelReadsWhollyAndItsColourObjectsNameItsFrames) {
    auto rm = rm::RetainedMode::Create();
    auto models = AllEntries().Named(".X");
    ASSERT_GE(models.size(), 40u);
    for (const auto& name : models) {
        SCOPED_TRACE(name);
        LoadedModel m = LoadModel(rm, name);
        if (!m.model) continue;
        EXPECT_GT(m.triangles, 0u);
        // The colour file replaces the model's final "X" with "txt", e.g. "STD\NECK\HEAD\HEAD.X"
        // becomes "STD\NECK\HEAD\HEAD.txt"; the lookup ignores case.
        auto colours = AllEntries().Read(name.substr(0, name.size() - 1) + "txt");
        ASSERT_TRUE(colours.has_value()) << "every model has its colour-object file";
        // Colour files are also cut at ';', so several entries may share a line. Each entry needs
        // a frame name and a second column.
        auto rows = Rows(*colours, "\r\n;");
        EXPECT_FALSE(rows.empty());
        for (const auto& row : rows) {
            ASSERT_GE(row.size(), 2u);
            const rm::Frame* f = FindFrame(*m.model, row[0]);
            ASSERT_NE(f, nullptr) << row[0];
            EXPECT_FALSE(f->GetVisuals().empty()) << row[0] << " colours meshes of its own";
            std::string general = text::SjisToUtf8(row[1]);
            // The second column is Shift-JIS, so it is converted before being compared with the
            // UTF-8 literals. A frame labelled as either eye must have exactly one texture
            // coordinate per vertex in each of its meshes.
            if (general == "左目" || general == "右目")
                for (const auto& v : f->GetVisuals()) {
                    auto mb = RefCast<rm::MeshBuilder>(v);
                    ASSERT_TRUE(mb);
                    EXPECT_EQ(mb->TextureCoords().size(), mb->Vertices().size()) << "eyes carry texture coordinates";
                }
        }
    }
}

struct Point {
    rm::Vector position, normal;
};

// The vertices of a frame's meshes with their normals, in the model's coordinates.
std::vector<Point> MeshPoints(const rm::Frame& f) {
    // Each face corner carries its own vertex index and normal index. Positions go through
    // TransformPoint, and normals through TransformDirection.
    const rm::Matrix toModel = f.GetWorldMatrix();
    std::vector<Point> out;
    for (const auto& v : f.GetVisuals())
        if (auto mb = RefCast<rm::MeshBuilder>(v))
            for (const auto& face : mb->Faces())
                for (size_t k = 0; k < face->GetVertexCount(); ++k)
                    out.push_back({rm::TransformPoint(mb->Vertices()[face->GetVertexIndices()[k]], toModel),
                                   rm::TransformDirection(mb->Normals()[face->GetNormalIndices()[k]], toModel)});
    return out;
}

// The test is per axis with a strict less-than, so the tolerance is a box, not a sphere.
bool Near(rm::Vector a, rm::Vector b, float tolerance) {
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance && std::abs(a.z - b.z) < tolerance;
}

// The two eyes of every head are mirror images across the face's middle (x = 0), normals and
// all: each looks out along its own side of the face.
TEST(DemoContent, TheEyesOfEveryHeadAreMirrorImages) {
    auto rm = rm::RetainedMode::Create();
    int heads = 0;
    for (const auto& name : AllEntries().Named(".X")) {
        // Keys are upper-cased, so only models whose directory ends in "\NECK\HEAD\" count as
        // heads, e.g. "STD\NECK\HEAD\HEAD2.X".
        if (!DirOf(name).ends_with("\\NECK\\HEAD\\")) continue;
        SCOPED_TRACE(name);
        LoadedModel m = LoadModel(rm, name);
        ASSERT_TRUE(m.model);
        const rm::Frame* left = FindFrame(*m.model, "EYE_L");
        const rm::Frame* right = FindFrame(*m.model, "EYE_R");
        ASSERT_TRUE(left && right);
        ++heads;
        const std::vector<Point> l = MeshPoints(*left), r = MeshPoints(*right);
        ASSERT_EQ(l.size(), r.size());
        ASSERT_FALSE(l.empty());
        size_t unmatched = 0;
        for (const Point& p : l) {
            // Both the position's and the normal's x are negated. Every right corner is searched
            // for each left one, so matches need not be one-to-one; only the equal counts are
            // checked.
            const Point mirrored{{-p.position.x, p.position.y, p.position.z}, {-p.normal.x, p.normal.y, p.normal.z}};
            if (std::none_of(r.begin(), r.end(), [&](const Point& q) {
                    // Normals get ten times the position tolerance.
                    return Near(q.position, mirrored.position, 1e-4f) && Near(q.normal, mirrored.normal, 1e-3f);
                }))
                ++unmatched;
        }
        EXPECT_EQ(unmatched, 0u) << "of " << l.size() << " corners of the left eye have no mirror image in the right";
    }
    EXPECT_GE(heads, 2);
}

TEST(DemoContent, BasePosesLinkEveryPartToALeafOfItsParent) {
    auto rm = rm::RetainedMode::Create();
    auto roster = AllEntries().Read("plist.txt");
    ASSERT_TRUE(roster);
    int characters = 0;
    for (const auto& row : Rows(*roster, "\r\n")) {
        ASSERT_EQ(row.size(), 3u);
        SCOPED_TRACE(row[0]);
        // Each roster row needs three columns; column 0 names the base pose. The tree file uses
        // column 0 up to its first dot, plus ".tre".
        auto pose = AllEntries().Read(row[0]);
        ASSERT_TRUE(pose) << "base pose";
        ASSERT_TRUE(AllEntries().Read(row[0].substr(0, row[0].find('.')) + ".tre")) << "tree file";
        ++characters;
        std::map<std::string, LoadedModel> loaded;  // by upper-cased directory
        size_t triangles = 0;
        // '|' and ';' also end rows here, so each listed path forms a row of its own with the path
        // in column 0.
        auto paths = Rows(*pose, "\r\n|;");
        EXPECT_GE(paths.size(), 15u);
        EXPECT_LE(paths.size(), 20u);
        for (const auto& p : paths) {
            std::string path = p[0];
            // For "STD\NECK\HEAD\head.x": dir is "STD\NECK\HEAD\", parentDir is "STD\NECK\", and
            // link is "HEAD". For "STD\std.x": dir is "STD\", parentDir is empty, and link is
            // "STD", which skips the parent check.
            std::string dir = Upper(DirOf(path));
            std::string parentDir = DirOf(dir.substr(0, dir.size() - 1));
            std::string link = dir.substr(parentDir.size(), dir.size() - parentDir.size() - 1);
            LoadedModel m = LoadModel(rm, path);
            triangles += m.triangles;
            if (!parentDir.empty()) {
                auto parent = loaded.find(parentDir);
                // A pose must list a parent's model before any of its children. The child hangs
                // from the parent's frame named after the child's own directory, and that frame
                // must be a leaf.
                ASSERT_NE(parent, loaded.end()) << path << ": parent loaded first";
                const rm::Frame* f = FindFrame(*parent->second.model, link);
                ASSERT_NE(f, nullptr) << path << " links to " << link;
                EXPECT_TRUE(f->GetChildren().empty()) << link << " is a leaf of the parent";
            }
            // Keys are upper-cased directories, matching how parentDir is derived, so the lookups
            // agree whatever case the pose file uses.
            loaded[dir] = std::move(m);
        }
        EXPECT_GE(triangles, 10000u);
        EXPECT_LE(triangles, 30000u);
    }
    EXPECT_GE(characters, 12) << "six base poses of each of the two characters";
}

TEST(DemoContent, CollectionListsPointAtEntriesAndThumbnailsDecode) {
    // Each list's entries resolve relative to the list's own directory; for the root list that
    // directory is empty. Each row holds a model, a thumbnail and a label.
    auto lists = AllEntries().Named("PLIST.TXT");
    ASSERT_GE(lists.size(), 8u);
    for (const auto& list : lists) {
        SCOPED_TRACE(list);
        std::string dir = DirOf(list);
        auto rows = Rows(*AllEntries().Read(list), "\r\n");
        EXPECT_GE(rows.size(), 2u);
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), 3u);
            EXPECT_TRUE(AllEntries().Read(dir + row[0])) << row[0];
            auto jpeg = AllEntries().Read(dir + row[1]);
            ASSERT_TRUE(jpeg) << row[1];
            auto surface = imaging::DecodeJpeg(*jpeg, dd::kFormatXrgb32);
            ASSERT_TRUE(surface) << row[1];
            EXPECT_EQ(surface->Width(), 64);
            EXPECT_EQ(surface->Height(), 64);
        }
    }
}

TEST(DemoContent, DefinitionFilesNameTheLightsAndTheOptionFrame) {
    auto lights = Rows(*AllEntries().Read("light.txt"), "\r\n");
    std::set<std::string> labels;
    // row.at throws for a row with fewer than two columns, which fails the test. The set must
    // equal exactly these four labels: duplicates collapse, but an extra or missing label fails.
    for (const auto& row : lights) labels.insert(text::SjisToUtf8(row.at(1)));
    EXPECT_EQ(labels, (std::set<std::string>{"太陽光", "点光源１", "点光源２", "点光源３"}));
    auto rm = rm::RetainedMode::Create();
    // The entry lookup ignores case, so these mixed-case names still resolve.
    for (std::string marker : {"LIGHT4\\arrow.x", "LIGHT1\\POINT.X", "LIGHT2\\POINT.X", "LIGHT3\\POINT.X"}) {
        LoadedModel m = LoadModel(rm, marker);
        ASSERT_TRUE(m.model) << marker;
        EXPECT_NE(FindFrame(*m.model, "IRO"), nullptr) << marker;
    }
    auto options = Rows(*AllEntries().Read("option.txt"), "\r\n");
    ASSERT_FALSE(options.empty());
    // The third column of the last row in option.txt must contain "ADD"; at throws if that row has
    // fewer than three columns.
    EXPECT_NE(options.back().at(2).find("ADD"), std::string::npos);
}

// Every name the content shows (tree items, collection entries, materials and the parts
// they colour) reads in English from the catalogue it ships, each piece between "\\".
TEST(DemoContent, EveryLabelItShowsHasItsEnglish) {
    const std::optional<std::vector<uint8_t>> catalogue = AllEntries().Read(scene::kContentNamesEntry);
    ASSERT_TRUE(catalogue);
    const scene::ContentNames names =
        scene::ContentNames::Parse(std::string_view(reinterpret_cast<const char*>(catalogue->data()), catalogue->size()));
    // emplace keeps the first file a label was found in, so each label is checked only once.
    std::map<std::string, std::string> labels;  // Shift-JIS label -> the file it is in
    // Columns beyond a row's size are skipped silently, unlike the other readers, which assert on
    // their column counts.
    auto take = [&](const std::string& file, std::initializer_list<size_t> columns) {
        for (const auto& row : Rows(*AllEntries().Read(file), "\r\n"))
            for (size_t column : columns)
                if (column < row.size()) labels.emplace(row[column], file);
    };
    for (const std::string& file : AllEntries().Named(".TRE")) take(file, {1});
    for (const std::string& file : {"LIGHT.TXT", "OPTION.TXT"}) take(file, {1});
    for (const std::string& file : AllEntries().Named("PLIST.TXT")) take(file, {2});
    // Only models that have a colour file contribute labels, taken from columns 1 and 2.
    for (const std::string& model : AllEntries().Named(".X"))
        if (const std::string colours = model.substr(0, model.size() - 1) + "TXT"; AllEntries().Read(colours))
            take(colours, {1, 2});
    EXPECT_GT(labels.size(), 80u);
    for (const auto& [label, file] : labels) {
        const std::optional<std::string> english = names.English(label);
        EXPECT_TRUE(english) << text::SjisToUtf8(label) << " (" << file << ") has no English";
        // and it is English: no kana or kanji left in it
        if (english)
            EXPECT_TRUE(std::none_of(english->begin(), english->end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE3; }))
                << *english;
    }
}

TEST(DemoContent, PicturesOfTheBaseDirectoryLoad) {
    // These pictures are read straight from the base directory, outside the two volumes.
    for (const char* eye : {"TEXTURE/eye_01a.bmp", "TEXTURE/eye_02a.bmp", "TEXTURE/eye_03a.bmp", "TEXTURE/eye_04a.bmp"})
        EXPECT_TRUE(imaging::LoadPicture(kBase / eye)) << eye;
    int backgrounds = 0;
    // Every entry in BACKGROUND must read, decode as RGB565 and be 640 pixels wide; at least two
    // must exist.
    for (const auto& e : fs::directory_iterator(kBase / "BACKGROUND")) {
        auto bytes = os::ReadWholeFile(e.path());
        ASSERT_TRUE(bytes);
        auto s = imaging::DecodeJpeg(*bytes, dd::kFormatRgb565);
        ASSERT_TRUE(s) << e.path();
        EXPECT_EQ(s->Width(), 640);
        ++backgrounds;
    }
    EXPECT_GE(backgrounds, 2);
}

TEST(DemoContent, GeneratorWritesTheSameBytesEveryRun) {
    // The process id keeps the output folders of concurrent runs apart.
    fs::path again = fs::temp_directory_path() / ("corvina-demo-" + std::to_string(::getpid()));
    // The quoted generator path gets the folder as its argument; its output is discarded, and it
    // must exit with status 0.
    ASSERT_EQ(std::system((std::string("\"") + CORVINA_DEMOGEN + "\" \"" + again.string() + "\" > /dev/null").c_str()), 0);
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(again)) {
        if (!e.is_regular_file()) continue;
        // Each generated file is compared with the same relative path under kBase. Files under
        // kBase that the generator did not write go unchecked.
        fs::path mine = kBase / fs::relative(e.path(), again);
        EXPECT_EQ(os::ReadWholeFile(e.path()), os::ReadWholeFile(mine)) << mine;
        ++files;
    }
    EXPECT_GT(files, 150u);
    fs::remove_all(again);
}

}  // namespace
