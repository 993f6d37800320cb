/*
 * Saves a Scene as one binary blob and loads it back. Writer appends host-order bytes in a fixed
 * field order. Reader walks the same order with a cursor and a failure flag that sticks once set,
 * so many reads can be issued and tested once. ReadSceneFile checks counts against the bytes left
 * before resizing, checks polygon lists and indices, and rejects trailing bytes.
 */
#include "peer/scene_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace corvina::scenes {

namespace {

constexpr char kMagic[4] = {'C', 'V', 'P', 'S'};
// A file with any other version is refused as not a scene file.
constexpr uint32_t kVersion = 1;

class Writer {
public:
    void U32(uint32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void Floats(const float* v, size_t n) { Raw(v, 4 * n); }
    // Copies the bytes as they lie in memory, so the file has the writing machine's byte order.
    void Raw(const void* p, size_t n) { bytes.insert(bytes.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n); }
    std::vector<char> bytes;
};

class Reader {
public:
    // Holds a reference, so the vector must outlive the reader.
    explicit Reader(const std::vector<char>& b) : m_bytes(b) {}
    bool Raw(void* out, size_t n) {
        // Once a read fails, every later read fails and leaves its output as it was; comparing n
        // with the bytes left keeps m_at + n from overflowing.
        if (!m_ok || n > m_bytes.size() - m_at) return m_ok = false;
        std::memcpy(out, m_bytes.data() + m_at, n);
        m_at += n;
        return true;
    }
    // Yields 0 when the read fails.
    uint32_t U32() { uint32_t v = 0; Raw(&v, 4); return v; }
    float F32() { float v = 0; Raw(&v, 4); return v; }
    void Floats(float* v, size_t n) { Raw(v, 4 * n); }
    // A count of items of `size` bytes each that the rest of the file can hold.
    bool Count(uint32_t* n, size_t size) {
        *n = U32();
        // Dividing rather than multiplying keeps the test from overflowing: with 100 bytes left
        // and 12-byte items, counts up to 8 pass.
        return m_ok && (m_ok = *n <= (m_bytes.size() - m_at) / size);
    }
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    const std::vector<char>& m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

}  // namespace

bool WriteSceneFile(const Scene& s, const std::string& path) {
    Writer w;
    w.Raw(kMagic, 4);
    w.U32(kVersion);
    w.F32(s.tanHalf);
    w.F32(s.front);
    w.F32(s.back);
    // These eight triples go out in this order, and ReadSceneFile reads them back in the same
    // order.
    for (const float* v : {s.background, s.ambient, s.dirTravel, s.dirColor, s.pointPos, s.pointColor, s.pointAtt,
                           s.specular})
        w.Floats(v, 3);
    w.F32(s.power);
    w.U32(static_cast<uint32_t>(s.parts.size()));
    for (const Part& p : s.parts) {
        w.U32(static_cast<uint32_t>(p.name.size()));
        w.Raw(p.name.data(), p.name.size());
        w.Floats(p.rgba, 4);
        w.U32(static_cast<uint32_t>(p.positions.size()));
        w.Raw(p.positions.data(), sizeof(Vec3) * p.positions.size());
        w.U32(static_cast<uint32_t>(p.normals.size()));
        w.Raw(p.normals.data(), sizeof(Vec3) * p.normals.size());
        w.U32(static_cast<uint32_t>(p.polygons.size()));
        w.Raw(p.polygons.data(), 4 * p.polygons.size());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(w.bytes.data(), static_cast<std::streamsize>(w.bytes.size()));
    // A file that failed to open leaves the stream failed, which this returns as false.
    return static_cast<bool>(out.flush());
}

std::optional<Scene> ReadSceneFile(const std::string& path, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<Scene> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open the file");
    // The whole file is read into memory first.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Reader r(bytes);
    char magic[4] = {};
    r.Raw(magic, 4);
    // The version is read only when the magic matched.
    if (!r.Ok() || std::memcmp(magic, kMagic, 4) != 0 || r.U32() != kVersion) return fail("not a scene file");
    Scene s;
    s.tanHalf = r.F32();
    s.front = r.F32();
    s.back = r.F32();
    for (float* v : {s.background, s.ambient, s.dirTravel, s.dirColor, s.pointPos, s.pointColor, s.pointAtt, s.specular})
        r.Floats(v, 3);
    s.power = r.F32();
    uint32_t parts = 0;
    // Each part is counted as at least 24 bytes, so a huge count fails here instead of in resize.
    if (!r.Count(&parts, 24)) return fail("truncated");
    s.parts.resize(parts);
    for (Part& p : s.parts) {
        uint32_t n = 0;
        if (!r.Count(&n, 1)) return fail("truncated");
        p.name.resize(n);
        r.Raw(p.name.data(), n);
        r.Floats(p.rgba, 4);
        if (!r.Count(&n, sizeof(Vec3))) return fail("truncated");
        p.positions.resize(n);
        r.Raw(p.positions.data(), sizeof(Vec3) * n);
        // One normal per position is required, as BuildRmScene pairs them by index.
        if (!r.Count(&n, sizeof(Vec3)) || n != p.positions.size()) return fail("one normal per position expected");
        p.normals.resize(n);
        r.Raw(p.normals.data(), sizeof(Vec3) * n);
        if (!r.Count(&n, 4)) return fail("truncated");
        p.polygons.resize(n);
        r.Raw(p.polygons.data(), 4 * size_t(n));
        // Because failure sticks, this one check covers the name, colour, position, normal and
        // polygon reads.
        if (!r.Ok()) return fail("truncated");
        // Every polygon has at least three corners, all of them vertices of the part.
        for (size_t i = 0; i < p.polygons.size(); i += p.polygons[i] + 1) {
            const uint32_t corners = p.polygons[i];
            // Since i is below the size, the subtraction cannot wrap: {3, 0, 1} fails because 3
            // corners exceed the 2 indices left. Requiring three corners also keeps the loop
            // stepping forward.
            if (corners < 3 || corners > p.polygons.size() - i - 1) return fail("a polygon runs past its part");
            for (uint32_t k = 1; k <= corners; ++k)
                if (p.polygons[i + k] >= p.positions.size()) return fail("a corner is not a vertex");
        }
    }
    // A valid file must end exactly after the last part.
    if (!r.Ok() || !r.AtEnd()) return fail("bytes after the last part");
    return s;
}

}  // namespace corvina::scenes
