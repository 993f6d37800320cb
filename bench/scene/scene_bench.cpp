// Loading a character of about 20 parts, rendering it, and smoothing its joints: ours
// against the plain quadratic walk of the same steps. Uses the demo character when a base
// directory with the demo archive is given, else a synthetic chain of 20 skin tubes whose
// rings coincide at the joints.
//   scene_bench [--base-dir DIR [--pose CHR\\mannequin.OBJ]] [--repeat N]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "imaging/picture.h"
#include "platform/rm/retained_mode.h"
#include "platform/text/sjis.h"
#include "platform/ui/memory_ports.h"
#include "platform/ui/ports.h"
#include "render/headless_core.h"
#include "render/render_to_file.h"
#include "render/smoothing.h"
#include "scene/context.h"
#include "scene/main_doc.h"
#include "scene/messages.h"
#include "services/communicator.h"
#include "services/startup.h"

namespace {

using namespace corvina;
using Clock = std::chrono::steady_clock;

// Milliseconds elapsed from a to b.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

constexpr int kSegments = 20;
constexpr int kAround = 48;
// Each tube has 48 × 25 = 1200 vertices and 2 × 48 × 24 = 2304 triangles.
constexpr int kRings = 25;

// A tube of radius 1 from y = 0 to y = 1 with radial normals; its leaf frame, where the
// next segment hangs, is at y = 1.
std::string TubeModel(int k) {
    // Writes the tube as a DirectX text model. Its frame nests the next segment's frame, so the
    // whole chain hangs from segment 0.
    std::ostringstream out;
    out << "xof 0302txt 0032\nFrame SEG" << k << " {\n Mesh {\n  " << kAround * kRings << ";\n";
    for (int r = 0; r < kRings; ++r)
        for (int a = 0; a < kAround; ++a) {
            // Ring r sits at height r/24, so ring 0 is at y = 0 and ring 24 at y = 1. Ring 24
            // lands on ring 0 of the next segment, which hangs at y = 1.
            const double t = 2 * M_PI * a / kAround;
            out << "  " << std::cos(t) << ";" << double(r) / (kRings - 1) << ";" << std::sin(t) << ";"
                << (r == kRings - 1 && a == kAround - 1 ? ";" : ",") << "\n";
        }
    const int faces = 2 * kAround * (kRings - 1);
    // The face list is built once into its own stream, because MeshNormals repeats the same face
    // indices.
    std::ostringstream faceList;
    int written = 0;
    for (int r = 0; r + 1 < kRings; ++r)
        for (int a = 0; a < kAround; ++a) {
            // The modulo wraps column 47 back to 0, which closes the tube.
            const int v0 = r * kAround + a, v1 = r * kAround + (a + 1) % kAround;
            const int v2 = v1 + kAround, v3 = v0 + kAround;
            // Each quad between two rings is split into two triangles that share the diagonal
            // v0–v2.
            const int tris[2][3] = {{v0, v3, v2}, {v0, v2, v1}};
            for (const auto& tri : tris) {
                ++written;
                faceList << "  3;" << tri[0] << "," << tri[1] << "," << tri[2] << ";" << (written == faces ? ";" : ",") << "\n";
            }
        }
    out << "  " << faces << ";\n" << faceList.str();
    out << "  MeshNormals {\n   " << kAround * kRings << ";\n";
    for (int r = 0; r < kRings; ++r)
        for (int a = 0; a < kAround; ++a) {
            const double t = 2 * M_PI * a / kAround;
            // The normals are radial and unit length, the same on every ring, so the coinciding
            // rings at a joint carry equal normals.
            out << "   " << std::cos(t) << ";0.0;" << std::sin(t) << ";" << (r == kRings - 1 && a == kAround - 1 ? ";" : ",") << "\n";
        }
    out << "   " << faces << ";\n" << faceList.str() << "  }\n }\n";
    // The last row of the matrix is a translation of 1 in y, which places the child at the top of
    // this tube. The last segment gets no child.
    if (k + 1 < kSegments)
        out << " Frame S" << k + 1 << " {\n  FrameTransformMatrix {\n   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,1.0,0.0,1.0;;\n  }\n }\n";
    out << "}\n";
    return out.str();
}

void Write(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream writes the bytes and closes at the end of the statement.
    std::ofstream(p, std::ios::binary) << bytes;
}

// The synthetic character: S0\seg.x, S0\S1\seg.x, ... each a tube on its parent's leaf.
std::string WriteSyntheticCharacter(const std::filesystem::path& base) {
    const std::filesystem::path data = base / "data";
    std::string dir, pose, tree;
    for (int k = 0; k < kSegments; ++k) {
        // dir grows as S0\, S0\S1\, ..., so each segment sits in its predecessor's folder. The
        // backslash form goes into the lists, and the slash form into filesystem paths.
        dir += "S" + std::to_string(k) + "\\";
        std::string folder = dir;
        for (char& c : folder)
            if (c == '\\') c = '/';
        Write(data / folder / "seg.x", TubeModel(k));
        // Each line holds the frame name, a bar and a name converted to Shift-JIS, ended by CRLF.
        Write(data / folder / "seg.txt", "SEG" + std::to_string(k) + "|" + text::Utf8ToSjis("肌") + "\r\n");
        // The pose file lists every seg.x path, and the tree file lists every folder with its S<k>
        // name.
        pose += dir + "seg.x\r\n";
        tree += dir + "|S" + std::to_string(k) + "\r\n";
    }
    Write(data / "CHR" / "chain.OBJ", pose);
    Write(data / "CHR" / "chain.tre", tree);
    Write(data / "light.txt", "");
    Write(data / "option.txt", "");
    Write(base / "drive.dat", "data/|data/|\r\n\r\n");
    // The pose is returned in the same backslash form that --pose accepts.
    return "CHR\\chain.OBJ";
}

}  // namespace

int main(int argc, char** argv) {
    std::string baseDir, pose;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that lacks a following value falls through to the usage message.
        if (a == "--base-dir" && i + 1 < argc) baseDir = argv[++i];
        else if (a == "--pose" && i + 1 < argc) pose = argv[++i];
        else if (a == "--repeat" && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: scene_bench [--base-dir DIR [--pose NAME.OBJ]] [--repeat N]\n");
            return 2;
        }
    }
    std::filesystem::path temp;
    if (baseDir.empty()) {
        // The process id keeps concurrent runs apart, and remove_all clears any leftovers under
        // that name.
        temp = std::filesystem::temp_directory_path() / ("corvina-scene-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(temp);
        pose = WriteSyntheticCharacter(temp);
        baseDir = temp.string();
        std::printf("character: synthetic chain of %d skin tubes, %d vertices each\n", kSegments, kAround * kRings);
    } else {
        if (pose.empty()) pose = "CHR\\mannequin.OBJ";
        std::printf("character: %s from %s\n", pose.c_str(), baseDir.c_str());
    }
    baseDir = services::WithTrailingSlash(std::filesystem::absolute(baseDir).string());

    ui::MemoryPorts ports;
    std::optional<render::HeadlessCore> core(std::in_place, baseDir, "?");
    services::CCommunicator& comm = core->Comm();
    int status = 0;
    {
        scene::CMainDoc doc;
        doc.OnNewDocument();
        doc.InitCharacterItem();

        // Only the fastest of the repeated loads is reported.
        double best = 1e30;
        for (int r = 0; r < repeat; ++r) {
            const auto t0 = Clock::now();
            doc.LoadBasePose(pose);
            best = std::min(best, Ms(t0, Clock::now()));
        }
        // Dividing by 10 gives the percentage of the 1000 ms budget: 250 ms prints as 25.0%.
        std::printf("load base pose: %zu parts in %.1f ms (budget 1000 ms: %.1f%% of it)\n", doc.m_allParts.size(), best,
                    best / 10.0);
        // A load that yields no parts marks the run as failed, but the later steps still run.
        if (doc.m_allParts.empty()) {
            std::fprintf(stderr, "scene_bench: the base pose loaded no part\n");
            status = 1;
        }

        ui::RenderChoices choices;
        choices.name = (std::filesystem::temp_directory_path() / "corvina-bench.bmp").string();
        choices.antialias = true;
        choices.smooth = false;
        for (auto [w, h] : {std::pair{640, 480}, std::pair{1600, 1200}}) {
            choices.width = w;
            choices.height = h;
            double bestRender = 1e30;
            for (int r = 0; r < repeat; ++r) {
                const auto t0 = Clock::now();
                // A render that does not write its file sets the failing status, but its time is
                // still counted.
                if (render::RenderToFile(doc, choices) != render::RenderResult::Written) status = 1;
                bestRender = std::min(bestRender, Ms(t0, Clock::now()));
            }
            std::printf("render %dx%d antialiased (surface %dx%d): %.1f ms\n", w, h, 2 * w, 2 * h, bestRender);
        }
        std::filesystem::remove(std::filesystem::temp_directory_path() / "corvina-bench.bmp");

        // Smoothing: the same records through both walks, fresh copies each round; the best
        // round of each counts (the machine is shared).
        std::vector<render::MeshRecord> base;
        // The skin records are read once. Each round then starts from copies of them, so neither
        // walk sees normals already smoothed by the other or by an earlier round.
        for (const Ref<rm::Frame>& f : doc.CollectFramesByGeneralName(scene::msg::Skin()))
            render::ReadMeshRecords(f.Get(), base);
        auto copies = [&] {
            std::vector<render::MeshRecord> out;
            for (const render::MeshRecord& r : base) {
                render::MeshRecord c;
                c.mesh = r.mesh;
                c.vertexCount = r.vertexCount;
                c.normalCount = r.normalCount;
                c.faceDataSize = r.faceDataSize;
                c.vertices = r.vertices;
                c.normals = r.normals;
                c.faceData = r.faceData;
                c.boxMin = r.boxMin;
                c.boxMax = r.boxMax;
                out.push_back(std::move(c));
            }
            return out;
        };
        size_t skinVertices = 0;
        for (const auto& r : base) skinVertices += r.vertices.size();
        double quadratic = 1e30, ours = 1e30;
        bool same = true;
        // At least five rounds are run, whatever repeat is set to.
        for (int r = 0; r < std::max(repeat, 5); ++r) {
            std::vector<render::MeshRecord> plain = copies(), grid = copies();
            const auto t0 = Clock::now();
            render::SmoothRecords(0.01, plain, nullptr, render::PairSearch::Quadratic);
            const auto t1 = Clock::now();
            render::SmoothRecords(0.01, grid, nullptr, render::PairSearch::Grid);
            const auto t2 = Clock::now();
            // The extra grid run starts after t2 is taken, so it stays out of the timed figures.
            if (std::getenv("SCENE_BENCH_DETAIL")) {
                const auto t3 = Clock::now();
                render::SmoothRecords(0.01, grid, nullptr, render::PairSearch::Grid);
                std::printf("  grid again with its tables made: %.2f ms\n", Ms(t3, Clock::now()));
            }
            quadratic = std::min(quadratic, Ms(t0, t1));
            ours = std::min(ours, Ms(t1, t2));
            // Normals are compared byte by byte, record by record, and the first mismatch stops
            // the check. Both sets are copies of base, so their sizes match.
            for (size_t i = 0; same && i < grid.size(); ++i)
                same = std::memcmp(grid[i].normals.data(), plain[i].normals.data(),
                                   grid[i].normals.size() * sizeof(rm::Vector)) == 0;
        }
        std::printf("smoothing %zu skin meshes, %zu vertices: quadratic %.2f ms, grid %.2f ms, ratio %.1fx, normals %s\n",
                    base.size(), skinVertices, quadratic, ours, quadratic / std::max(ours, 1e-3),
                    same ? "identical" : "DIFFERENT");
        // Normals that differ between the two walks fail the run.
        if (!same) status = 1;
        // This cleanup runs inside the block, so it happens before doc is destroyed and before the
        // core is reset.
        doc.ClearParts();
        scene::PublishDocument(nullptr);
    }
    core.reset();  // closes the archive before its folder goes
    // temp is set only for the synthetic character, so a base directory given on the command line
    // is never removed.
    if (!temp.empty()) std::filesystem::remove_all(temp);
    return status;
}
