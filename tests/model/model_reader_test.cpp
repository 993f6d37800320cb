/*
 * Tests CModelReader on text models held in strings, mostly through LoadText, which hands back the
 * load result, the root frame and the reader so that its problem reports and animation set can be
 * inspected. The cases run from a full figure with frames, matrices, a mesh with material,
 * normals, texture coordinates and an animation, down to short and broken texts. Other tests probe
 * table and mesh limits, non-finite reals, every prefix of a text, and progress reporting.
 * FindFrame, Meshes and AllFrames walk the built frame tree; MeshText, ManyFrames and similar
 * builders produce texts at and just past each limit.
 */
#include "model/model_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "model_test_util.h"

namespace corvina::model {
namespace {

using testing::AllFrames;
using testing::CountModel;
using testing::FindFrame;
using testing::LoadText;
using testing::Meshes;
using testing::ModelCounts;

// BODY is translated by (1, 2, 3) in the last matrix row and holds the child ARM_L. Its mesh is a
// quad split into two triangles that share the material Skin. The animation gives ARM_L two keys
// of type 0 and one key of type 2.
constexpr std::string_view kFigure = R"(xof 0302txt 0032
// a part of the test figure
Header {
 1;
 0;
 1;
}
Material Skin {
 1.000000;0.500000;0.000000;1.000000;;
 20.000000;
 0.100000;0.200000;0.300000;;
 0.000000;0.000000;0.000000;;
}
Frame BODY {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,1.0,2.0,3.0,1.0;;
 }
 Mesh body {
  4;
  0.0;0.0;0.0;,
  1.0;0.0;0.0;,
  1.0;1.0;0.0;,
  0.0;1.0;0.0;;
  2;
  3;0,1,2;,
  3;0,2,3;;
  MeshMaterialList {
   1;
   2;
   0,
   0;;
   {Skin}
  }
  MeshNormals {
   2;
   0.0;0.0;-1.0;,
   0.0;0.0;1.0;;
   2;
   3;0,0,0;,
   3;1,1,1;;
  }
  MeshTextureCoords {
   4;
   0.0;0.0;,
   1.0;0.0;,
   1.0;1.0;,
   0.0;1.0;;
  }
 }
 Frame ARM_L {
  FrameTransformMatrix {
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;
  }
 }
}
AnimationSet pose {
 Animation a0 {
  {ARM_L}
  AnimationKey {
   0;
   2;
   0;4;1.0,0.0,0.0,0.0;;,
   100;4;0.0,0.0,1.0,0.0;;;
  }
  AnimationKey {
   2;
   1;
   50;3;1.0,2.0,3.0;;;
  }
 }
}
)";

// Two faces, each with its own material: face 0 takes the second (named, with a texture
// file name that is not loaded), face 1 the first (unnamed).
constexpr std::string_view kTwoMaterials = R"(xof 0302txt 0032
Frame F {
 Mesh {
  3; 0;0;0;, 1;0;0;, 0;1;0;;
  2; 3;0,1,2;, 3;0,2,1;;
  MeshMaterialList { 2; 2; 1, 0;;
   Material { 1.0;0.0;0.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
   Material Blue { 0.0;0.0;1.0;0.5;; 7.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; TextureFilename { "eye.bmp"; } }
  }
  MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }
 }
}
Frame AFTER { }
)";

TEST(ModelReader, ReadsFramesMatricesMeshesMaterialsAndAnimation) {
    auto loaded = LoadText(kFigure);
    ASSERT_TRUE(loaded.result);
    ASSERT_TRUE(loaded.root);
    EXPECT_EQ(loaded.reader->GetModelProblem().problem, ModelProblem::None);
    EXPECT_TRUE(loaded.reader->GetMeshProblems().empty());

    EXPECT_EQ(CountModel(*loaded.root), (ModelCounts{2, 1, 4, 2, 2}));
    rm::Frame* body = FindFrame(*loaded.root, "BODY");
    rm::Frame* arm = FindFrame(*loaded.root, "ARM_L");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(body->GetParent(), loaded.root.Get());
    EXPECT_EQ(arm->GetParent(), body);
    // The position comes from the last row of the matrix, elements 13 to 15 of the sixteen.
    EXPECT_EQ(body->GetTransform().Position(), (rm::Vector{1, 2, 3}));

    auto meshes = Meshes(*body);
    ASSERT_EQ(meshes.size(), 1u);
    const rm::MeshBuilder& mesh = *meshes[0];
    ASSERT_EQ(mesh.GetFaceCount(), 2u);
    const rm::Face& face1 = *mesh.GetFace(1);
    // Face 1 is "3;0,2,3" in the text, and its normal indices come from the second face-normal
    // entry.
    EXPECT_EQ(std::vector<uint32_t>(face1.GetVertexIndices().begin(), face1.GetVertexIndices().end()),
              (std::vector<uint32_t>{0, 2, 3}));
    EXPECT_EQ(std::vector<uint32_t>(face1.GetNormalIndices().begin(), face1.GetNormalIndices().end()),
              (std::vector<uint32_t>{1, 1, 1}));
    // One material for the whole mesh: a = 1.0 gives 255, r = 1.0 255, g = 0.5 127, b = 0.
    for (const Ref<rm::Face>& face : mesh.Faces()) {
        EXPECT_EQ(face->GetColor(), 0xFFFF7F00u);
        ASSERT_TRUE(face->GetMaterial());
        EXPECT_FLOAT_EQ(face->GetMaterial()->GetPower(), 20.0f);
        EXPECT_EQ(face->GetMaterial()->GetSpecular(), (rm::Color{0.1f, 0.2f, 0.3f}));
        EXPECT_FALSE(face->GetTexture());
    }
    // Coordinate 2 is the third pair in MeshTextureCoords.
    EXPECT_EQ(mesh.GetTextureCoordinates(2), (rm::TextureCoord{1, 1}));
    // Both coordinate sums are 2, above 0, so both wrap flags are set; see
    // MaterialReferencesAndTextureWrap.
    EXPECT_TRUE(mesh.GetWrapU());
    EXPECT_TRUE(mesh.GetWrapV());

    const Ref<rm::AnimationSet>& set = loaded.reader->GetAnimationSet();
    ASSERT_TRUE(set);
    ASSERT_EQ(set->GetAnimations().size(), 1u);
    const rm::Animation& animation = *set->GetAnimations()[0];
    EXPECT_EQ(animation.GetFrame().Get(), arm);
    EXPECT_EQ(animation.GetOptions(), uint32_t(rm::kAnimationClosed | rm::kAnimationLinearPosition |
                                               rm::kAnimationPosition | rm::kAnimationScaleAndRotation));
    ASSERT_EQ(animation.RotateKeys().size(), 2u);
    EXPECT_EQ(animation.RotateKeys()[1].time, 100.0f);
    // The four values 0,0,1,0 read as the scalar part followed by the vector part.
    EXPECT_EQ(animation.RotateKeys()[1].value, (rm::Quaternion{0, {0, 1, 0}}));
    ASSERT_EQ(animation.PositionKeys().size(), 1u);
    // Key type 2 fills the position keys; its single key sits at time 50.
    EXPECT_EQ(animation.PositionKeys()[0].time, 50.0f);
    EXPECT_EQ(animation.PositionKeys()[0].value, (rm::Vector{1, 2, 3}));
    // No key of type 1 appears, so there are no scale keys.
    EXPECT_TRUE(animation.ScaleKeys().empty());
}

TEST(ModelReader, CutsTokensInTheCallersBuffer) {
    std::string text(kFigure);
    const size_t frame = text.find("Frame BODY");
    auto rm = rm::RetainedMode::Create();
    CModelReader reader;
    Ref<rm::Frame> root;
    // Load writes terminators into the text it is given, so the buffer must be writable and must
    // outlive the reading; a std::string copy is passed for that reason.
    ASSERT_TRUE(reader.Load(text.data(), text.size(), rm, nullptr, &root));
    // The blank after "Frame" and the blank after "BODY" became terminators, so each token can now
    // be read in place.
    EXPECT_STREQ(text.c_str() + frame, "Frame");
    EXPECT_STREQ(text.c_str() + frame + 6, "BODY");
}

TEST(ModelReader, GivesEachFaceItsOwnMaterialWhenTheListHasSeveral) {
    auto loaded = LoadText(kTwoMaterials);
    ASSERT_TRUE(loaded.result);
    rm::Frame* frame = FindFrame(*loaded.root, "F");
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(Meshes(*frame).size(), 1u);
    const rm::MeshBuilder& mesh = *Meshes(*frame)[0];
    ASSERT_EQ(mesh.GetFaceCount(), 2u);
    // Face 0 refers to material 1, Blue: alpha 0.5 becomes 0x7F and blue 0xFF, giving 0x7F0000FF.
    EXPECT_EQ(mesh.GetFace(0)->GetColor(), 0x7F0000FFu);
    ASSERT_TRUE(mesh.GetFace(0)->GetMaterial());
    EXPECT_FLOAT_EQ(mesh.GetFace(0)->GetMaterial()->GetPower(), 7.0f);
    EXPECT_FALSE(mesh.GetFace(0)->GetTexture());
    // Face 1 refers to material 0, the unnamed opaque red.
    EXPECT_EQ(mesh.GetFace(1)->GetColor(), 0xFFFF0000u);
    ASSERT_TRUE(mesh.GetFace(1)->GetMaterial());
    EXPECT_FLOAT_EQ(mesh.GetFace(1)->GetMaterial()->GetPower(), 5.0f);
    // The TextureFilename block was consumed whole: the reading went on to the next frame.
    EXPECT_NE(FindFrame(*loaded.root, "AFTER"), nullptr);
}

// Small texts and what they leave: the frame names read, and the visuals of frame F.
struct TextCase {
    const char* what;
    std::string_view text;
    std::vector<std::string> frames;
    // The number of meshes expected on frame F; it is checked only when F was read.
    size_t meshesOfF;
};

// The cases pin down the tokenizer's edges. A "//" comment needs a blank after it to be skipped.
// The first line is dropped unread, whatever it holds. An unknown top-level block stops the
// reading but keeps what came before it.
const TextCase kTextCases[] = {
    {"a 2-vertex mesh is skipped whole, nested blocks included",
     "xof\nFrame F {\n Mesh m { 2; 0;0;0;, 1;1;1;; 1; 3;0,1,1;;\n"
     "  MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; }\n }\n Frame G { }\n}\n",
     {"F", "G"}, 0},
    {"a comment with a blank after the slashes is skipped",
     "xof\n// Frame X { }\nFrame F { }\n", {"F"}, 0},
    {"a comment without a blank is one token that ends the reading",
     "xof\n//Frame X { }\nFrame F { }\n", {}, 0},
    {"an empty comment does not swallow the next line",
     "xof\n//\nFrame F { }\n", {"F"}, 0},
    {"an unknown top-level block ends the reading",
     "xof\nFrame F { }\nAnimTicksPerSecond { 24; }\nFrame G { }\n", {"F"}, 0},
    {"templates are skipped up to their closing brace",
     "xof\ntemplate Mesh {\n <3D82AB44-62DA-11cf-AB39-0020AF71E433>\n DWORD nVertices;\n}\nFrame F { }\n",
     {"F"}, 0},
    {"a mesh without normals has no faces but is still added",
     "xof\nFrame F { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } }\n", {"F"}, 1},
    {"the first line is never read",
     "Frame X { }\nFrame F { }\n", {"F"}, 0},
    {"an unterminated text keeps what was built",
     "xof\nFrame F { Frame G { FrameTransformMatrix { 1.0, 0.0", {"F", "G"}, 0},
};

TEST(ModelReader, SmallTexts) {
    for (const TextCase& c : kTextCases) {
        SCOPED_TRACE(c.what);
        auto loaded = LoadText(c.text);
        // Every one of these texts must still report success, even those that stop early.
        ASSERT_TRUE(loaded.result);
        std::vector<std::string> names;
        for (rm::Frame* frame : AllFrames(*loaded.root)) names.push_back(frame->GetName());
        EXPECT_EQ(names, c.frames);
        // Cases that build no frame F skip the mesh count.
        if (rm::Frame* f = FindFrame(*loaded.root, "F")) {
            EXPECT_EQ(Meshes(*f).size(), c.meshesOfF);
        }
    }
}

// A mesh outside any frame is attached to the root frame itself.
TEST(ModelReader, TopLevelMeshGoesOnTheRootFrame) {
    auto loaded = LoadText(
        "xof\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
        " MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; } }\n");
    ASSERT_TRUE(loaded.result);
    ASSERT_EQ(Meshes(*loaded.root).size(), 1u);
    EXPECT_EQ(Meshes(*loaded.root)[0]->GetFaceCount(), 1u);
}

TEST(ModelReader, MaterialReferencesAndTextureWrap) {
    struct Case {
        const char* what;
        std::string_view list;
        std::string_view uvs;
        uint32_t color;
        // wrapU and wrapV are set when that axis's coordinates sum above 0. With "0;1;, -1;0;,
        // 0.5;0;", u sums to -0.5 and v to 1, so only v wraps.
        bool material, wrapU, wrapV;
    };
    const Case cases[] = {
        {"an unknown reference gives colour 0 and no material", "{Nope}", "0;0;, 0;0;, 0;0;", 0, false,
         false, false},
        {"a known reference gives its colour and material", "{Red}", "0.5;0;, 0;0;, 0;0;", 0xFFFF0000u,
         true, true, false},
        {"only v sums above 0", "{Red}", "0;1;, -1;0;, 0.5;0;", 0xFFFF0000u, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Red is defined at top level before the frame, so the list's name reference can find it.
        const std::string text =
            "xof\nMaterial Red { 1.0;0.0;0.0;1.0;; 3.0; 0;0;0;; 0;0;0;; }\n"
            "Frame F { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
            " MeshMaterialList { 1; 1; 0;; " + std::string(c.list) + " }\n"
            " MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; }\n"
            " MeshTextureCoords { 3; " + std::string(c.uvs) + "; }\n} }\n";
        auto loaded = LoadText(text);
        rm::Frame* f = FindFrame(*loaded.root, "F");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(Meshes(*f).size(), 1u);
        const rm::MeshBuilder& mesh = *Meshes(*f)[0];
        ASSERT_EQ(mesh.GetFaceCount(), 1u);
        EXPECT_EQ(mesh.GetFace(0)->GetColor(), c.color);
        EXPECT_EQ(bool(mesh.GetFace(0)->GetMaterial()), c.material);
        EXPECT_EQ(mesh.GetWrapU(), c.wrapU);
        EXPECT_EQ(mesh.GetWrapV(), c.wrapV);
    }
}

TEST(ModelReader, AnimationsOnlyForFramesInTheTable) {
    struct Case {
        const char* what;
        std::string_view reference;
        size_t animations;
    };
    // A reference must match a frame name exactly: a frame that was never read, or a name wrapped
    // in blanks, yields no animation.
    const Case cases[] = {
        {"a frame that was read", "{A}", 1},
        {"a frame that is not in the table", "{B}", 0},
        {"a reference written with blanks", "{ A }", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "xof\nFrame A { }\nAnimationSet S {\n Animation X {\n  " +
                                 std::string(c.reference) +
                                 "\n  AnimationKey { 1; 2; 0;3;1,1,1;;, 10;3;2,2,2;;; }\n }\n}\n";
        auto loaded = LoadText(text);
        // The animation set exists even when it ends up empty.
        ASSERT_TRUE(loaded.reader->GetAnimationSet());
        const auto& animations = loaded.reader->GetAnimationSet()->GetAnimations();
        ASSERT_EQ(animations.size(), c.animations);
        if (c.animations == 1) {
            EXPECT_EQ(animations[0]->ScaleKeys().size(), 2u);
            EXPECT_EQ(animations[0]->ScaleKeys()[1].value, (rm::Vector{2, 2, 2}));
        }
    }
}

TEST(ModelReader, EmptyTextFailsButStillHandsOutTheRoot) {
    auto loaded = LoadText("");
    // Empty text reports failure, yet the root is still built, with no children and no animation
    // set.
    EXPECT_FALSE(loaded.result);
    ASSERT_TRUE(loaded.root);
    EXPECT_TRUE(loaded.root->GetChildren().empty());
    EXPECT_FALSE(loaded.reader->GetAnimationSet());
}

TEST(ModelReader, ANewLoadReplacesTheFormerOne) {
    auto rm = rm::RetainedMode::Create();
    CModelReader reader;
    std::string first(kFigure);
    Ref<rm::Frame> firstRoot;
    ASSERT_TRUE(reader.Load(first.data(), first.size(), rm, nullptr, &firstRoot));
    ASSERT_TRUE(reader.GetAnimationSet());
    std::string second = "xof\nFrame Q { }\n";
    Ref<rm::Frame> secondRoot;
    // The second load builds a new root and drops the first load's animation set.
    ASSERT_TRUE(reader.Load(second.data(), second.size(), rm, nullptr, &secondRoot));
    EXPECT_NE(firstRoot, secondRoot);
    EXPECT_FALSE(reader.GetAnimationSet());
    EXPECT_EQ(AllFrames(*secondRoot).size(), 1u);
    // The first root still holds BODY and ARM_L after the second load.
    EXPECT_EQ(AllFrames(*firstRoot).size(), 2u);  // the caller's model is untouched
}

// Every prefix of the texts loads without reading past it (the buffer is exactly as long
// as the prefix; the sanitizer build checks the reads).
TEST(ModelReader, NeverReadsPastTheLength) {
    for (std::string_view text : {kFigure, kTwoMaterials}) {
        // The loop starts at length 1 because empty text fails by design; every other cut, even
        // one inside a token, must still succeed.
        for (size_t length = 1; length <= text.size(); ++length) {
            auto loaded = LoadText(text.substr(0, length));
            ASSERT_TRUE(loaded.result) << length;
        }
    }
}

// Builds count empty top-level frames named F0 up to F(count - 1).
std::string ManyFrames(int count) {
    std::string text = "xof\n";
    for (int i = 0; i < count; ++i) text += "Frame F" + std::to_string(i) + " { }\n";
    return text;
}

std::string ManyMaterials(int count) {
    std::string text = "xof\n";
    for (int i = 0; i < count; ++i) text += "Material M" + std::to_string(i) + " { 1;1;1;1;; 1; 0;0;0;; 0;0;0;; }\n";
    // A final frame gives the text something to build once the materials are read.
    return text + "Frame F { }\n";
}

TEST(ModelReader, RefusesTheModelBeyondItsTables) {
    struct Case {
        const char* what;
        std::string text;
        bool loads;
        ModelProblem problem;
    };
    // The limits are 128 frames and 32 materials. One past either refuses the whole model: the
    // result is false and the root has no children, rather than a shortened model.
    const Case cases[] = {
        {"128 frames", ManyFrames(128), true, ModelProblem::None},
        {"129 frames", ManyFrames(129), false, ModelProblem::TooManyFrames},
        {"32 materials", ManyMaterials(32), true, ModelProblem::None},
        {"33 materials", ManyMaterials(33), false, ModelProblem::TooManyMaterials},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto loaded = LoadText(c.text);
        EXPECT_EQ(loaded.result, c.loads);
        EXPECT_EQ(loaded.reader->GetModelProblem().problem, c.problem);
        ASSERT_TRUE(loaded.root);
        EXPECT_EQ(loaded.root->GetChildren().empty(), !c.loads);
    }
}

// A mesh in frame F, then a frame AFTER: a refused mesh leaves F without visuals and the
// reading goes on.
std::string MeshText(std::string_view vertices, std::string_view faces, std::string_view extra,
                     std::string_view normals) {
    return "xof\nFrame F {\n Mesh m {\n  " + std::string(vertices) + "\n  " + std::string(faces) +
           "\n  " + std::string(extra) + "\n  MeshNormals {\n   " + std::string(normals) +
           "\n  }\n }\n}\nFrame AFTER { }\n";
}

constexpr std::string_view kQuad = "4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;";
constexpr std::string_view kTwoFaces = "2; 3;0,1,2;, 3;0,2,3;;";
// One normal, and two face-normal entries that match the two triangles of kTwoFaces.
constexpr std::string_view kNormals = "1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;;";

// The list declares count materials for two faces, both using index 0, followed by count
// references to M. It is the number of references that the limit counts.
std::string ManyListMaterials(int count) {
    std::string text = "MeshMaterialList { " + std::to_string(count) + "; 2; 0, 0;;";
    for (int i = 0; i < count; ++i) text += " {M}";
    return text + " }";
}

TEST(ModelReader, RefusesAMeshBeyondItsLimitsAndReadsOn) {
    struct Case {
        const char* what;
        std::string text;
        ModelProblem problem;
    };
    // A face may have 3 to 6 vertices, and the 6-vertex case needs a 6-entry face normal to match.
    // Quad indices run from 0 to 3, so both 4 and -1 are out of range. A count larger than the
    // rest of the text could hold, or a negative one, is CountBeyondText.
    const Case cases[] = {
        {"the well-formed mesh", MeshText(kQuad, kTwoFaces, "", kNormals), ModelProblem::None},
        {"6 vertices in a face", MeshText(kQuad, "1; 6;0,1,2,3,0,1;;", "", "1; 0;0;1;; 1; 6;0,0,0,0,0,0;;"),
         ModelProblem::None},
        {"7 vertices in a face", MeshText(kQuad, "1; 7;0,1,2,3,0,1,2;;", "", kNormals),
         ModelProblem::BadFaceVertexCount},
        {"2 vertices in a face", MeshText(kQuad, "1; 2;0,1;;", "", kNormals), ModelProblem::BadFaceVertexCount},
        {"a vertex index out of range", MeshText(kQuad, "2; 3;0,1,2;, 3;0,2,4;;", "", kNormals),
         ModelProblem::VertexIndexOutOfRange},
        {"a negative vertex index", MeshText(kQuad, "2; 3;0,1,2;, 3;0,-1,3;;", "", kNormals),
         ModelProblem::VertexIndexOutOfRange},
        {"a normal index out of range", MeshText(kQuad, kTwoFaces, "", "1; 0;0;1;; 2; 3;0,0,0;, 3;0,1,0;;"),
         ModelProblem::NormalIndexOutOfRange},
        {"fewer face normals than faces", MeshText(kQuad, kTwoFaces, "", "1; 0;0;1;; 1; 3;0,0,0;;"),
         ModelProblem::NormalsDoNotMatchFaces},
        {"a face normal of another size", MeshText(kQuad, kTwoFaces, "", "1; 0;0;1;; 2; 3;0,0,0;, 4;0,0,0,0;;"),
         ModelProblem::NormalsDoNotMatchFaces},
        {"a vertex count past the text", MeshText("100000; 0;0;0;;", kTwoFaces, "", kNormals),
         ModelProblem::CountBeyondText},
        {"a negative vertex count", MeshText("-5; 0;0;0;;", kTwoFaces, "", kNormals),
         ModelProblem::CountBeyondText},
        {"a face count past the text", MeshText(kQuad, "99999999; 3;0,1,2;;", "", kNormals),
         ModelProblem::CountBeyondText},
        {"a normal count past the text", MeshText(kQuad, kTwoFaces, "", "4000000000; 0;0;1;;"),
         ModelProblem::CountBeyondText},
        {"32 materials in a list", MeshText(kQuad, kTwoFaces, ManyListMaterials(32), kNormals), ModelProblem::None},
        {"33 materials in a list", MeshText(kQuad, kTwoFaces, ManyListMaterials(33), kNormals),
         ModelProblem::TooManyListMaterials},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto loaded = LoadText(c.text);
        // A refused mesh does not fail the load: the reading goes on, and frame AFTER is still
        // found.
        EXPECT_TRUE(loaded.result);
        rm::Frame* f = FindFrame(*loaded.root, "F");
        ASSERT_NE(f, nullptr);
        EXPECT_NE(FindFrame(*loaded.root, "AFTER"), nullptr);
        const auto& problems = loaded.reader->GetMeshProblems();
        if (c.problem == ModelProblem::None) {
            EXPECT_TRUE(problems.empty());
            ASSERT_EQ(Meshes(*f).size(), 1u);
            EXPECT_GT(Meshes(*f)[0]->GetFaceCount(), 0u);
        } else {
            // Each refused mesh logs exactly one problem and leaves F without visuals.
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].problem, c.problem);
            EXPECT_TRUE(Meshes(*f).empty());
        }
    }
}

// A progress dialog that records what it was told.
class RecordingProgress final : public ui::IProgressDialog {
public:
    bool Create(bool) override { return true; }
    void SetCaption(const text::CoreText&) override {}
    void SetText(const text::CoreText&) override {}
    void SetRange(int minimum, int maximum) override { ranges.push_back({minimum, maximum}); }
    void SetPos(int position) override { positions.push_back(position); }
    void Close() override {}
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
};

uint32_t g_fakeTicks = 0;
// FastClock advances 31 ticks on every call, while StoppedClock stays at 1000, so no time ever
// seems to pass.
uint32_t FastClock() { return g_fakeTicks += 31; }
uint32_t StoppedClock() { return 1000; }

// Builds a mesh of vertices identical vertex lines and a face count of 0, a long text that gives
// the reader many chances to report progress.
std::string BigMesh(int vertices) {
    std::string text = "xof\nFrame F { Mesh { " + std::to_string(vertices) + ";\n";
    for (int i = 0; i < vertices; ++i) text += "1.0;2.0;3.0;,\n";
    return text + "0; } }\n";
}

// Every real of a model, spelt as what the run-time conversion turns into an infinity or a
// NaN, or beyond the float range: each reads as 0, so nothing built from the text carries
// one to the renderer.
TEST(ModelReader, RealsThatAreNotFiniteReadAsZero) {
    auto loaded = LoadText(R"(xof 0302txt 0032
Frame F {
 FrameTransformMatrix { inf,0,0,0, 0,nan,0,0, 0,0,1e999,0, -INF,NAN,1e39,1;; }
 Mesh {
  3; infinity;0;0;, 1;-nan;0;, 0;1;1e400;;
  1; 3;0,1,2;;
  MeshMaterialList { 1; 1; 0;;
   Material { nan;1.0;inf;1.0;; inf; nan;0;0;; 0;0;-inf;; } }
  MeshNormals { 1; nan;0;inf;; 1; 3;0,0,0;; }
  MeshTextureCoords { 3; inf;0;, 0;nan;, 1e39;1;; }
 }
}
AnimationSet { Animation a { {F}
 AnimationKey { 0; 1; 0;4;nan,inf,0,0;;; }
 AnimationKey { 1; 1; 0;3;inf,nan,1e39;;; }
 AnimationKey { 2; 1; 0;3;inf,nan,-1e39;;; } } }
)");
    ASSERT_TRUE(loaded.result);
    rm::Frame* f = FindFrame(*loaded.root, "F");
    ASSERT_NE(f, nullptr);
    auto finite = [](rm::Vector v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    const rm::Matrix& m = f->GetTransform();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(m.m[i][j])) << i << "," << j;
    // inf in element [0][0] reads as 0, while the 1 in [3][3] is kept.
    EXPECT_EQ(m.m[0][0], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    ASSERT_EQ(Meshes(*f).size(), 1u);
    const rm::MeshBuilder& mesh = *Meshes(*f)[0];
    ASSERT_EQ(mesh.Vertices().size(), 3u);
    for (rm::Vector v : mesh.Vertices()) EXPECT_TRUE(finite(v));
    // Vertex 0's "infinity" x reads as 0; vertex 1's finite 1 is kept.
    EXPECT_EQ(mesh.Vertices()[0].x, 0.0f);
    EXPECT_EQ(mesh.Vertices()[1].x, 1.0f);
    for (rm::Vector n : mesh.Normals()) EXPECT_TRUE(finite(n));
    for (const rm::TextureCoord& uv : mesh.TextureCoords()) EXPECT_TRUE(std::isfinite(uv.u) && std::isfinite(uv.v));
    ASSERT_EQ(mesh.GetFaceCount(), 1u);
    // Red nan and blue inf read as 0, while green 1.0 and alpha 1.0 give 0xFF, hence 0xFF00FF00.
    EXPECT_EQ(mesh.GetFace(0)->GetColor(), 0xFF00FF00u);
    ASSERT_TRUE(mesh.GetFace(0)->GetMaterial());
    EXPECT_EQ(mesh.GetFace(0)->GetMaterial()->GetPower(), 0.0f);
    ASSERT_TRUE(loaded.reader->GetAnimationSet());
    // Posing at time 0 applies the zeroed keys to F, and its world matrix must stay finite.
    loaded.reader->GetAnimationSet()->SetTime(0);
    const rm::Matrix world = f->GetWorldMatrix();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(world.m[i][j])) << "posed " << i << "," << j;
}

TEST(ModelReader, ReportsProgressThrottledByTheClock) {
    const std::string text = BigMesh(2000);
    RecordingProgress progress;
    auto loaded = LoadText(text, &progress, &FastClock);
    // The range is set once, to 0..100.
    ASSERT_EQ(progress.ranges, (std::vector<std::pair<int, int>>{{0, 100}}));
    ASSERT_GT(progress.positions.size(), 10u);
    EXPECT_EQ(progress.positions.front(), 0);
    for (size_t i = 1; i < progress.positions.size(); ++i) {
        // With FastClock, each later position must be even and strictly higher than the one before
        // it, ending between 90 and 100.
        EXPECT_EQ(progress.positions[i] % 2, 0);
        EXPECT_GT(progress.positions[i], progress.positions[i - 1]);
    }
    EXPECT_LE(progress.positions.back(), 100);
    EXPECT_GE(progress.positions.back(), 90);

    RecordingProgress still;
    LoadText(text, &still, &StoppedClock);
    // With a stopped clock, only the opening 0 is reported, so every update after it waits on
    // elapsed clock time.
    EXPECT_EQ(still.positions, std::vector<int>{0});
}

}  // namespace
}  // namespace corvina::model
