#pragma once
// CModelReader turns a DirectX text model (.x) into retained-mode objects in one pass: a
// root frame with the file's frame hierarchy and transforms, mesh builders with vertices,
// faces, normals, texture coordinates, materials and colours, and an animation set with
// rotation, scale and position keys. It reads the blocks our part models use, in the
// layout they use; it is not a general reader of the format.
//
// The text is cut into tokens in place: the reader writes zero bytes into the caller's
// buffer, which must stay unchanged until Load returns. Nothing refers to it afterwards.
//
// Model files come from outside, so the reader never trusts them: it never reads past the
// length it is given, and a text beyond its limits is refused instead of half-built:
//  - the model is refused (Load returns false, the root frame is handed out empty) when it
//    has more than 128 frames or more than 32 top-level materials;
//  - a mesh is refused (nothing of it is added, the rest of its block is skipped and the
//    reading goes on) when a face has fewer than 3 or more than 6 vertices, a vertex or
//    normal index is out of range, the normals do not match the faces one for one, a
//    material list names more than 32 materials, or a count is larger than what is left
//    of the text could hold.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/token_scanner.h"
#include "platform/base/ref.h"
#include "platform/rm/retained_mode.h"
#include "platform/ui/ports.h"

namespace corvina::model {

// Why a model or a mesh was refused.
enum class ModelProblem {
    None,
    TooManyFrames,          // more than 128 frames
    TooManyMaterials,       // more than 32 top-level materials
    TooManyListMaterials,   // more than 32 materials in one material list
    BadFaceVertexCount,     // a face of fewer than 3 or more than 6 vertices
    VertexIndexOutOfRange,
    NormalIndexOutOfRange,
    NormalsDoNotMatchFaces, // face-normal count or a face's normal count differs
    CountBeyondText,        // a count larger than the rest of the text could hold
};

// A short English description, for tools and logs.
const char* DescribeProblem(ModelProblem problem);

struct ProblemAt {
    ModelProblem problem = ModelProblem::None;
    size_t offset = 0;  // byte offset in the text of the token where it was found
};

class CModelReader {
public:
    static constexpr size_t kMaxFrames = 128;
    static constexpr size_t kMaxMaterials = 32;
    static constexpr size_t kMaxListMaterials = 32;
    static constexpr uint32_t kMaxFaceVertices = 6;

    CModelReader();
    ~CModelReader();
    CModelReader(const CModelReader&) = delete;
    CModelReader& operator=(const CModelReader&) = delete;

    // Reads `length` bytes of `text` and builds the model under a new root frame, a child of
    // `parent` (a free-standing frame when null). The root frame goes to *root, with a
    // reference of the caller's own, whenever root is given — also when the load fails, so a
    // caller always has a frame to look into. Returns false for an empty text and for a
    // refused model (whose root frame is then empty); malformed text otherwise just ends the
    // reading early, keeping what was built.
    bool Load(char* text, size_t length, const Ref<rm::RetainedMode>& rm, rm::Frame* parent,
              Ref<rm::Frame>* root);

    // The animation set of the last load, or null.
    const Ref<rm::AnimationSet>& GetAnimationSet() const { return m_lpAnimationSet; }

    // Not owned; set before Load. Null: no progress is shown.
    void SetProgressDialog(ui::IProgressDialog* dialog) { m_pProgress = dialog; }

    // Why the last load was refused (None when it was not), and the meshes it refused.
    ProblemAt GetModelProblem() const { return m_modelProblem; }
    const std::vector<ProblemAt>& GetMeshProblems() const { return m_meshProblems; }
    // Where the last load stopped reading: the offset of the token that ended it (a word
    // that is not a top-level keyword), or the length when the text ran out.
    size_t GetStopOffset() const { return m_nStopOffset; }

    // The clock the progress throttle reads; tests replace it.
    using TickFunction = uint32_t (*)();
    void SetTickFunction(TickFunction tick) { m_pfnTick = tick; }

private:
    struct FrameEntry {
        std::string_view name;
        Ref<rm::Frame> frame;
    };
    struct MaterialRecord {
        std::string_view name;  // empty: no name
        Ref<rm::Material> material;
        Ref<rm::Texture> texture;  // always null: file textures are not loaded here
        uint32_t color = 0;        // 0xAARRGGBB
    };
    using ListMaterials = std::array<MaterialRecord, kMaxListMaterials>;

    void ReleaseLoad();
    void ReadTopLevel();
    void ReadFrame(rm::Frame* parent);
    Ref<rm::MeshBuilder> ReadMesh();
    bool ReadMaterialList(ListMaterials& materials, uint32_t& materialCount);
    bool ReadNormals(rm::MeshBuilder& builder, uint32_t faceCount,
                     const ListMaterials& materials, uint32_t materialCount, bool haveList);
    void ReadTextureCoords(rm::MeshBuilder& builder, uint32_t vertexCount);
    void ReadMaterial(std::string_view token, MaterialRecord& record);
    void ReadAnimationSet();
    void ReadAnimationKeys(rm::Animation& animation);
    const FrameEntry* FindFrame(std::string_view name) const;

    // Token access: every block ends when the text runs out or the model is refused.
    std::string_view Take();
    void Skip(int count) { for (int i = 0; i < count && !Stopped(); ++i) Take(); }
    float TakeReal();
    int TakeInt();
    uint32_t TakeCount() { return static_cast<uint32_t>(TakeInt()); }
    bool Stopped() const { return m_bEnded || m_modelProblem.problem != ModelProblem::None; }
    void SkipBlock(int depth);
    void SkipUntilClosingBrace();
    void RefuseModel(ModelProblem problem);
    void RefuseMesh(ModelProblem problem);
    void ReportProgress();

    Ref<rm::RetainedMode> m_lpRM;
    Ref<rm::Frame> m_lpfRoot;
    Ref<rm::MeshBuilder> m_lpMeshBuilder;
    Ref<rm::AnimationSet> m_lpAnimationSet;
    std::array<FrameEntry, kMaxFrames> m_frames;
    size_t m_nFrames = 0;
    std::array<MaterialRecord, kMaxMaterials> m_materials;
    size_t m_nMaterials = 0;

    ui::IProgressDialog* m_pProgress = nullptr;
    uint32_t m_nLastProgress = 0;
    uint32_t m_nLastTick = 0;
    uint32_t m_nTokensToClock = 0;
    TickFunction m_pfnTick;

    TokenScanner m_scan;
    bool m_bEnded = false;
    ProblemAt m_modelProblem;
    size_t m_nStopOffset = 0;
    std::vector<ProblemAt> m_meshProblems;

    // Scratch arrays of the mesh being read, kept between meshes so that a model costs a
    // few allocations, not one per mesh or per token.
    std::vector<rm::Vector> m_vertices;
    std::vector<rm::Vector> m_normals;
    std::vector<uint32_t> m_faceData;
    std::vector<uint32_t> m_faceMaterials;
};

}  // namespace corvina::model
