/*
 * Checks MeshBuilder and Texture through a fresh RetainedMode in each test. Face data is a list of
 * words: a vertex count, then that many vertex indices, or vertex and normal index pairs, repeated
 * until a 0. AddFaces checks such a list against the arrays passed with it and leaves the builder
 * unchanged when it refuses. Accepted lists come back from GetVertices with indices moved past the
 * data of earlier calls. Mesh-wide settings reach every face, and a face's own setting overrides
 * them. Textures come from raw pixels or from a process-wide file loader hook.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/rm/retained_mode.h"
#include "test_util.h"

namespace corvina::rm {
namespace {

// Four corners of the unit square at z = 0, so vertex indices 0 to 3 are valid and 4 is out of
// range; kNormals allows normal indices 0 and 1.
const Vector kQuad[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const Vector kNormals[] = {{0, 0, -1}, {0, 0, 1}};

TEST(RmMeshBuilder, AddFacesRefusesMalformedData) {
    constexpr auto kOnly = FaceDataLayout::VerticesOnly;
    constexpr auto kPairs = FaceDataLayout::VertexNormalPairs;
    struct Case {
        const char* name; std::vector<uint32_t> data; bool normals; bool accepted;
        // Cases that name no layout read their data as vertex and normal pairs.
        FaceDataLayout layout = FaceDataLayout::VertexNormalPairs;
    };
    const Case cases[] = {
        {"quad and triangle", {4, 0, 0, 1, 0, 2, 0, 3, 0, 3, 0, 1, 2, 1, 3, 1, 0}, true, true},
        {"no final 0", {3, 0, 0, 1, 0, 2, 0}, true, true},
        {"vertex indices only", {3, 0, 1, 2, 3, 0, 2, 3, 0}, false, true, kOnly},
        {"vertex index only, out of range", {3, 0, 1, 4, 0}, false, false, kOnly},
        {"pairs without normals", {3, 0, 0, 1, 0, 2, 0, 0}, false, false, kPairs},
        {"empty list", {0}, true, true},
        {"vertex index past the vertices", {3, 0, 0, 1, 0, 4, 0, 0}, true, false},
        {"normal index past the normals", {3, 0, 0, 1, 2, 2, 0, 0}, true, false},
        {"count past the data", {4, 0, 0, 1, 0, 2, 0}, true, false},
        {"huge count", {0xFFFFFFFF, 0, 0}, true, false},
        {"second face bad", {3, 0, 0, 1, 0, 2, 0, 3, 0, 0, 1, 0, 9, 0, 0}, true, false},
        {"two-vertex face", {2, 0, 0, 1, 0, 0}, true, false},
    };
    Ref<RetainedMode> rm = RetainedMode::Create();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<MeshBuilder> mesh = rm->CreateMeshBuilder();
        // With an empty normal span, every normal index in a pairs list is out of range.
        const auto normals = c.normals ? std::span<const Vector>(kNormals) : std::span<const Vector>();
        const auto faces = mesh->AddFaces(kQuad, normals, c.data, c.layout);
        EXPECT_EQ(faces.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(faces->size(), mesh->GetFaceCount());
        } else {
            // A refusal leaves the builder as it was.
            EXPECT_EQ(mesh->GetFaceCount(), 0u);
            EXPECT_EQ(mesh->GetCounts().vertices, 0u);
            EXPECT_EQ(mesh->GetCounts().normals, 0u);
        }
    }
}

// Random words, mostly small so that many lists are well formed: whatever AddFaces accepts,
// GetVertices gives back word for word up to the first terminating 0 (words after it are
// not faces); whatever it refuses leaves nothing behind.
TEST(RmMeshBuilder, AcceptedFaceDataRoundTrips) {
    Ref<RetainedMode> rm = RetainedMode::Create();
    // A fixed seed, so any failing list reproduces.
    uint32_t state = 7;
    auto next = [&](uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    int accepted = 0;
    for (int n = 0; n < 2000; ++n) {
        std::vector<uint32_t> data;
        const uint32_t faces = next(4);
        for (uint32_t f = 0; f < faces; ++f) {
            // The count is 3, 4 or 5, but one time in sixteen 2 is taken off, giving 1, 2 or 3, so
            // some faces have too few vertices.
            const uint32_t count = 3 + next(3) - (next(16) == 0 ? 2 : 0);
            data.push_back(count);
            // One pair in 64 ends the face early, leaving a count larger than the words that
            // follow it.
            for (uint32_t k = 0; k < count && next(64) != 0; ++k) {
                // The vertex index runs from 0 to 4, and 4 is past kQuad; the normal index is
                // always 0 or 1.
                data.push_back(next(5));  // one in five past the quad's vertices
                data.push_back(next(2));
            }
        }
        data.push_back(0);
        Ref<MeshBuilder> mesh = rm->CreateMeshBuilder();
        if (mesh->AddFaces(kQuad, kNormals, data)) {
            ++accepted;
            const std::vector<uint32_t> out = mesh->GetVertices().faceData;
            ASSERT_LE(out.size(), data.size());
            EXPECT_TRUE(std::equal(out.begin(), out.end(), data.begin()));
        } else {
            // Even an untouched builder reports one face-data word.
            EXPECT_EQ(mesh->GetCounts().faceDataWords, 1u);
            EXPECT_EQ(mesh->GetCounts().vertices, 0u);
        }
    }
    // Both bounds make sure the random lists neither almost all pass nor almost all fail.
    EXPECT_GT(accepted, 100);  // the cases exercise both outcomes
    EXPECT_LT(accepted, 1900);
}

TEST(RmMeshBuilder, GetVerticesGivesTheFaceDataLayout) {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<MeshBuilder> mesh = rm->CreateMeshBuilder();
    const uint32_t first[] = {4, 0, 1, 1, 1, 2, 1, 3, 1, 0};
    // The second call's indices are moved by the first call's 4 vertices and 2 normals: (2,0)
    // becomes (6,2) and (0,0) becomes (4,2).
    const uint32_t second[] = {3, 2, 0, 1, 0, 0, 0, 0};  // indices into the second call's arrays
    ASSERT_TRUE(mesh->AddFaces(kQuad, kNormals, first));
    ASSERT_TRUE(mesh->AddFaces(kQuad, std::span(kNormals, 1), second));

    const MeshCounts counts = mesh->GetCounts();
    // Every vertex passed to a call is stored, whether or not a face uses it: 4 + 4 vertices and 2
    // + 1 normals.
    EXPECT_EQ(counts.vertices, 8u);
    EXPECT_EQ(counts.normals, 3u);
    const MeshData data = mesh->GetVertices();
    // The first list's 0 is dropped, and one 0 ends the combined list.
    const std::vector<uint32_t> want = {4, 0, 1, 1, 1, 2, 1, 3, 1, 3, 6, 2, 5, 2, 4, 2, 0};
    EXPECT_EQ(data.faceData, want);
    EXPECT_EQ(counts.faceDataWords, want.size());
    EXPECT_EQ(data.vertices.size(), 8u);
    EXPECT_EQ(data.vertices[6], kQuad[2]);
    EXPECT_EQ(data.normals[2], kNormals[0]);

    // Caller arrays: too small is refused, untouched.
    std::vector<Vector> v(8), n(3);
    // One word too short and filled with 77, so the test can see that a refused call writes
    // nothing.
    std::vector<uint32_t> f(want.size() - 1, 77);
    EXPECT_FALSE(mesh->GetVertices(v, n, f));
    EXPECT_EQ(f[0], 77u);
    f.resize(want.size());
    EXPECT_TRUE(mesh->GetVertices(v, n, f));
    EXPECT_EQ(f, want);

    EXPECT_TRUE(mesh->SetNormal(1, {1, 0, 0}));
    // Only normals 0 to 2 exist.
    EXPECT_FALSE(mesh->SetNormal(3, {1, 0, 0}));
    EXPECT_EQ(mesh->GetVertices().normals[1], (Vector{1, 0, 0}));
    EXPECT_EQ(mesh->GetFaceCount(), 2u);
    // The box spans the stored vertices, which here are flat at z = 0.
    EXPECT_EQ(mesh->GetBox(), (Box{{0, 0, 0}, {1, 1, 0}}));
    EXPECT_FALSE(rm->CreateMeshBuilder()->GetBox());
}

TEST(RmMeshBuilder, WholeMeshSettingsReachEveryFaceFaceSettingsOne) {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<MeshBuilder> mesh = rm->CreateMeshBuilder();
    // Two triangles, 0-1-2 and 0-2-3, cover the quad with vertex indices only.
    const uint32_t data[] = {3, 0, 1, 2, 3, 0, 2, 3, 0};
    auto faces = mesh->AddFaces(kQuad, {}, data, FaceDataLayout::VerticesOnly);
    ASSERT_TRUE(faces && faces->size() == 2);
    EXPECT_EQ((*faces)[0]->GetColor(), kDefaultFaceColor);
    // Without normals each face gets its plane normal, on the side it winds clockwise from.
    ASSERT_EQ(mesh->GetCounts().normals, 2u);
    EXPECT_EQ((*faces)[1]->GetNormalIndices()[2], 1u);
    EXPECT_TRUE(Near(mesh->Normals()[0], {0, 0, 1}));

    Ref<Material> shiny = rm->CreateMaterial(20);
    Ref<Texture> texture = rm->CreateTextureFromPixels(1, 1, std::vector<uint32_t>{0xFF8040});
    ASSERT_TRUE(texture);
    // Saved so the test can show that the setters below raise the revision.
    const uint64_t revision = mesh->GetRevision();
    mesh->SetColor(0xFF102030);
    mesh->SetMaterial(shiny);
    mesh->SetTexture(texture);
    (*faces)[1]->SetColorRGB(1, 0, 0);
    (*faces)[1]->SetMaterial(nullptr);
    EXPECT_GT(mesh->GetRevision(), revision);

    // Face 0 follows the mesh-wide colour and material. Face 1 keeps its own red, with full alpha,
    // and its cleared material, but still receives the mesh-wide texture.
    EXPECT_EQ(mesh->GetFace(0)->GetColor(), 0xFF102030u);
    EXPECT_EQ(mesh->GetFace(0)->GetMaterial(), shiny);
    EXPECT_EQ(mesh->GetFace(1)->GetColor(), 0xFFFF0000u);
    EXPECT_EQ(mesh->GetFace(1)->GetMaterial(), nullptr);
    EXPECT_EQ(mesh->GetFace(1)->GetTexture(), texture);

    EXPECT_TRUE(mesh->SetTextureCoordinates(3, 0.25f, 0.75f));
    // Coordinates are kept per vertex, and there are only four vertices.
    EXPECT_FALSE(mesh->SetTextureCoordinates(4, 0, 0));
    EXPECT_EQ(mesh->GetTextureCoordinates(3), (TextureCoord{0.25f, 0.75f}));
    mesh->SetTextureTopology(true, false);
    EXPECT_TRUE(mesh->GetWrapU());
    EXPECT_FALSE(mesh->GetWrapV());
}

TEST(RmTexture, MadeFromPixelsOrThroughTheLoader) {
    Ref<RetainedMode> rm = RetainedMode::Create();
    const std::vector<uint32_t> pixels = {0x112233, 0x445566, 0x778899, 0xAABBCC, 0xDDEEFF, 0x000000};
    // Pixels are stored row by row, so GetRgb(0, 1) reads index 1 × 3 + 0 = 3, which is 0xAABBCC.
    Ref<Texture> t = rm->CreateTextureFromPixels(3, 2, pixels);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetWidth(), 3);
    EXPECT_EQ(t->GetSurface()->GetRgb(0, 1), 0xAABBCCu);
    // A 4 × 2 texture needs 8 pixels but only 6 are given; a zero width is refused as well.
    EXPECT_FALSE(rm->CreateTextureFromPixels(4, 2, pixels));  // fewer pixels than the size
    EXPECT_FALSE(rm->CreateTextureFromPixels(0, 2, pixels));

    // The loader is process-wide. Clearing it here shows that LoadTexture fails without one, and
    // clearing it at the end stops later code from calling a lambda that refers to the local
    // `asked`.
    SetTextureFileLoader(nullptr);
    EXPECT_FALSE(rm->LoadTexture("eye.bmp"));
    std::string asked;
    SetTextureFileLoader([&](const std::string& path) {
        asked = path;
        // Any other path gets nullptr, which is why "missing.bmp" is refused.
        return path == "eye.bmp" ? dd::Surface::Create(4, 4, dd::kFormatRgb24) : nullptr;
    });
    EXPECT_TRUE(rm->LoadTexture("eye.bmp"));
    EXPECT_EQ(asked, "eye.bmp");
    EXPECT_FALSE(rm->LoadTexture("missing.bmp"));
    SetTextureFileLoader(nullptr);
}

}  // namespace
}  // namespace corvina::rm
