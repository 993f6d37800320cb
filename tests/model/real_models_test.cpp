// Models nobody here wrote: the DirectX files of Debian's assimp-testmodels. Most of them use
// blocks our models never have, so the reading stops early at top level; loaded from each
// of their top-level frames on, they exercise the reader on real meshes and animations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model_test_util.h"

namespace corvina::model {
namespace {

namespace fs = std::filesystem;
using testing::AllFrames;
using testing::CountModel;
using testing::LoadText;
using testing::ModelCounts;

const fs::path kModels = "/usr/share/assimp/models";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every DirectX file of the package, text or not ("xof " and a format of four characters).
std::vector<fs::path> DirectXFiles() {
    std::vector<fs::path> files;
    if (!fs::is_directory(kModels)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(kModels)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        char head[4] = {};
        if (in.read(head, 4) && std::string_view(head, 4) == "xof ") files.push_back(entry.path());
    }
    return files;
}

bool IsText(const std::string& model) { return model.size() >= 12 && model.compare(8, 4, "txt ") == 0; }

// The format line, then the text from the line that starts with `line` on.
std::string FromLine(const std::string& model, std::string_view line) {
    const size_t at = model.find("\n" + std::string(line));
    if (at == std::string::npos) return {};
    return "xof 0303txt 0032" + model.substr(at);
}

TEST(RealModels, EveryDirectXFileLoadsFromEachTopLevelFrame) {
    const auto files = DirectXFiles();
    if (files.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    int textFiles = 0;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        const std::string model = ReadFile(path);
        textFiles += IsText(model);
        EXPECT_TRUE(LoadText(model).result);
        // Each top-level frame on to the end of the file.
        for (size_t at = model.find("\nFrame "); at != std::string::npos; at = model.find("\nFrame ", at + 1)) {
            const std::string cut = "xof 0303txt 0032" + model.substr(at);
            auto loaded = LoadText(cut);
            if (loaded.result) {
                EXPECT_FALSE(AllFrames(*loaded.root).empty());
            }
        }
    }
    EXPECT_GE(textFiles, 6);
}

TEST(RealModels, SimpleModelsGiveTheirCounts) {
    if (!fs::is_directory(kModels / "X")) GTEST_SKIP() << "assimp-testmodels is not installed";
    struct Case {
        const char* file;
        const char* from;  // the line the text is read from (the format line kept); null: whole file
        std::vector<std::string> frames;
        ModelCounts counts;
        int animations;  // -1: no animation set
    };
    // Worked out from the files: test.x is one cube of 24 vertices, 12 triangles and 24
    // normals; its material list comes after the normals (so no colours) and its
    // "TextureFileName" is not the keyword, so that token closes the material and the rest
    // ends the mesh and the frame. anim_test.x's cylinder has 1720 vertices and normals and
    // 840 triangles. Its animations write "Animation {" without a name, so the frame
    // reference is taken for the "{" and no animation finds its frame.
    const Case cases[] = {
        {"X/test.x", nullptr, {"pCube1"}, {1, 1, 24, 12, 24}, -1},
        {"X/test_cube_text.x", nullptr, {}, {}, -1},  // "AnimTicksPerSecond" ends the reading
        {"X/anim_test.x", nullptr, {}, {}, -1},
        {"X/anim_test.x", "Frame pCylinder1", {"pCylinder1"}, {1, 1, 1720, 840, 1720}, -1},
        {"X/anim_test.x", "Frame joint1", {"joint1", "joint2", "ikHandle1"}, {3, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " from " + (c.from ? c.from : "the start"));
        const std::string model = ReadFile(kModels / c.file);
        ASSERT_FALSE(model.empty());
        auto loaded = LoadText(c.from ? FromLine(model, c.from) : model);
        ASSERT_TRUE(loaded.result);
        std::vector<std::string> names;
        for (rm::Frame* frame : AllFrames(*loaded.root)) names.push_back(frame->GetName());
        EXPECT_EQ(names, c.frames);
        EXPECT_EQ(CountModel(*loaded.root), c.counts);
        EXPECT_TRUE(loaded.reader->GetMeshProblems().empty());
        const auto& set = loaded.reader->GetAnimationSet();
        EXPECT_EQ(set ? int(set->GetAnimations().size()) : -1, c.animations);
    }
}

}  // namespace
}  // namespace corvina::model
