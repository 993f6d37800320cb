#include "render/smoothing.h"

#include <algorithm>
#include <cmath>

#include "platform/os/system.h"
#include "platform/ui/ports.h"
#include "render/messages.h"
#include "scene/main_doc.h"
#include "scene/messages.h"

namespace corvina::render {

namespace {

constexpr float kBoxGrowth = 0.1f;
constexpr uint32_t kProgressIntervalMs = 10;
constexpr int64_t kCellLimit = int64_t(1) << 20;  // cells beyond this are folded together

using namespace msg;

// The walk of the face data: for each face its count, then (vertex, normal) pairs; it ends
// at a count of 0 or the end of the data, and never reads past the data.
template <typename F>
void WalkFacePairs(const MeshRecord& r, F&& visit) {
    const size_t size = std::min<size_t>(r.faceDataSize, r.faceData.size());
    size_t pos = 0;
    while (pos < size) {
        const uint32_t n = r.faceData[pos++];
        if (n == 0) break;
        for (uint32_t k = 0; k < n && pos + 1 < size; ++k, pos += 2)
            if (visit(r.faceData[pos], r.faceData[pos + 1])) return;
        if (pos + 1 >= size) break;
    }
}

// The normal index, or -1; a normal index beyond the normals counts as none, as it could
// not be written.
int32_t LookUpNormalIndex(uint32_t vertex, const MeshRecord& r) {
    int32_t found = -1;
    WalkFacePairs(r, [&](uint32_t v, uint32_t n) {
        if (v != vertex) return false;
        found = n < r.normals.size() ? static_cast<int32_t>(n) : -1;
        return true;
    });
    return found;
}

const std::vector<int32_t>& NormalTable(const MeshRecord& r) {
    if (r.normalOfVertex.size() != r.vertices.size()) {
        r.normalOfVertex.assign(r.vertices.size(), -2);  // -2: not met yet
        WalkFacePairs(r, [&](uint32_t v, uint32_t n) {
            if (v < r.normalOfVertex.size() && r.normalOfVertex[v] == -2)
                r.normalOfVertex[v] = n < r.normals.size() ? static_cast<int32_t>(n) : -1;
            return false;
        });
        for (int32_t& n : r.normalOfVertex)
            if (n == -2) n = -1;
    }
    return r.normalOfVertex;
}

int32_t FastNormalIndex(uint32_t vertex, const MeshRecord& r) {
    const std::vector<int32_t>& table = NormalTable(r);
    const int32_t n = vertex < table.size() ? table[vertex] : -1;
    if (n < 0) ui::MessageBox(FaceStructureError(), text::CoreText("ERROR"), ui::MsgButtons::Ok);
    return n;
}

bool BoxesApart(const MeshRecord& a, const MeshRecord& b) {
    return a.boxMin.x > b.boxMax.x || a.boxMin.y > b.boxMax.y || a.boxMin.z > b.boxMax.z ||
           a.boxMax.x < b.boxMin.x || a.boxMax.y < b.boxMin.y || a.boxMax.z < b.boxMin.z;
}

bool Close(rm::Vector p, rm::Vector q, double tolerance) {
    return static_cast<double>(rm::Modulus(p - q)) < tolerance;
}

// Both normals become their normalised sum, taken in the world and given back to each mesh
// in its own coordinates. False when a vertex has no normal: the rest of the pair is then
// skipped.
bool JoinNormals(MeshRecord& a, uint32_t i, MeshRecord& b, uint32_t j, PairSearch search) {
    const int32_t na = search == PairSearch::Grid ? FastNormalIndex(i, a) : FindNormalIndex(i, a);
    const int32_t nb = search == PairSearch::Grid ? FastNormalIndex(j, b) : FindNormalIndex(j, b);
    if (na < 0 || nb < 0) return false;
    const rm::Vector n = rm::Normalize(rm::TransformDirection(a.normals[na], a.normalToWorld) +
                                       rm::TransformDirection(b.normals[nb], b.normalToWorld));
    a.normals[na] = rm::Normalize(rm::TransformDirection(n, a.normalFromWorld));
    b.normals[nb] = rm::Normalize(rm::TransformDirection(n, b.normalFromWorld));
    return true;
}

}  // namespace

VertexGrid::VertexGrid(const std::vector<rm::Vector>& vertices, double cellSize) : m_inverseCell(1.0 / cellSize) {
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    keyed.reserve(vertices.size());
    for (uint32_t i = 0; i < vertices.size(); ++i) {
        const rm::Vector v = vertices[i];
        // A vertex that is not a finite point is never close to anything.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) continue;
        keyed.emplace_back(Key(Cell(v.x), Cell(v.y), Cell(v.z)), i);
        if (keyed.size() == 1) {
            m_bounds = {v, v};
        } else {
            m_bounds.min = {std::min(m_bounds.min.x, v.x), std::min(m_bounds.min.y, v.y), std::min(m_bounds.min.z, v.z)};
            m_bounds.max = {std::max(m_bounds.max.x, v.x), std::max(m_bounds.max.y, v.y), std::max(m_bounds.max.z, v.z)};
        }
    }
    std::sort(keyed.begin(), keyed.end());
    m_order.reserve(keyed.size());
    for (size_t k = 0; k < keyed.size(); ++k) {
        if (k == 0 || keyed[k].first != keyed[k - 1].first) {
            m_cellKeys.push_back(keyed[k].first);
            m_cellStarts.push_back(static_cast<uint32_t>(k));
        }
        m_order.push_back(keyed[k].second);
    }
    m_cellStarts.push_back(static_cast<uint32_t>(keyed.size()));
    int bits = 4;
    while ((size_t(1) << bits) < 2 * m_cellKeys.size()) ++bits;
    m_slots.assign(size_t(1) << bits, 0);
    m_slotShift = 64 - bits;
    for (uint32_t c = 0; c < m_cellKeys.size(); ++c) {
        size_t slot = (m_cellKeys[c] * 0x9E3779B97F4A7C15ull) >> m_slotShift;
        while (m_slots[slot] != 0) slot = (slot + 1) & (m_slots.size() - 1);
        m_slots[slot] = c + 1;
    }
}

int64_t VertexGrid::Cell(double v) const {
    const double c = std::floor(v * m_inverseCell);
    return static_cast<int64_t>(std::clamp(c, double(-kCellLimit), double(kCellLimit)));
}

uint64_t VertexGrid::Key(int64_t x, int64_t y, int64_t z) {
    const auto part = [](int64_t c) { return static_cast<uint64_t>(c + kCellLimit + 1) & 0x1FFFFF; };
    return part(x) << 42 | part(y) << 21 | part(z);
}

int32_t VertexGrid::FindCell(uint64_t key) const {
    if (m_slots.empty()) return -1;
    for (size_t slot = (key * 0x9E3779B97F4A7C15ull) >> m_slotShift;; slot = (slot + 1) & (m_slots.size() - 1)) {
        const uint32_t c = m_slots[slot];
        if (c == 0) return -1;
        if (m_cellKeys[c - 1] == key) return static_cast<int32_t>(c - 1);
    }
}

template <typename F>
void VertexGrid::ForEachNear(rm::Vector p, double reach, F&& visit) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    // Nothing of the mesh lies within reach of a point outside its bounds grown by reach.
    if (p.x < m_bounds.min.x - reach || p.x > m_bounds.max.x + reach || p.y < m_bounds.min.y - reach ||
        p.y > m_bounds.max.y + reach || p.z < m_bounds.min.z - reach || p.z > m_bounds.max.z + reach)
        return;
    const int64_t x0 = Cell(p.x - reach), x1 = Cell(p.x + reach);
    const int64_t y0 = Cell(p.y - reach), y1 = Cell(p.y + reach);
    const int64_t z0 = Cell(p.z - reach), z1 = Cell(p.z + reach);
    for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t z = z0; z <= z1; ++z) {
                const int32_t cell = FindCell(Key(x, y, z));
                if (cell < 0) continue;
                for (uint32_t k = m_cellStarts[cell]; k < m_cellStarts[cell + 1]; ++k) visit(m_order[k]);
            }
}

int32_t FindNormalIndex(uint32_t vertex, const MeshRecord& record) {
    const int32_t n = LookUpNormalIndex(vertex, record);
    if (n < 0) ui::MessageBox(FaceStructureError(), text::CoreText("ERROR"), ui::MsgButtons::Ok);
    return n;
}

void SmoothMeshPair(double tolerance, MeshRecord& a, MeshRecord& b, ui::IProgressDialog* progress,
                    PairSearch search) {
    if (BoxesApart(a, b)) return;
    if (progress) progress->SetRange(0, 100);
    uint32_t lastTick = os::GetTickCount();
    int lastShown = 0;
    const uint32_t count = static_cast<uint32_t>(a.vertices.size());

    // Cells of eight tolerances: a query cube then mostly falls into one cell an axis.
    const double cell = std::max(tolerance * 8, 1e-6);
    if (search == PairSearch::Grid && (!b.grid || b.gridCell != cell)) {
        b.grid = std::make_unique<VertexGrid>(b.vertices, cell);
        b.gridCell = cell;
    }
    // A little over the tolerance: the float distance may round just below a coordinate's
    // difference, and a pair must never be missed for it.
    const double reach = tolerance * 1.01;
    std::vector<uint32_t> near;
    for (uint32_t i = 0; i < count; ++i) {
        // The clock is read for every vertex by the plain walk, every 64th by ours: the
        // position still moves at most every 10 ms.
        const bool clockDue = search == PairSearch::Quadratic || (i & 63) == 0;
        if (progress && clockDue && os::GetTickCount() - lastTick > kProgressIntervalMs) {
            const int p = static_cast<int>(50ull * i / count);
            if (p != lastShown) {
                progress->SetPos(2 * p);
                lastShown = p;
                lastTick = os::GetTickCount();
            }
        }
        if (search == PairSearch::Quadratic) {
            for (uint32_t j = 0; j < b.vertices.size(); ++j)
                if (Close(a.vertices[i], b.vertices[j], tolerance) && !JoinNormals(a, i, b, j, search)) return;
            continue;
        }
        near.clear();
        b.grid->ForEachNear(a.vertices[i], reach, [&](uint32_t j) {
            if (Close(a.vertices[i], b.vertices[j], tolerance)) near.push_back(j);
        });
        // The plain walk meets B's vertices in index order.
        std::sort(near.begin(), near.end());
        for (uint32_t j : near)
            if (!JoinNormals(a, i, b, j, search)) return;
    }
}

void ReadMeshRecords(rm::Frame* frame, std::vector<MeshRecord>& out) {
    const rm::Matrix world = frame->GetWorldMatrix();
    for (const Ref<rm::Visual>& visual : frame->GetVisuals()) {
        Ref<rm::MeshBuilder> mesh = rm::RefCast<rm::MeshBuilder>(visual);
        if (!mesh) continue;
        MeshRecord r;
        rm::MeshData data = mesh->GetVertices();
        r.mesh = mesh;
        r.vertexCount = static_cast<uint32_t>(data.vertices.size());
        r.normalCount = static_cast<uint32_t>(data.normals.size());
        r.faceDataSize = static_cast<uint32_t>(data.faceData.size());
        r.vertices = std::move(data.vertices);
        r.normals = std::move(data.normals);
        r.faceData = std::move(data.faceData);
        for (rm::Vector& v : r.vertices) v = rm::TransformPoint(v, world);
        // A frame squashed flat has no way back: its normals are then added as they are.
        if (const std::optional<rm::Matrix> inverse = rm::Inverse(world)) {
            r.normalToWorld = rm::Transposed3x3(*inverse);
            r.normalFromWorld = rm::Transposed3x3(world);
        }
        const rm::Box box = mesh->GetBox().value_or(rm::Box{});
        const rm::Vector grow{kBoxGrowth, kBoxGrowth, kBoxGrowth};
        // All eight corners: a turned part's two corners alone need not bound it any more.
        const rm::Box worldBox = rm::TransformBox({box.min - grow, box.max + grow}, world);
        r.boxMin = worldBox.min;
        r.boxMax = worldBox.max;
        out.push_back(std::move(r));
    }
}

bool SmoothRecords(double tolerance, std::vector<MeshRecord>& records, ui::IProgressDialog* progress,
                   PairSearch search) {
    const size_t n = records.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            if (progress)
                progress->SetText(scene::msg::FormatPercent(WorkingPercent(), static_cast<int>((i * n + j) * 100 / (n * n))));
            if (ui::IsShiftDown()) return true;
            if (i != j) SmoothMeshPair(tolerance, records[i], records[j], progress, search);
        }
    }
    return false;
}

void WriteBackRecords(std::vector<MeshRecord>& records) {
    for (MeshRecord& r : records)
        for (uint32_t k = 0; k < r.normals.size(); ++k) r.mesh->SetNormal(k, r.normals[k]);
    records.clear();
}

void SmoothJoints(double tolerance, scene::CMainDoc& doc, PairSearch search) {
    ui::ProgressScope progress(SmoothingCaption());
    progress->SetText(ReadingMeshes());
    progress->SetRange(0, 100);
    progress->SetPos(0);

    std::vector<MeshRecord> records;
    for (const Ref<rm::Frame>& frame : doc.CollectFramesByGeneralName(scene::msg::Skin()))
        ReadMeshRecords(frame.Get(), records);

    progress->SetText(text::CoreText());
    progress->SetRange(0, static_cast<int>(records.size()));
    progress->SetCaption(SmoothingStopCaption());
    SmoothRecords(tolerance, records, progress.Get(), search);
    WriteBackRecords(records);
}

}  // namespace corvina::render
