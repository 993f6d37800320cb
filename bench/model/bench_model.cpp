// Reading speed of our model reader against Assimp's importer (no post-processing) on the
// same texts. The texts come from the largest DirectX text models of Debian's
// assimp-testmodels: Assimp reads each one, and its frames, meshes, materials and
// animation keys are written back in the layout our part models use, so that both readers
// read every byte of the same file. Prints one row per file with the ratio.
//
//   bench_model [--repeat N] [--keep DIR] [--ours-only] [model.x ...]
#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include "model/model_reader.h"
#include "platform/os/files.h"
#include "platform/rm/retained_mode.h"

namespace fs = std::filesystem;
using namespace corvina;

// Counts allocations, to show what one load costs in them.
static std::atomic<uint64_t> g_allocations{0};
// Replaces the global allocator so every allocation in the process is counted. A request for zero
// bytes asks malloc for one, so a distinct pointer comes back; failure throws as the standard
// requires.
void* operator new(size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Matches the malloc in operator new; both forms of delete free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// Only the defaults that exist on disk are used, and only when no model is named.
const char* kDefaultModels[] = {
    "/usr/share/assimp/models/X/Testwuson.X",
    "/usr/share/assimp/models/X/anim_test.x",
    "/usr/share/assimp/models/X/BCN_Epileptic.X",
};

// Turns every character other than a letter, digit or underscore into '_', so "Bip01 L Hand"
// becomes "Bip01_L_Hand". An empty name becomes fallback plus index, such as "mesh3".
std::string Name(const aiString& s, const char* fallback, unsigned index) {
    std::string name;
    for (char c : std::string(s.C_Str())) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
    if (name.empty()) name = fallback + std::to_string(index);
    return name;
}

// Writes an Assimp scene as DirectX text. Materials come first, so that each mesh can name
// M<index>; then the frame tree with its meshes; then at most one animation. The scene is held by
// reference and must outlive the Writer.
class Writer {
public:
    explicit Writer(const aiScene& scene) : m_scene(scene) {
        // Exporters write "%f"; Assimp's reader wants the decimal point.
        m_out.setf(std::ios::fixed);
        // Six digits after the point.
        m_out.precision(6);
    }

    std::string Write() {
        m_out << "xof 0302txt 0032\nHeader {\n 1;\n 0;\n 1;\n}\n";
        for (unsigned i = 0; i < m_scene.mNumMaterials; ++i) WriteMaterial(i);
        // The counter is passed by reference through the recursion, so fallback frame names run
        // frame0, frame1, ... in depth-first order.
        unsigned frame = 0;
        // Assimp's own root, when it made one, is not in the file.
        const aiNode& root = *m_scene.mRootNode;
        if (std::string(root.mName.C_Str()) == "$dummy_root") {
            for (unsigned i = 0; i < root.mNumChildren; ++i) WriteFrame(*root.mChildren[i], 0, frame);
        } else {
            WriteFrame(root, 0, frame);
        }
        // Only the first animation is written.
        if (m_scene.mNumAnimations > 0) WriteAnimation(*m_scene.mAnimations[0]);
        return m_out.str();
    }

private:
    // Diffuse falls back to grey 0.8 and the power to 10 when the material lacks them; alpha is
    // clamped at 0. The specular colour is written as a fixed 0.5 grey and the emissive as black.
    void WriteMaterial(unsigned index) {
        const aiMaterial& m = *m_scene.mMaterials[index];
        aiColor4D diffuse(0.8f, 0.8f, 0.8f, 1.0f);
        m.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
        float power = 10;
        m.Get(AI_MATKEY_SHININESS, power);
        m_out << "Material M" << index << " {\n " << diffuse.r << ";" << diffuse.g << ";" << diffuse.b << ";"
              << std::max(diffuse.a, 0.0f) << ";;\n " << power << ";\n 0.5;0.5;0.5;;\n 0.0;0.0;0.0;;\n}\n";
    }

    // Each level indents one space more (depth 0 gets one space), and meshes sit one space inside
    // their frame.
    void WriteFrame(const aiNode& node, int depth, unsigned& frame) {
        const std::string pad(depth + 1, ' ');
        m_out << pad << "Frame " << Name(node.mName, "frame", frame++) << " {\n" << pad << " FrameTransformMatrix {\n"
              << pad << "  ";
        // Assimp keeps column-vector matrices; the file holds row-vector ones.
        const aiMatrix4x4& t = node.mTransformation;
        // Writing t[c][r] with r outer emits the transpose: the first four values are column 0 of
        // Assimp's matrix, and its translation t[0][3], t[1][3], t[2][3] lands in the last written
        // row.
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) m_out << t[c][r] << (r == 3 && c == 3 ? ";;\n" : ",");
        }
        m_out << pad << " }\n";
        for (unsigned i = 0; i < node.mNumMeshes; ++i) WriteMesh(*m_scene.mMeshes[node.mMeshes[i]], pad + " ");
        for (unsigned i = 0; i < node.mNumChildren; ++i) WriteFrame(*node.mChildren[i], depth + 1, frame);
        m_out << pad << "}\n";
    }

    void WriteMesh(const aiMesh& mesh, const std::string& pad) {
        // Faces over 6 corners become fans; points and lines are dropped.
        std::vector<std::vector<unsigned>> faces;
        // A 7-corner face 0..6 becomes the five triangles {0,1,2}, {0,2,3}, {0,3,4}, {0,4,5},
        // {0,5,6}.
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices < 3) continue;
            if (face.mNumIndices <= 6) {
                faces.emplace_back(face.mIndices, face.mIndices + face.mNumIndices);
            } else {
                for (unsigned i = 1; i + 1 < face.mNumIndices; ++i)
                    faces.push_back({face.mIndices[0], face.mIndices[i], face.mIndices[i + 1]});
            }
        }
        // Faces index vertices, so the same list serves the mesh and its MeshNormals block, where
        // normals are per vertex.
        auto writeFaces = [&] {
            m_out << pad << " " << faces.size() << ";\n";
            for (size_t f = 0; f < faces.size(); ++f) {
                m_out << pad << " " << faces[f].size() << ";";
                for (size_t i = 0; i < faces[f].size(); ++i) m_out << faces[f][i] << (i + 1 < faces[f].size() ? "," : "");
                // Entries are separated by ";," and the last closes with ";;".
                m_out << (f + 1 < faces.size() ? ";,\n" : ";;\n");
            }
        };
        auto writeVectors = [&](const aiVector3D* v, unsigned n) {
            m_out << pad << " " << n << ";\n";
            for (unsigned i = 0; i < n; ++i)
                m_out << pad << " " << v[i].x << ";" << v[i].y << ";" << v[i].z << (i + 1 < n ? ";,\n" : ";;\n");
        };
        // m_meshes counts across the whole file, so fallback mesh names stay unique.
        m_out << pad << "Mesh " << Name(mesh.mName, "mesh", m_meshes++) << " {\n";
        writeVectors(mesh.mVertices, mesh.mNumVertices);
        writeFaces();
        // One material per mesh: every face gets index 0, which refers to M<mMaterialIndex>.
        m_out << pad << " MeshMaterialList {\n" << pad << "  1;\n" << pad << "  " << faces.size() << ";\n";
        for (size_t f = 0; f < faces.size(); ++f) m_out << pad << "  0" << (f + 1 < faces.size() ? ",\n" : ";;\n");
        m_out << pad << "  {M" << mesh.mMaterialIndex << "}\n" << pad << " }\n";
        if (mesh.mNormals != nullptr) {
            m_out << pad << " MeshNormals {\n";
            writeVectors(mesh.mNormals, mesh.mNumVertices);
            writeFaces();
            m_out << pad << " }\n";
        }
        // Only the first UV channel is written, as u and v.
        if (mesh.mTextureCoords[0] != nullptr) {
            m_out << pad << " MeshTextureCoords {\n" << pad << "  " << mesh.mNumVertices << ";\n";
            for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
                const aiVector3D& uv = mesh.mTextureCoords[0][i];
                m_out << pad << "  " << uv.x << ";" << uv.y << (i + 1 < mesh.mNumVertices ? ";,\n" : ";;\n");
            }
            m_out << pad << " }\n";
        }
        m_out << pad << "}\n";
    }

    // Rotation keys are type 0 (w, x, y, z) and position keys type 2. Times are truncated to int,
    // and scale keys are not written. Channel names pass through Name, so they match the frame
    // names built the same way.
    void WriteAnimation(const aiAnimation& animation) {
        m_out << "AnimationSet Anim {\n";
        for (unsigned c = 0; c < animation.mNumChannels; ++c) {
            const aiNodeAnim& channel = *animation.mChannels[c];
            m_out << " Animation A" << c << " {\n  {" << Name(channel.mNodeName, "frame", 0) << "}\n";
            m_out << "  AnimationKey {\n   0;\n   " << channel.mNumRotationKeys << ";\n";
            for (unsigned k = 0; k < channel.mNumRotationKeys; ++k) {
                const aiQuatKey& key = channel.mRotationKeys[k];
                m_out << "   " << int(key.mTime) << ";4;" << key.mValue.w << "," << key.mValue.x << "," << key.mValue.y
                      << "," << key.mValue.z << (k + 1 < channel.mNumRotationKeys ? ";;,\n" : ";;;\n");
            }
            m_out << "  }\n  AnimationKey {\n   2;\n   " << channel.mNumPositionKeys << ";\n";
            for (unsigned k = 0; k < channel.mNumPositionKeys; ++k) {
                const aiVectorKey& key = channel.mPositionKeys[k];
                m_out << "   " << int(key.mTime) << ";3;" << key.mValue.x << "," << key.mValue.y << ","
                      << key.mValue.z << (k + 1 < channel.mNumPositionKeys ? ";;,\n" : ";;;\n");
            }
            m_out << "  }\n }\n";
        }
        m_out << "}\n";
    }

    const aiScene& m_scene;
    std::ostringstream m_out;
    unsigned m_meshes = 0;
};

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The fastest of our loads: its time, its allocations, and the totals counted from the scene it
// built.
struct OurRun {
    double ms = 0;
    uint64_t allocations = 0;
    size_t vertices = 0, faces = 0, frames = 0;
};

// Counts the children below frame, not frame itself, and looks only at visuals that are
// MeshBuilders.
void CountFrames(const rm::Frame& frame, OurRun& run) {
    for (const Ref<rm::Frame>& child : frame.GetChildren()) {
        ++run.frames;
        for (const Ref<rm::Visual>& visual : child->GetVisuals()) {
            if (auto* mesh = dynamic_cast<rm::MeshBuilder*>(visual.Get())) {
                run.vertices += mesh->Vertices().size();
                run.faces += mesh->GetFaceCount();
            }
        }
        CountFrames(*child, run);
    }
}

// One load as a program does it: the file's bytes into memory, then the reader on them.
OurRun ReadOurs(const fs::path& path) {
    OurRun run;
    // The RetainedMode is made before the allocation snapshot and the clock start, so neither its
    // time nor its allocations are counted.
    auto rm = rm::RetainedMode::Create();
    const uint64_t before = g_allocations;
    const auto start = Clock::now();
    auto bytes = os::ReadWholeFile(path);
    model::CModelReader reader;
    Ref<rm::Frame> root;
    // The reader gets the file's bytes and length and builds the scene under root.
    reader.Load(reinterpret_cast<char*>(bytes->data()), bytes->size(), rm, nullptr, &root);
    run.ms = Millis(Clock::now() - start);
    run.allocations = g_allocations - before;
    // Counting happens after the clock stops and after the allocation count is taken.
    CountFrames(*root, run);
    return run;
}

struct TheirRun {
    double ms = 0;
    size_t vertices = 0;
};

// The time covers making the importer and reading the file with flags 0, so no post-processing is
// done; without a scene the vertex count stays 0.
TheirRun ReadAssimp(const fs::path& path) {
    TheirRun run;
    const auto start = Clock::now();
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.string(), 0);
    run.ms = Millis(Clock::now() - start);
    if (scene != nullptr) {
        for (unsigned i = 0; i < scene->mNumMeshes; ++i) run.vertices += scene->mMeshes[i]->mNumVertices;
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 15;
    fs::path keep;
    bool oursOnly = false;
    std::vector<fs::path> models;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The value must be at least 1; atoi of a non-number gives 0, which becomes 1.
        if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--ours-only") {  // for profiling our side alone
            oursOnly = true;
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            // Any other argument, including an unknown option, is taken as a model path.
            models.emplace_back(arg);
        }
    }
    if (models.empty()) {
        for (const char* m : kDefaultModels) {
            if (fs::exists(m)) models.emplace_back(m);
        }
    }
    if (models.empty()) {
        std::fprintf(stderr, "bench_model: no models (install assimp-testmodels or name .x files)\n");
        return 1;
    }
    // With --keep the rewritten texts stay in that folder; otherwise they go to a per-process
    // temporary folder, which is removed at the end.
    const fs::path folder = keep.empty() ? fs::temp_directory_path() / ("bench_model." + std::to_string(getpid())) : keep;
    fs::create_directories(folder);

    std::printf("%d loads each, in turn; times: the best; ratio: the median of the pairs\n", repeat);
    // allocs: allocations during one of our loads (the file's buffer, the scene objects: a
    // face is an object of its own); per face, to show they do not grow with the tokens.
    std::printf("%-22s %8s %7s %9s %7s %9s %9s %9s %7s %8s %6s\n", "model", "KB", "frames", "vertices", "faces",
                "ours ms", "ours MB/s", "Assimp ms", "ratio", "allocs", "/face");
    int failures = 0;
    for (const fs::path& source : models) {
        Assimp::Importer importer;
        // Assimp reads the original model once, untimed, to get the scene the Writer turns into
        // the text both readers time.
        const aiScene* scene = importer.ReadFile(source.string(), 0);
        if (scene == nullptr || scene->mRootNode == nullptr) {
            std::fprintf(stderr, "%s: Assimp cannot read it: %s\n", source.c_str(), importer.GetErrorString());
            ++failures;
            continue;
        }
        const std::string text = Writer(*scene).Write();
        // The file is named after the source's stem, so sources with the same stem overwrite each
        // other; each one is written and read before the next source.
        const fs::path path = folder / (source.stem().string() + ".x");
        std::ofstream(path, std::ios::binary) << text;

        // Turn by turn, so that a machine whose speed drifts affects both alike; the ratio is
        // the median of the pairs', the times the best of each.
        OurRun ours;
        TheirRun theirs;
        std::vector<double> ratios;
        for (int i = 0; i < repeat; ++i) {
            const OurRun o = ReadOurs(path);
            // With --ours-only, our own time and vertex count stand in for Assimp's, so every
            // ratio is 1 and the vertex check always matches.
            const TheirRun t = oursOnly ? TheirRun{o.ms, o.vertices} : ReadAssimp(path);
            // Each side keeps its fastest run whole, so the allocations and counts printed are
            // those of our fastest load.
            if (i == 0 || o.ms < ours.ms) ours = o;
            if (i == 0 || t.ms < theirs.ms) theirs = t;
            ratios.push_back(t.ms / o.ms);
        }
        std::sort(ratios.begin(), ratios.end());
        // With 15 repeats the sorted ratios give index 7, the middle one; with an even count the
        // upper of the two middle values is taken.
        const double ratio = ratios[ratios.size() / 2];
        // Decimal megabytes over seconds: 3 MB read in 20 ms prints 150 MB/s.
        const double mb = static_cast<double>(text.size()) / 1e6;
        std::printf("%-22s %8.0f %7zu %9zu %7zu %9.2f %9.1f %9.2f %6.1fx %8llu %6.2f\n", source.filename().c_str(),
                    text.size() / 1024.0, ours.frames, ours.vertices, ours.faces, ours.ms, mb / (ours.ms / 1000.0),
                    theirs.ms, ratio, static_cast<unsigned long long>(ours.allocations),
                    ours.faces ? double(ours.allocations) / double(ours.faces) : 0.0);
        // Differing vertex counts show that the two readers did not build the same geometry from
        // the text.
        if (ours.vertices != theirs.vertices) {
            std::printf("  (vertex counts differ: ours %zu, Assimp %zu)\n", ours.vertices, theirs.vertices);
        }
    }
    if (keep.empty()) fs::remove_all(folder);
    // The exit code is 1 if Assimp could not read any of the sources.
    return failures == 0 ? 0 : 1;
}
