// Renders a small lit, textured test scene through the retained-mode layer and writes it
// as a 24-bit BMP: a chequered floor, a wrapped striped column, a shiny ball and a flat
// box, under ambient, directional and point lights.
//
//   corvina-rmdemo OUT.bmp [-w W] [-h H] [-quality gouraud|flat|wire|points|unlit] [-threads N]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rm/device.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/viewport.h"

using namespace corvina;
using rm::Vector;

namespace {

constexpr float kPi = 3.14159265f;

// Faces are handed over clockwise as seen from outside; `outward` says where outside is.
struct MeshMaker {
    std::vector<Vector> v, n;
    std::vector<rm::TextureCoord> uv;
    std::vector<uint32_t> faces;

    uint32_t Add(Vector p, Vector normal, float u = 0, float t = 0) {
        v.push_back(p);
        n.push_back(rm::Normalize(normal));
        uv.push_back({u, t});
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Face needs at least three ids whose first three points are not collinear, because the cross
    // product of the first two edges decides the winding. If that normal points away from
    // `outward`, every id after the first is reversed, so the winding flips and the first corner
    // keeps its place: {a,b,c,d} becomes {a,d,c,b}.
    void Face(std::vector<uint32_t> ids, Vector outward) {
        Vector fn = rm::Cross(v[ids[1]] - v[ids[0]], v[ids[2]] - v[ids[0]]);
        if (rm::Dot(fn, outward) < 0) std::reverse(ids.begin() + 1, ids.end());
        // Each face record is its corner count followed by a pair per corner. The id goes in
        // twice, once against the position list and once against the normal list, because Add
        // keeps the two in step.
        faces.push_back(static_cast<uint32_t>(ids.size()));
        for (uint32_t id : ids) faces.insert(faces.end(), {id, id});
    }
    Ref<rm::MeshBuilder> Build(rm::RetainedMode& rm) {
        // A zero count ends the face list passed to AddFaces. If AddFaces refuses, only a message
        // is printed, and the mesh is still returned and textured.
        faces.push_back(0);
        auto mesh = rm.CreateMeshBuilder();
        if (!mesh->AddFaces(v, n, faces)) std::fprintf(stderr, "mesh refused\n");
        for (uint32_t i = 0; i < uv.size(); ++i) mesh->SetTextureCoordinates(i, uv[i].u, uv[i].v);
        return mesh;
    }
};

// Makes one upward-facing quad at y = 0 spanning ±half, with texture coordinates running from 0 to
// repeats across each side. In main, half = 6 and repeats = 6 give a 12-unit floor whose
// coordinates reach 6 at the far corners.
Ref<rm::MeshBuilder> Floor(rm::RetainedMode& rm, float half, float repeats) {
    MeshMaker m;
    uint32_t a = m.Add({-half, 0, -half}, {0, 1, 0}, 0, repeats), b = m.Add({half, 0, -half}, {0, 1, 0}, repeats, repeats);
    uint32_t c = m.Add({half, 0, half}, {0, 1, 0}, repeats, 0), d = m.Add({-half, 0, half}, {0, 1, 0}, 0, 0);
    m.Face({a, b, c, d}, {0, 1, 0});
    return m.Build(rm);
}

// Builds stacks + 1 rings of `slices` vertices each, with theta running from 0 (y = +r) to pi (y =
// -r). Each pole ring is therefore `slices` coincident points. With 48 slices and 32 stacks that
// makes 33 × 48 = 1584 vertices, each with its unit direction as its normal.
Ref<rm::MeshBuilder> Ball(rm::RetainedMode& rm, float r, int slices, int stacks) {
    MeshMaker m;
    std::vector<std::vector<uint32_t>> ring(stacks + 1);
    for (int i = 0; i <= stacks; ++i) {
        float th = kPi * i / stacks;
        for (int j = 0; j < slices; ++j) {
            float ph = 2 * kPi * j / slices;
            Vector d{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            ring[i].push_back(m.Add(d * r, d));
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            // k wraps to 0, so the last slice closes back onto the first.
            int k = (j + 1) % slices;
            // The sphere is centred at the origin, so the sum of two opposite corners points
            // outward. Halving is unnecessary because Face only tests the sign of a dot product.
            Vector mid = m.v[ring[i][j]] + m.v[ring[i + 1][k]];
            // The bands touching the poles are cut as triangles. A quad there would start with two
            // coincident pole points, so Face's first edge would be zero and its cross product
            // would vanish.
            if (i == 0) m.Face({ring[0][j], ring[1][j], ring[1][k]}, mid);
            else if (i == stacks - 1) m.Face({ring[i][j], ring[i][k], ring[i + 1][j]}, mid);
            else m.Face({ring[i][j], ring[i][k], ring[i + 1][k], ring[i + 1][j]}, mid);
        }
    return m.Build(rm);
}

// A column whose texture goes once round it; the seam joins u = 1 - 1/slices to u = 0, so
// it needs the wrap flag.
Ref<rm::MeshBuilder> Column(rm::RetainedMode& rm, float r, float h, int slices) {
    // Makes only the side wall, with no caps. Each slice contributes a bottom vertex with texture
    // coordinate v = 1 and a top vertex with v = 0. u = j/slices, so with 40 slices the last
    // column sits at u = 0.975.
    MeshMaker m;
    std::vector<uint32_t> bottom, top;
    for (int j = 0; j < slices; ++j) {
        float ph = 2 * kPi * j / slices;
        Vector d{std::cos(ph), 0, std::sin(ph)};
        float u = static_cast<float>(j) / slices;
        bottom.push_back(m.Add({d.x * r, 0, d.z * r}, d, u, 1));
        top.push_back(m.Add({d.x * r, h, d.z * r}, d, u, 0));
    }
    for (int j = 0; j < slices; ++j) {
        int k = (j + 1) % slices;
        // Dropping y leaves a horizontal vector from the axis through the middle of the quad,
        // which serves as this quad's outward direction.
        Vector mid = (m.v[bottom[j]] + m.v[top[k]]) * 0.5f;
        m.Face({bottom[j], bottom[k], top[k], top[j]}, {mid.x, 0, mid.z});
    }
    auto mesh = m.Build(rm);
    // Called after Build, since the mesh exists only then. The first flag is the wrap the seam
    // needs, per the comment above; the second stays off.
    mesh->SetTextureTopology(true, false);
    return mesh;
}

// Builds six faces, each with its own four vertices, so every face keeps a flat normal. For the
// axis a, u and w are the next two axes in cyclic order. Corners lie at (nrm ± u ± w)·s, so s =
// 0.45 gives a cube 0.9 units on a side. No texture coordinates are passed, so all of them stay 0.
Ref<rm::MeshBuilder> Box(rm::RetainedMode& rm, float s) {
    MeshMaker m;
    const Vector axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float sign : {-1.0f, 1.0f}) {
            Vector nrm = axes[a] * sign, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
            std::vector<uint32_t> ids;
            // The four sign pairs walk once round the square. Face then fixes the winding against
            // nrm.
            for (auto [i, j] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
                ids.push_back(m.Add((nrm + u * static_cast<float>(i) + w * static_cast<float>(j)) * s, nrm));
            m.Face(ids, nrm);
        }
    return m.Build(rm);
}

// Returns size × size pixels row by row. Stripes switch every size/8 columns; the chequer switches
// at each half of the width and height. For size 64: at x = 10, 10·8/64 = 1 gives an "on" stripe,
// and at (40, 10), 1 + 0 = 1 gives an "on" square. Striped images also overwrite their first
// size/8 rows with one fixed value.
std::vector<uint32_t> Pattern(int size, bool stripes) {
    std::vector<uint32_t> px(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            bool on = stripes ? (x * 8 / size) % 2 : ((x * 2 / size) + (y * 2 / size)) % 2;
            uint32_t c = stripes ? (on ? 0xF0C040 : 0x3050A0) : (on ? 0xE8E8E8 : 0x404850);
            if (stripes && y < size / 8) c = 0xFFFFFF;
            px[static_cast<size_t>(y) * size + x] = c;
        }
    return px;
}

bool WriteBmp(const dd::Surface& s, const std::filesystem::path& path) {
    // BMP rows are padded to a multiple of 4 bytes: w = 801 gives 3·801 = 2403, rounded up to
    // 2404.
    const int w = s.Width(), h = s.Height(), row = (3 * w + 3) / 4 * 4;
    // The 54-byte header is a 14-byte file header plus a 40-byte info header. The zero fill leaves
    // compression and the remaining fields at 0.
    std::vector<uint8_t> out(54 + static_cast<size_t>(row) * h, 0);
    // Writes v little-endian, low byte first, as the BMP format requires.
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
    out[0] = 'B'; out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    put32(10, 54); put32(14, 40); put32(18, static_cast<uint32_t>(w)); put32(22, static_cast<uint32_t>(h));
    // One plane and 24 bits per pixel.
    out[26] = 1; out[28] = 24;
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) {
            // BMP stores rows bottom-up, so output row r takes surface line h − 1 − r. The three
            // bytes are then the low, middle and high bytes of GetRgb's value.
            uint32_t c = s.GetRgb(x, h - 1 - r);
            uint8_t* p = &out[54 + static_cast<size_t>(r) * row + 3 * x];
            p[0] = static_cast<uint8_t>(c); p[1] = static_cast<uint8_t>(c >> 8); p[2] = static_cast<uint8_t>(c >> 16);
        }
    // The data is written beside the target as PATH.tmp and then renamed over it, so an existing
    // file at path is replaced only after a complete write. When the write fails, false is
    // returned and the .tmp file is left behind.
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream f(tmp, std::ios::binary);
        if (!f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()))) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.bmp [-w W] [-h H] [-quality gouraud|flat|wire|points|unlit] [-threads N]\n", argv[0]);
        return 2;
    }
    std::string out = argv[1], quality = "gouraud";
    int w = 800, h = 600, threads = 0;
    // Options are read as flag/value pairs after OUT. An unknown flag is skipped together with its
    // value, a trailing flag with no value is ignored, and atoi turns non-numeric text into 0.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "-w")) w = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "-h")) h = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "-quality")) quality = argv[i + 1];
        else if (!std::strcmp(argv[i], "-threads")) threads = std::atoi(argv[i + 1]);
    }
    auto rm = rm::RetainedMode::Create();
    auto root = rm->CreateFrame(nullptr);
    root->SetSceneBackgroundRGB(0.35f, 0.45f, 0.6f);
    auto camera = rm->CreateFrame(root.Get());
    camera->SetPosition(nullptr, {0, 3.2f, -8});
    // The direction is the target minus the camera position, aiming from (0, 3.2, −8) at (0, 0.8,
    // 0) with +y up.
    camera->SetOrientation(nullptr, Vector{0, 0.8f, 0} - Vector{0, 3.2f, -8}, {0, 1, 0});

    auto floorPx = Pattern(64, false), stripePx = Pattern(64, true);
    auto floorFrame = rm->CreateFrame(root.Get());
    auto floor = Floor(*rm, 6, 6);
    floor->SetTexture(rm->CreateTextureFromPixels(64, 64, floorPx));
    floorFrame->AddVisual(floor);

    auto ballFrame = rm->CreateFrame(root.Get());
    // A radius-1 ball centred at y = 1.0 rests on the floor at y = 0. Likewise the box's half-size
    // of 0.45 at y = 0.45 sits on it, and the column starts at y = 0.
    ballFrame->SetPosition(nullptr, {-1.6f, 1.0f, 0.5f});
    auto ball = Ball(*rm, 1.0f, 48, 32);
    ball->SetColorRGB(0.85f, 0.15f, 0.1f);
    auto shiny = rm->CreateMaterial(40);
    shiny->SetSpecular(0.9f, 0.9f, 0.9f);
    ball->SetMaterial(shiny);
    ballFrame->AddVisual(ball);

    auto columnFrame = rm->CreateFrame(root.Get());
    columnFrame->SetPosition(nullptr, {1.5f, 0, 1.0f});
    auto column = Column(*rm, 0.7f, 2.6f, 40);
    column->SetTexture(rm->CreateTextureFromPixels(64, 64, stripePx));
    columnFrame->AddVisual(column);

    auto boxFrame = rm->CreateFrame(root.Get());
    boxFrame->SetPosition(nullptr, {0.2f, 0.45f, -1.6f});
    boxFrame->SetOrientation(nullptr, {0.6f, 0, 1}, {0, 1, 0});
    auto box = Box(*rm, 0.45f);
    box->SetColorRGB(0.3f, 0.8f, 0.35f);
    auto glow = rm->CreateMaterial(5);
    glow->SetEmissive(0.05f, 0.1f, 0.05f);
    box->SetMaterial(glow);
    boxFrame->AddVisual(box);

    root->AddLight(rm->CreateLight(rm::LightType::Ambient, 0.25f, 0.25f, 0.28f));
    auto sun = rm->CreateFrame(root.Get());
    // This frame carries no position; its orientation alone aims the directional light.
    sun->SetOrientation(nullptr, {0.5f, -1, 0.6f}, {0, 1, 0});
    sun->AddLight(rm->CreateLight(rm::LightType::Directional, 0.65f, 0.62f, 0.55f));
    auto lamp = rm->CreateFrame(root.Get());
    lamp->SetPosition(nullptr, {-3, 2.5f, -2.5f});
    auto bulb = rm->CreateLight(rm::LightType::Point, 0.9f, 0.7f, 0.4f);
    bulb->SetAttenuation(1, 0.15f, 0.02f);
    lamp->AddLight(bulb);

    auto surface = dd::Surface::Create(w, h, dd::kFormatXrgb32);
    // This null test is the only check made on w and h.
    if (!surface) { std::fprintf(stderr, "bad size\n"); return 2; }
    auto device = rm->CreateDeviceFromSurface(surface);
    // With no -threads, or a non-positive value, the device keeps its own thread count.
    if (threads > 0) device->SetThreadCount(threads);
    uint32_t q = rm::kRenderGouraud;
    // Any unrecognized quality name falls through to Gouraud.
    if (quality == "flat") q = rm::kRenderFlat;
    else if (quality == "wire") q = rm::kRenderWireframe;
    else if (quality == "points") q = rm::kRenderPoints;
    else if (quality == "unlit") q = rm::kRenderUnlitFlat;
    device->SetQuality(q);
    device->SetTextureQuality(rm::TextureQuality::MipLinear);
    auto viewport = rm->CreateViewport(device, camera, 0, 0, w, h);
    viewport->SetFront(1);
    viewport->SetBack(100);
    viewport->SetField(0.5f);
    // The order is Clear, then Render of the root frame, then device Update; only after that does
    // WriteBmp read the surface.
    viewport->Clear();
    if (!viewport->Render(*root)) { std::fprintf(stderr, "render failed\n"); return 1; }
    device->Update();
    if (!WriteBmp(*surface, out)) { std::fprintf(stderr, "cannot write %s\n", out.c_str()); return 1; }
    std::printf("wrote %s (%dx%d, quality %u)\n", out.c_str(), w, h, q);
    return 0;
}
