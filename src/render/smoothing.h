#pragma once
// Cross-section smoothing: where a skin vertex of one mesh lies within the tolerance of a
// skin vertex of another, both get the normalised sum of their two normals (added as the
// world sees them), so the shading shows no crease along the joints between parts.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rm/frame.h"
#include "platform/rm/mesh_builder.h"
#include "platform/ui/ports.h"

namespace corvina::scene {
class CMainDoc;
}

namespace corvina::render {

// The vertices of one mesh sorted into cubic cells, to find the close ones without a walk
// over all of them.
class VertexGrid {
public:
    VertexGrid(const std::vector<rm::Vector>& vertices, double cellSize);
    // Indices of the vertices in the cells that the cube of half-side `reach` around p
    // touches (at most two cells an axis when reach is below the cell size), in no
    // particular order.
    template <typename F>
    void ForEachNear(rm::Vector p, double reach, F&& visit) const;
    // Bounds of the finite vertices; empty grids have min above max.
    const rm::Box& Bounds() const { return m_bounds; }

private:
    static uint64_t Key(int64_t x, int64_t y, int64_t z);
    int64_t Cell(double v) const;

    double m_inverseCell;
    rm::Box m_bounds{{1, 1, 1}, {-1, -1, -1}};
    std::vector<uint32_t> m_order;  // vertex indices sorted by cell
    // The occupied cells in key order, each with the start of its run in m_order; the run
    // ends where the next cell's starts.
    std::vector<uint64_t> m_cellKeys;
    std::vector<uint32_t> m_cellStarts;
    // Open addressing over the cells: slot -> cell index + 1 (0: empty).
    std::vector<uint32_t> m_slots;
    int m_slotShift = 64;
    int32_t FindCell(uint64_t key) const;
};

struct MeshRecord {
    Ref<rm::MeshBuilder> mesh;
    uint32_t vertexCount = 0, normalCount = 0, faceDataSize = 0;
    std::vector<rm::Vector> vertices;  // world coordinates
    std::vector<rm::Vector> normals;   // the mesh's own coordinates; changed in place
    // Normals from the mesh's coordinates into the world's and back: parts meet turned
    // against each other, so only world normals can be added.
    rm::Matrix normalToWorld, normalFromWorld;
    std::vector<uint32_t> faceData;
    rm::Vector boxMin, boxMax;         // grown by 0.1, world coordinates

    // What FindNormalIndex would answer for each vertex (-1: no face uses it), and the grid
    // of the vertices; made on first use.
    mutable std::vector<int32_t> normalOfVertex;
    mutable std::unique_ptr<VertexGrid> grid;
    mutable double gridCell = 0;
};

enum class PairSearch { Grid, Quadratic };

// The normal index the face data pairs with the vertex first, walking faces in order;
// -1 (after telling the user) when no face refers to it.
int32_t FindNormalIndex(uint32_t vertex, const MeshRecord& record);

// Makes the normals of the close vertex pairs of A and B equal, in the order of the plain
// quadratic walk (A's vertices outer, B's inner). Quadratic runs that walk itself; Grid
// finds the same pairs through B's grid and visits them in the same order, so both give
// bit-identical normals.
void SmoothMeshPair(double tolerance, MeshRecord& a, MeshRecord& b, ui::IProgressDialog* progress,
                    PairSearch search = PairSearch::Grid);

// The mesh records of a frame's mesh builders.
void ReadMeshRecords(rm::Frame* frame, std::vector<MeshRecord>& out);
// Every ordered pair (i, j), i != j, with the progress text and the Shift stop. True when
// Shift stopped it.
bool SmoothRecords(double tolerance, std::vector<MeshRecord>& records, ui::IProgressDialog* progress,
                   PairSearch search = PairSearch::Grid);
// Puts the normals back into the meshes.
void WriteBackRecords(std::vector<MeshRecord>& records);

// Smooths the skin (colour objects named "肌") of the document's parts.
void SmoothJoints(double tolerance, scene::CMainDoc& doc, PairSearch search = PairSearch::Grid);

}  // namespace corvina::render
