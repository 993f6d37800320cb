/*
 * Reads a model written as brace-delimited blocks (Frame, Mesh, Material, AnimationSet and others)
 * into retained-mode frames, mesh builders, materials and animations. Load resets the reader, sets
 * the token scanner over the caller's text and walks the top level. Each Read method consumes its
 * own block through Take, TakeReal and TakeInt, which record the end of the text in m_bEnded, and
 * its loops stop when Stopped reports true. A problem that spoils the whole model is recorded once
 * by RefuseModel and makes Load empty the root. Mesh problems are collected by RefuseMesh and drop
 * only that mesh. While a load runs, frames and top-level materials are kept in fixed arrays by
 * name so that animations and material lists can refer to them.
 */
#include "model/model_reader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/os/system.h"
#include "platform/text/format.h"

namespace corvina::model {

namespace {

// Reading the clock costs more than taking a token, so the 30 ms throttle looks at it only
// every so many tokens; a model is read far faster than that many tokens per 30 ms.
constexpr uint32_t kTokensPerClockRead = 64;
// Progress goes to the control at most once per this many milliseconds of tick count.
constexpr uint32_t kProgressIntervalMs = 30;

// A colour channel as the conversion to an integer truncates it; values an int cannot
// hold come out as the processor's "integer indefinite" (0x80000000) instead of undefined
// behaviour.
uint32_t Channel(float value) {
    const float product = value * 255.0f;
    // The range test runs on the float before any cast. A NaN fails both comparisons and also
    // yields 0x80000000. A value of 0.5 gives 127.5, which truncates to 127.
    if (!(product > -2147483649.0f && product < 2147483648.0f)) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(product));
}

// "{name}" without its braces; too short to have any: no name.
std::string_view ReferenceName(std::string_view token) {
    // The first and last characters are dropped whatever they are: "{Red}" gives "Red".
    if (token.size() < 2) return {};
    return token.substr(1, token.size() - 2);
}

}  // namespace

const char* DescribeProblem(ModelProblem problem) {
    switch (problem) {
        case ModelProblem::None: return "no problem";
        case ModelProblem::TooManyFrames: return "more than 128 frames";
        case ModelProblem::TooManyMaterials: return "more than 32 top-level materials";
        case ModelProblem::TooManyListMaterials: return "more than 32 materials in a material list";
        case ModelProblem::BadFaceVertexCount: return "a face with fewer than 3 or more than 6 vertices";
        case ModelProblem::VertexIndexOutOfRange: return "a vertex index out of range";
        case ModelProblem::NormalIndexOutOfRange: return "a normal index out of range";
        case ModelProblem::NormalsDoNotMatchFaces: return "face normals that do not match the faces";
        case ModelProblem::CountBeyondText: return "a count larger than the rest of the text";
    }
    // Reached only for a value outside the listed enumerators.
    return "unknown problem";
}

// The tick source is held as a pointer, so progress timing reads the clock only through m_pfnTick.
CModelReader::CModelReader() : m_pfnTick(&os::GetTickCount) {}

CModelReader::~CModelReader() = default;

// Drops every reference from the previous load and clears only the used entries, so nothing from
// that load stays alive. m_lpRM is kept.
void CModelReader::ReleaseLoad() {
    m_lpMeshBuilder.Reset();
    m_lpfRoot.Reset();
    m_lpAnimationSet.Reset();
    for (size_t i = 0; i < m_nFrames; ++i) m_frames[i] = {};
    m_nFrames = 0;
    for (size_t i = 0; i < m_nMaterials; ++i) m_materials[i] = {};
    m_nMaterials = 0;
    m_modelProblem = {};
    m_meshProblems.clear();
    m_nStopOffset = 0;
}

bool CModelReader::Load(char* text, size_t length, const Ref<rm::RetainedMode>& rm,
                        rm::Frame* parent, Ref<rm::Frame>* root) {
    ReleaseLoad();
    if (!rm) return false;
    m_lpRM = rm;
    // The root is created and handed out before the text is checked, so a caller with a valid rm
    // gets a frame even for empty text.
    m_lpfRoot = m_lpRM->CreateFrame(parent);
    if (root != nullptr) *root = m_lpfRoot;
    if (length == 0 || text == nullptr) return false;

    m_scan = TokenScanner(text, length);
    m_bEnded = false;
    // Progress state is set up only when a control is attached; the Take methods check the same
    // pointer before reporting.
    if (m_pProgress != nullptr) {
        m_pProgress->SetRange(0, 100);
        m_pProgress->SetPos(0);
        m_nLastProgress = 0;
        m_nLastTick = m_pfnTick();
        m_nTokensToClock = kTokensPerClockRead;
    }

    // The first line is passed over without being parsed.
    m_scan.SkipFirstLine();
    ReadTopLevel();
    // When the text ran out, the whole length counts as read; otherwise this is the offset where
    // reading stopped.
    m_nStopOffset = m_bEnded ? length : m_scan.TokenOffset();

    // The names point into the caller's text, which may go once we return.
    for (size_t i = 0; i < m_nFrames; ++i) m_frames[i].name = {};
    // The material references themselves are kept until the next ReleaseLoad.
    for (size_t i = 0; i < m_nMaterials; ++i) m_materials[i].name = {};

    // Only a model-level problem empties the root. Mesh problems leave the rest of the model in
    // place, and Load still returns true.
    if (m_modelProblem.problem != ModelProblem::None) {
        // Half a model would hang parts on the wrong frames: hand out an empty root.
        m_lpMeshBuilder.Reset();
        m_lpAnimationSet.Reset();
        // Deletes from the back until the list is empty, because each deletion changes the list.
        while (!m_lpfRoot->GetChildren().empty()) {
            m_lpfRoot->DeleteChild(m_lpfRoot->GetChildren().back().Get());
        }
        while (!m_lpfRoot->GetVisuals().empty()) {
            m_lpfRoot->DeleteVisual(m_lpfRoot->GetVisuals().back().Get());
        }
        for (size_t i = 0; i < m_nFrames; ++i) m_frames[i] = {};
        m_nFrames = 0;
        return false;
    }
    return true;
}

std::string_view CModelReader::Take() {
    const std::string_view token = m_scan.Next();
    // An empty token means the scanner has nothing left. It marks the end of the text and is not
    // reported as progress.
    if (token.empty()) {
        m_bEnded = true;
        return token;
    }
    if (m_pProgress != nullptr) ReportProgress();
    return token;
}

float CModelReader::TakeReal() {
    double value = 0;
    // A failed read ends reading and yields 0.
    if (!m_scan.NextReal(value)) {
        m_bEnded = true;
        return 0;
    }
    if (m_pProgress != nullptr) ReportProgress();
    return text::FiniteFloat(value);
}

int CModelReader::TakeInt() {
    int value = 0;
    if (!m_scan.NextInt(value)) {
        m_bEnded = true;
        return 0;
    }
    if (m_pProgress != nullptr) ReportProgress();
    return value;
}

void CModelReader::ReportProgress() {
    // The clock is read only on every 64th token; on other tokens the countdown just decreases.
    if (--m_nTokensToClock != 0) return;
    m_nTokensToClock = kTokensPerClockRead;
    const uint32_t now = m_pfnTick();
    // Unsigned subtraction gives the right difference even when the millisecond counter wraps past
    // 2^32.
    if (now - m_nLastTick <= kProgressIntervalMs) return;
    m_nLastTick = now;
    // 64-bit, so that a text over 85 MB does not wrap the bar back to the start.
    const uint32_t value =
        static_cast<uint32_t>(static_cast<uint64_t>(m_scan.TokenOffset()) * 50 / m_scan.Length());
    // Skips a SetPos call that would not move the bar.
    if (value == m_nLastProgress) return;
    m_nLastProgress = value;
    m_pProgress->SetPos(static_cast<int>(value * 2));
}

// depth is the number of braces already open. SkipBlock(1) finishes the current block;
// SkipBlock(2) also finishes the block around it. Both stop early at the end of the text.
void CModelReader::SkipBlock(int depth) {
    while (depth > 0 && !Stopped()) {
        const std::string_view token = Take();
        if (token == "{") {
            ++depth;
        } else if (token == "}") {
            --depth;
        }
    }
}

void CModelReader::SkipUntilClosingBrace() {
    // Takes tokens up to and including the first "}", without regard to nesting.
    while (!Stopped() && Take() != "}") {
    }
}

void CModelReader::RefuseModel(ModelProblem problem) {
    // Only the first model problem is kept, together with the offset where it was found.
    if (m_modelProblem.problem == ModelProblem::None) {
        m_modelProblem = {problem, m_scan.TokenOffset()};
    }
}

void CModelReader::RefuseMesh(ModelProblem problem) {
    // Every mesh problem is kept, in the order found.
    m_meshProblems.push_back({problem, m_scan.TokenOffset()});
}

void CModelReader::ReadTopLevel() {
    while (!Stopped()) {
        const std::string_view token = Take();
        if (token.empty()) break;
        if (token == "template" || token == "Header") {
            SkipUntilClosingBrace();
        } else if (token == "Frame") {
            ReadFrame(m_lpfRoot.Get());
        } else if (token == "AnimationSet") {
            ReadAnimationSet();
        } else if (token == "Material") {
            // At the limit, the whole model is refused rather than this one material being
            // dropped.
            if (m_nMaterials == kMaxMaterials) {
                RefuseModel(ModelProblem::TooManyMaterials);
                break;
            }
            ReadMaterial(token, m_materials[m_nMaterials]);
            ++m_nMaterials;
        } else if (token == "//") {
            // "//" starts a comment that runs to the end of its line.
            m_scan.SkipRestOfLine();
        } else if (token == "Mesh") {
            m_lpMeshBuilder = ReadMesh();
            if (m_lpMeshBuilder) m_lpfRoot->AddVisual(m_lpMeshBuilder);
            // The reader holds the builder only while attaching it; the root keeps the mesh
            // afterwards.
            m_lpMeshBuilder.Reset();
        } else {
            // Any unknown top-level token ends the read, and Load records where it stopped.
            break;
        }
    }
}

void CModelReader::ReadFrame(rm::Frame* parent) {
    // The name is a view into the caller's text; this is why Load blanks names before it returns.
    const std::string_view name = Take();
    if (Stopped()) return;
    if (m_nFrames == kMaxFrames) {
        // Refusing the model here means Load will empty the root.
        RefuseModel(ModelProblem::TooManyFrames);
        return;
    }
    Ref<rm::Frame> frame = m_lpRM->CreateFrame(parent);
    frame->SetName(std::string(name));
    m_frames[m_nFrames++] = {name, frame};
    // Skips the "{" that opens the frame's body.
    Skip(1);
    while (!Stopped()) {
        const std::string_view token = Take();
        if (token == "}") break;
        // The matrix block is a "{", then 16 numbers filling m row by row, then a "}". The matrix
        // replaces the frame's transform.
        if (token == "FrameTransformMatrix") {
            Skip(1);
            rm::Matrix matrix;
            for (auto& row : matrix.m) {
                for (float& element : row) element = TakeReal();
            }
            // A matrix cut short by the end of the text is not applied.
            if (Stopped()) break;
            frame->AddTransform(rm::CombineType::Replace, matrix);
            Skip(1);
        } else if (token == "Mesh") {
            Ref<rm::MeshBuilder> builder = ReadMesh();
            if (builder) frame->AddVisual(builder);
        } else if (token == "Frame") {
            // Nested frames recurse with this frame as their parent, so the hierarchy follows the
            // braces. Other tokens inside a frame are passed over one at a time.
            ReadFrame(frame.Get());
        }
    }
}

Ref<rm::MeshBuilder> CModelReader::ReadMesh() {
    if (Take() != "{") Skip(1);  // a name, not used, and then the "{"
    const uint32_t vertexCount = TakeCount();
    if (Stopped()) return {};
    // Two or fewer vertices can form no face, so the block is skipped and no builder is made.
    if (vertexCount <= 2) {
        SkipBlock(1);
        return {};
    }
    // Counts that the rest of the text could not hold, at three numbers per vertex, are refused
    // before m_vertices is sized to them.
    if (!m_scan.CouldHold(vertexCount, 3)) {
        RefuseMesh(ModelProblem::CountBeyondText);
        SkipBlock(1);
        return {};
    }

    Ref<rm::MeshBuilder> builder = m_lpRM->CreateMeshBuilder();
    // m_vertices, m_faceData and m_normals are reused from mesh to mesh and keep their capacity.
    m_vertices.resize(vertexCount);
    for (rm::Vector& v : m_vertices) {
        v.x = TakeReal();
        v.y = TakeReal();
        v.z = TakeReal();
    }

    const uint32_t faceCount = TakeCount();
    // If the text ends after the vertices, the builder comes back without faces.
    if (Stopped()) return builder;
    // The smallest face we take is a count and three indices.
    if (!m_scan.CouldHold(faceCount, 4)) {
        RefuseMesh(ModelProblem::CountBeyondText);
        SkipBlock(1);
        return {};
    }
    // Face data: per face its count and (vertex, normal) pairs, the normals filled in later,
    // and a final 0.
    m_faceData.clear();
    // The reservation covers the largest face each time: 10 faces of up to 6 vertices reserve 10 *
    // 13 + 1 = 131 entries.
    m_faceData.reserve(static_cast<size_t>(faceCount) * (1 + 2 * kMaxFaceVertices) + 1);
    for (uint32_t face = 0; face < faceCount && !Stopped(); ++face) {
        const uint32_t count = TakeCount();
        if (Stopped()) break;
        if (count < 3 || count > kMaxFaceVertices) {
            RefuseMesh(ModelProblem::BadFaceVertexCount);
            SkipBlock(1);
            return {};
        }
        // A triangle on vertices 4, 5 and 6 is stored as 3, 4, 0, 5, 0, 6, 0. The zeros are normal
        // slots that ReadNormals fills.
        m_faceData.push_back(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t index = TakeCount();
            if (Stopped()) break;
            if (index >= vertexCount) {
                RefuseMesh(ModelProblem::VertexIndexOutOfRange);
                SkipBlock(1);
                return {};
            }
            m_faceData.push_back(index);
            m_faceData.push_back(0);
        }
    }
    // The final 0 is a face count of zero; it ends the list for AddFaces.
    m_faceData.push_back(0);

    ListMaterials materials{};
    uint32_t materialCount = 0;
    bool haveList = false;
    // The sub-blocks may come in any order. Faces are created only in ReadNormals, so a material
    // list applies only if it comes before MeshNormals.
    while (!Stopped()) {
        const std::string_view token = Take();
        if (token == "}") break;
        if (token == "MeshMaterialList") {
            // A refused list or normal block drops the whole mesh. Its SkipBlock(2) has already
            // consumed up to the mesh's closing brace.
            if (!ReadMaterialList(materials, materialCount)) return {};
            haveList = true;
        } else if (token == "MeshNormals") {
            if (!ReadNormals(*builder, faceCount, materials, materialCount, haveList)) return {};
        } else if (token == "MeshTextureCoords") {
            ReadTextureCoords(*builder, vertexCount);
        }
    }
    // Without a MeshNormals block, no faces were added to the builder.
    return builder;
}

bool CModelReader::ReadMaterialList(ListMaterials& materials, uint32_t& materialCount) {
    // Skips the "{". Then come the material count and the count of per-face indices.
    Skip(1);
    const uint32_t count = TakeCount();
    const uint32_t indexCount = TakeCount();
    if (Stopped()) return true;
    if (count > kMaxListMaterials) {
        RefuseMesh(ModelProblem::TooManyListMaterials);
        // SkipBlock(2) ends both the list and the mesh around it.
        SkipBlock(2);
        return false;
    }
    if (!m_scan.CouldHold(indexCount, 1)) {
        RefuseMesh(ModelProblem::CountBeyondText);
        SkipBlock(2);
        return false;
    }
    m_faceMaterials.resize(indexCount);
    for (uint32_t& index : m_faceMaterials) index = TakeCount();
    // The new list replaces any earlier list in the same mesh.
    materials = {};
    materialCount = count;
    for (uint32_t i = 0; i < count && !Stopped(); ++i) {
        const std::string_view token = Take();
        if (Stopped()) break;
        // An entry is either an inline Material block or a "{name}" reference to a top-level
        // material. An unknown reference leaves the slot empty.
        ReadMaterial(token, materials[i]);
    }
    Skip(1);
    return true;
}

bool CModelReader::ReadNormals(rm::MeshBuilder& builder, uint32_t faceCount,
                               const ListMaterials& materials, uint32_t materialCount,
                               bool haveList) {
    Skip(1);
    const uint32_t normalCount = TakeCount();
    if (Stopped()) return true;
    if (!m_scan.CouldHold(normalCount, 3)) {
        RefuseMesh(ModelProblem::CountBeyondText);
        SkipBlock(2);
        return false;
    }
    m_normals.resize(normalCount);
    for (rm::Vector& n : m_normals) {
        n.x = TakeReal();
        n.y = TakeReal();
        n.z = TakeReal();
    }
    const uint32_t faceNormalCount = TakeCount();
    if (Stopped()) return true;
    // There must be one face-normal entry per face, each with the same vertex count as its face,
    // so that the indices fit the slots ReadMesh laid out.
    if (faceNormalCount != faceCount) {
        RefuseMesh(ModelProblem::NormalsDoNotMatchFaces);
        SkipBlock(2);
        return false;
    }
    // The normal indices go into the normal slots of the face data, face by face.
    size_t cursor = 0;
    for (uint32_t face = 0; face < faceNormalCount; ++face) {
        const uint32_t count = TakeCount();
        if (Stopped()) return true;
        if (count != m_faceData[cursor]) {
            RefuseMesh(ModelProblem::NormalsDoNotMatchFaces);
            SkipBlock(2);
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t index = TakeCount();
            if (Stopped()) return true;
            if (index >= normalCount) {
                RefuseMesh(ModelProblem::NormalIndexOutOfRange);
                SkipBlock(2);
                return false;
            }
            // For the face at cursor, cursor + 1 holds the first vertex index and cursor + 2 its
            // normal; the pairs are two entries apart.
            m_faceData[cursor + 2 + 2 * i] = index;
        }
        // Moves past the count and the face's pairs to the next face's count.
        cursor += 1 + 2 * static_cast<size_t>(count);
    }

    std::optional<std::vector<Ref<rm::Face>>> faces =
        builder.AddFaces(m_vertices, m_normals, m_faceData);
    if (!faces) {
        RefuseMesh(ModelProblem::BadFaceVertexCount);
        SkipBlock(2);
        return false;
    }
    // A single material colours the whole builder. With more than one, each face takes the
    // material its index names.
    if (haveList && materialCount == 1) {
        const MaterialRecord& record = materials[0];
        builder.SetColor(record.color);
        if (record.material) builder.SetMaterial(record.material);
        if (record.texture) builder.SetTexture(record.texture);
    } else if (haveList && materialCount > 1) {
        // Faces beyond either list keep what they have.
        const size_t n = std::min(faces->size(), m_faceMaterials.size());
        for (size_t i = 0; i < n; ++i) {
            const uint32_t index = m_faceMaterials[i];
            // An index past the list names no material: the face keeps what it has.
            if (index >= materialCount) continue;
            const MaterialRecord& record = materials[index];
            rm::Face& target = *(*faces)[i];
            target.SetColor(record.color);
            if (record.material) target.SetMaterial(record.material);
            if (record.texture) target.SetTexture(record.texture);
        }
    }
    Skip(1);
    return true;
}

void CModelReader::ReadTextureCoords(rm::MeshBuilder& builder, uint32_t vertexCount) {
    Skip(2);  // the "{" and the count, which is not used
    float sumU = 0;
    float sumV = 0;
    for (uint32_t i = 0; i < vertexCount && !Stopped(); ++i) {
        const float u = TakeReal();
        const float v = TakeReal();
        if (Stopped()) break;
        builder.SetTextureCoordinates(i, u, v);
        sumU += u;
        sumV += v;
    }
    // The flags depend on whether the coordinates sum above zero in u and in v; for example, all u
    // equal to 0 gives false for u.
    builder.SetTextureTopology(sumU > 0, sumV > 0);
    Skip(1);
}

void CModelReader::ReadMaterial(std::string_view token, MaterialRecord& record) {
    // Any other token is taken as a "{name}" reference and copied from the first top-level
    // material with that name. No match leaves the record unchanged.
    if (token != "Material") {
        const std::string_view name = ReferenceName(token);
        if (name.empty()) return;
        for (size_t i = 0; i < m_nMaterials; ++i) {
            if (m_materials[i].name == name) {
                record = m_materials[i];
                return;
            }
        }
        return;
    }
    const std::string_view name = Take();
    // An anonymous material starts directly with "{"; a named one has its "{" after the name.
    if (name != "{") {
        record.name = name;
        Skip(1);
    }
    const float r = TakeReal();
    const float g = TakeReal();
    const float b = TakeReal();
    const float a = TakeReal();
    // Each product truncated and shifted into place without masking, as the file's
    // values come.
    record.color = Channel(a) << 24 | Channel(r) << 16 | Channel(g) << 8 | Channel(b);
    const float power = TakeReal();
    record.material = m_lpRM->CreateMaterial(power);
    const float sr = TakeReal();
    const float sg = TakeReal();
    const float sb = TakeReal();
    record.material->SetSpecular(sr, sg, sb);
    const float er = TakeReal();
    const float eg = TakeReal();
    const float eb = TakeReal();
    record.material->SetEmissive(er, eg, eb);
    // This token is taken in either case. When it is not TextureFilename, it closes the material.
    // When it is, the texture block's "{", the file name and the two closing braces are taken.
    if (Take() == "TextureFilename") {
        Skip(1);
        Take();  // the quoted file name: textures come from the eye settings, not from here
        Skip(2);
    }
}

const CModelReader::FrameEntry* CModelReader::FindFrame(std::string_view name) const {
    // Empty names never match, so a reference that is too short finds no frame.
    if (name.empty()) return nullptr;
    for (size_t i = 0; i < m_nFrames; ++i) {
        if (m_frames[i].name == name) return &m_frames[i];
    }
    return nullptr;
}

void CModelReader::ReadAnimationSet() {
    // A new set replaces any earlier one.
    m_lpAnimationSet = m_lpRM->CreateAnimationSet();
    Skip(1);
    while (!Stopped()) {
        const std::string_view token = Take();
        if (token == "}") {
            // The token after the set's closing brace is consumed as well.
            Take();
            break;
        }
        if (token != "Animation") continue;
        Skip(2);  // the animation's name and its "{"
        const FrameEntry* entry = FindFrame(ReferenceName(Take()));
        if (entry == nullptr || Stopped()) continue;  // its tokens are taken at this level
        Ref<rm::Animation> animation = m_lpRM->CreateAnimation();
        m_lpAnimationSet->AddAnimation(animation);
        // Every animation gets the same closed, linear-position options.
        animation->SetOptions(rm::kAnimationClosed | rm::kAnimationLinearPosition |
                              rm::kAnimationPosition | rm::kAnimationScaleAndRotation);
        animation->SetFrame(entry->frame);
        while (!Stopped()) {
            const std::string_view inner = Take();
            if (inner == "}") break;
            if (inner == "AnimationKey") ReadAnimationKeys(*animation);
        }
    }
}

void CModelReader::ReadAnimationKeys(rm::Animation& animation) {
    Skip(1);
    // Type 0 is a rotation quaternion (w, then x, y, z), 1 is scale and 2 is position. For any
    // other type, only each key's time and value count are read.
    const int type = TakeInt();
    const uint32_t keyCount = TakeCount();
    for (uint32_t key = 0; key < keyCount && !Stopped(); ++key) {
        // Times are integers in the text and are stored as floats.
        const float time = static_cast<float>(TakeInt());
        Skip(1);  // the number of values, which the type already tells
        if (type == 0) {
            const float w = TakeReal();
            const float x = TakeReal();
            const float y = TakeReal();
            const float z = TakeReal();
            if (!Stopped()) animation.AddRotateKey(time, rm::Quaternion{w, {x, y, z}});
        } else if (type == 1 || type == 2) {
            const float x = TakeReal();
            const float y = TakeReal();
            const float z = TakeReal();
            if (Stopped()) break;
            if (type == 1) {
                animation.AddScaleKey(time, {x, y, z});
            } else {
                animation.AddPositionKey(time, {x, y, z});
            }
        }
    }
    // Takes the closing brace of the AnimationKey block.
    Skip(1);
}

}  // namespace corvina::model
