/*
 * Tests the smoothing that joins the normals of vertices of different meshes lying closer than a
 * tolerance. A helper builds MeshRecord values by hand (vertices, normals, packed face data and a
 * padded box), so that SmoothMeshPair and SmoothRecords can be driven directly; one test instead
 * goes through frames with ReadMeshRecords, SmoothRecords and WriteBackRecords to check that the
 * joining happens in world coordinates. The quadratic and grid pair searches are run on the same
 * inputs, and the memory ports capture message boxes, Shift and progress dialogs for the checks.
 */
#include "render/smoothing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/rm/retained_mode.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"

namespace corvina::render {
namespace {

// A record as the smoothing reads it, with one triangle per three vertices and the
// normal index of vertex k equal to k (or shifted, to see the face data used).
MeshRecord Record(std::vector<rm::Vector> vertices, std::vector<rm::Vector> normals, int normalShift = 0) {
    // Face data is packed as a vertex count followed by that many (vertex index, normal index)
    // pairs, repeated, and ended by a count of zero.
    MeshRecord r;
    r.vertices = std::move(vertices);
    r.normals = std::move(normals);
    const uint32_t n = static_cast<uint32_t>(r.vertices.size());
    // The test k + 2 < n + 2 is just k < n without unsigned wrap; each pass emits one face of up
    // to three vertices.
    for (uint32_t k = 0; k + 2 < n + 2; k += 3) {
        // The last face takes whatever is left, so four vertices give a face of three and a face
        // of one.
        const uint32_t count = std::min<uint32_t>(3, n - k);
        if (count == 0) break;
        r.faceData.push_back(count);
        for (uint32_t m = 0; m < count; ++m) {
            r.faceData.push_back(k + m);
            // The modulo wraps the shifted index into the normals: with one normal every vertex
            // uses normal 0; with three normals and shift 2, vertices 0, 1, 2 use normals 2, 0, 1.
            r.faceData.push_back((k + m + normalShift) % static_cast<uint32_t>(r.normals.size()));
        }
    }
    r.faceData.push_back(0);
    r.vertexCount = n;
    r.normalCount = static_cast<uint32_t>(r.normals.size());
    r.faceDataSize = static_cast<uint32_t>(r.faceData.size());
    rm::Vector lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const rm::Vector& v : r.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // The box is widened by 0.1 on every side of the vertices' extent, so a mesh lying flat in one
    // plane still has a box with depth.
    r.boxMin = lo - rm::Vector{0.1f, 0.1f, 0.1f};
    r.boxMax = hi + rm::Vector{0.1f, 0.1f, 0.1f};
    return r;
}

TEST(SmoothMeshPair, JoinsOnlyVerticesCloserThanTheTolerance) {
    ui::MemoryPorts ports;
    struct Case { float gap; bool joined; };
    // Against a tolerance of 0.01, a gap of 0.02 stays apart, while 0.005 and an exact touch join.
    for (const Case c : {Case{0.02f, false}, Case{0.005f, true}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.gap);
        MeshRecord a = Record({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
        MeshRecord b = Record({{c.gap, 0, 0}, {5, 0, 0}, {5, 1, 0}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
        SmoothMeshPair(0.01, a, b, nullptr);
        if (c.joined) {
            // Joining (1, 0, 0) with (0, 1, 0) and rescaling gives (0.7071, 0.7071, 0) for both
            // meshes.
            EXPECT_NEAR(a.normals[0].x, 0.70710677f, 1e-6);
            EXPECT_NEAR(a.normals[0].y, 0.70710677f, 1e-6);
            EXPECT_EQ(a.normals[0], b.normals[0]);
        } else {
            EXPECT_EQ(a.normals[0], (rm::Vector{1, 0, 0}));
            EXPECT_EQ(b.normals[0], (rm::Vector{0, 1, 0}));
        }
        // A's vertex 1 at (1, 0, 0) is four units from any vertex of B, so its normal is never
        // touched.
        EXPECT_EQ(a.normals[1], (rm::Vector{1, 0, 0}));
    }
}

TEST(SmoothMeshPair, UsesTheNormalTheFacesPairWithTheVertex) {
    ui::MemoryPorts ports;
    // With shift 2 the face data is {3, 0,2, 1,0, 2,1, 0}, so vertex 0 of A carries normal 2 and
    // normal 0 belongs to vertex 1.
    MeshRecord a = Record({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 0, 1}}, 2);
    MeshRecord b = Record({{0, 0, 0}, {3, 0, 0}, {3, 1, 0}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    // Vertex 0 of A is paired with normal 2.
    EXPECT_EQ(FindNormalIndex(0, a), 2);
    SmoothMeshPair(0.01, a, b, nullptr);
    EXPECT_NEAR(a.normals[2].y, 0.70710677f, 1e-6);
    EXPECT_EQ(a.normals[0], (rm::Vector{1, 0, 0}));
}

TEST(SmoothMeshPair, BoxesApartAreNeverCompared) {
    ui::MemoryPorts ports;
    // Vertex 3 of A is in no face: comparing it would show the face-structure message.
    MeshRecord a = Record({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}});
    // Added after Record ran, this vertex is outside A's faces and outside its stored box, whose
    // top is z = 0.1; it sits on B's vertex 0.
    a.vertices.push_back({0, 0, 0.5f});
    MeshRecord b = Record({{0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}}, {{0, 1, 0}});
    // Only the stored boxes decide whether the meshes are compared; the real coordinates of B are
    // left as they are.
    b.boxMin.z = a.boxMax.z + 0.001f;  // apart along z only
    SmoothMeshPair(0.01, a, b, nullptr);
    EXPECT_TRUE(ports.messageBox.shown.empty());
    // Boxes that meet exactly at one face count as overlapping, so the faceless vertex is now
    // compared and reported.
    b.boxMin.z = a.boxMax.z;  // touching
    SmoothMeshPair(0.01, a, b, nullptr);
    ASSERT_EQ(ports.messageBox.shown.size(), 1u);
    EXPECT_EQ(text::SjisToUtf8(ports.messageBox.shown[0].text), "内部エラー：フェース構造に矛盾");
    EXPECT_EQ(ports.messageBox.shown[0].caption, "ERROR");
}

TEST(SmoothMeshPair, VertexWithoutAFaceStopsThePairOnly) {
    ui::MemoryPorts ports;
    for (PairSearch search : {PairSearch::Quadratic, PairSearch::Grid}) {
        ports.messageBox.shown.clear();
        MeshRecord a = Record({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
        // The one face lists vertices 0, 2 and 0 again with normals 0, 2, 0; vertex 1 appears
        // nowhere.
        a.faceData = {3, 0, 0, 2, 2, 0, 0, 0};  // vertex 1 is in no face
        a.faceDataSize = static_cast<uint32_t>(a.faceData.size());
        MeshRecord b = Record({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
        SmoothMeshPair(0.01, a, b, nullptr, search);
        // Vertex 0 joined; vertex 1 fails (one message), vertex 2 is never reached.
        EXPECT_NEAR(a.normals[0].y, 0.70710677f, 1e-6);
        EXPECT_EQ(ports.messageBox.shown.size(), 1u);
        // B's vertex 2 would have joined A's vertex 2 had the pair gone on, so its unchanged
        // normal shows the stop.
        EXPECT_EQ(b.normals[2], (rm::Vector{0, 1, 0}));
    }
}

TEST(SmoothMeshPair, HostileFaceDataIsNeverReadPastItsEnd) {
    ui::MemoryPorts ports;
    MeshRecord a = Record({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}});
    // Counts, size and indices here disagree with the arrays; the test passes when neither search
    // reads outside them and B's only normal stays as it was.
    a.faceData = {1000, 0, 0, 1};           // a count running past the data
    a.faceDataSize = 999;                    // and a size past the array
    MeshRecord b = Record({{0, 0, 0}}, {{0, 1, 0}});
    b.faceData = {3, 0, 7, 0, 7, 0, 7, 0};  // a normal index beyond the normals
    b.faceDataSize = static_cast<uint32_t>(b.faceData.size());
    for (PairSearch search : {PairSearch::Quadratic, PairSearch::Grid}) {
        SmoothMeshPair(0.01, a, b, nullptr, search);
        EXPECT_EQ(b.normals[0], (rm::Vector{0, 1, 0}));
    }
}

// Two parts meet at the world point (1, 2, 3); the first part's skin faces +x there, the
// second's +y, each seen in the world. However the parts' frames are turned, the joined
// normal is (0.7071, 0.7071, 0) in the world, and each mesh keeps it in its own coordinates.
TEST(SmoothJoints, JoinsNormalsAsTheWorldSeesThemHoweverThePartsAreTurned) {
    ui::MemoryPorts ports;
    struct Case {
        const char* name;
        rm::Matrix first, second;
    };
    const rm::Matrix none;
    const Case cases[] = {
        {"unturned", none, none},
        {"one turned a quarter about z", rm::Matrix::RotationAxis({0, 0, 1}, 1.5707964f), none},
        {"both turned, about different axes",
         rm::Matrix::RotationAxis({1, 1, 0}, 0.7f) * rm::Matrix::Translation({4, 0, 0}),
         rm::Matrix::RotationAxis({0, 1, 0}, -2.1f) * rm::Matrix::Translation({0, -3, 1})},
        {"posed under a turned parent", rm::Matrix::RotationAxis({1, 0, 0}, 1.0f),
         rm::Matrix::RotationAxis({1, 0, 0}, 1.0f) * rm::Matrix::RotationAxis({0, 0, 1}, 0.5f)},
    };
    const rm::Vector meet{1, 2, 3};
    const float half = 0.70710677f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<rm::RetainedMode> rmObject = rm::RetainedMode::Create();
        Ref<rm::Frame> root = rmObject->CreateFrame(nullptr);
        std::vector<Ref<rm::Frame>> frames;
        std::vector<Ref<rm::MeshBuilder>> meshes;
        std::vector<MeshRecord> records;
        for (int part = 0; part < 2; ++part) {
            Ref<rm::Frame> frame = rmObject->CreateFrame(root.Get());
            frame->AddTransform(rm::CombineType::Replace, part == 0 ? c.first : c.second);
            // Each frame's matrix is invertible here, so the optional inverse is dereferenced
            // directly.
            const rm::Matrix toLocal = *rm::Inverse(frame->GetWorldMatrix());
            const rm::Vector worldNormal = part == 0 ? rm::Vector{1, 0, 0} : rm::Vector{0, 1, 0};
            // The corners, given in the frame's own coordinates, land in the world at meet, meet +
            // z and meet + y + z, so both parts share the vertex at meet.
            const rm::Vector corners[] = {rm::TransformPoint(meet, toLocal),
                                          rm::TransformPoint(meet + rm::Vector{0, 0, 1}, toLocal),
                                          rm::TransformPoint(meet + rm::Vector{0, 1, 1}, toLocal)};
            const rm::Vector normals[] = {rm::TransformDirection(worldNormal, toLocal)};
            // One triangle whose three vertices all use normal 0.
            const uint32_t faces[] = {3, 0, 0, 1, 0, 2, 0, 0};
            Ref<rm::MeshBuilder> mesh = rmObject->CreateMeshBuilder();
            ASSERT_TRUE(mesh->AddFaces(corners, normals, faces));
            frame->AddVisual(mesh);
            // ReadMeshRecords appends the frame's meshes to the same vector, giving one record per
            // part.
            ReadMeshRecords(frame.Get(), records);
            frames.push_back(frame);
            meshes.push_back(mesh);
        }
        ASSERT_EQ(records.size(), 2u);
        SmoothRecords(0.01, records, nullptr);
        WriteBackRecords(records);
        for (int part = 0; part < 2; ++part) {
            SCOPED_TRACE(part);
            const rm::Vector own = meshes[part]->Normals()[0];
            EXPECT_NEAR(rm::Modulus(own), 1.0f, 1e-5f);
            // The written-back normal is in mesh coordinates; turning it back by the frame's world
            // matrix must give the world bisector.
            const rm::Vector world = rm::TransformDirection(own, frames[part]->GetWorldMatrix());
            EXPECT_NEAR(world.x, half, 1e-5f);
            EXPECT_NEAR(world.y, half, 1e-5f);
            EXPECT_NEAR(world.z, 0.0f, 1e-5f);
        }
        EXPECT_TRUE(ports.messageBox.shown.empty());
    }
}

// Random meshes sharing many vertices in rings: the grid visits the same pairs in the same
// order as the plain walk, so the normals agree to the bit.
TEST(SmoothRecords, GridGivesTheQuadraticWalksNormalsExactly) {
    ui::MemoryPorts ports;
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coord(-2, 2), jitter(-0.008f, 0.008f), unit(-1, 1);
    for (int round = 0; round < 5; ++round) {
        std::vector<MeshRecord> plain;
        std::vector<rm::Vector> shared;
        for (int k = 0; k < 60; ++k) shared.push_back({coord(rng), coord(rng), coord(rng)});
        for (int m = 0; m < 5; ++m) {
            std::vector<rm::Vector> vertices, normals;
            for (int k = 0; k < 300; ++k) {
                rm::Vector v{coord(rng), coord(rng), coord(rng)};
                // Every third vertex is a shared point jittered by up to 0.008 per axis, so two
                // copies of one point may be up to 0.016 apart per axis and fall on either side of
                // the 0.01 tolerance.
                if (k % 3 == 0) {
                    const rm::Vector s = shared[rng() % shared.size()];
                    v = {s.x + jitter(rng), s.y + jitter(rng), s.z + jitter(rng)};
                }
                vertices.push_back(v);
                normals.push_back(rm::Normalize(rm::Vector{unit(rng), unit(rng), unit(rng)}));
            }
            // Shifting the normal index by the mesh number makes each mesh pair vertices and
            // normals differently.
            plain.push_back(Record(vertices, normals, m));
        }
        std::vector<MeshRecord> grid;
        for (const MeshRecord& r : plain) {
            grid.push_back(Record(r.vertices, r.normals));
            // Copying the shifted face data gives the grid run exactly the input of the plain run.
            grid.back().faceData = r.faceData;
        }
        // The originals only serve to count changed normals, so their unshifted face data does not
        // matter.
        const std::vector<MeshRecord> original = [&] {
            std::vector<MeshRecord> copy;
            for (const MeshRecord& r : plain) copy.push_back(Record(r.vertices, r.normals));
            return copy;
        }();
        SmoothRecords(0.01, plain, nullptr, PairSearch::Quadratic);
        SmoothRecords(0.01, grid, nullptr, PairSearch::Grid);
        size_t changed = 0;
        for (size_t m = 0; m < plain.size(); ++m) {
            ASSERT_EQ(plain[m].normals.size(), grid[m].normals.size());
            // A bytewise compare checks that the floats are identical, not merely close.
            EXPECT_EQ(std::memcmp(plain[m].normals.data(), grid[m].normals.data(),
                                  plain[m].normals.size() * sizeof(rm::Vector)),
                      0)
                << "round " << round << " mesh " << m;
            for (size_t k = 0; k < plain[m].normals.size(); ++k) changed += original[m].normals[k] != plain[m].normals[k];
        }
        EXPECT_GT(changed, 50u);  // the meshes really touch
    }
    EXPECT_TRUE(ports.messageBox.shown.empty());
}

TEST(SmoothRecords, ShiftStopsAtOnceAndKeepsWhatWasDone) {
    ui::MemoryPorts ports;
    // Shift is reported from the third keyboard query onward.
    ports.keyboard.shiftDownFromQuery = 3;
    std::vector<MeshRecord> records;
    for (int m = 0; m < 3; ++m)
        records.push_back(Record({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{m == 0 ? 1.f : 0.f, m == 1 ? 1.f : 0.f, m == 2 ? 1.f : 0.f}}));
    // A dialog is passed so that the progress text written before stopping can be read back.
    auto dialog = ports.progress.MakeDialog();
    EXPECT_TRUE(SmoothRecords(0.01, records, dialog.get(), PairSearch::Grid));
    // Pairs (0,0) skipped, (0,1) done; Shift seen before (0,2).
    EXPECT_NEAR(records[0].normals[0].x, 0.70710677f, 1e-6);
    EXPECT_EQ(records[2].normals[0], (rm::Vector{0, 0, 1}));
    ASSERT_EQ(ports.progress.dialogs.size(), 1u);
    // The 22% is consistent with two of the 3 x 3 = 9 pairs done, 200 / 9 truncated.
    EXPECT_EQ(text::SjisToUtf8(ports.progress.dialogs[0]->texts.back()), "処理中... 22%");
}

}  // namespace
}  // namespace corvina::render
