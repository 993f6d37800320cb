#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/rm/raster/lighting.h"
#include "platform/rm/raster/raster.h"
#include "platform/rm/raster/span.h"
#include "support/blend.h"

namespace corvina::rm::raster {
namespace {

using corvina::testing::Blended;

// A colour and depth buffer of its own.
struct Buffers {
    int w, h;
    std::vector<uint32_t> color;
    std::vector<float> depth;
    Buffers(int width, int height) : w(width), h(height), color(size_t(width) * height), depth(size_t(width) * height) {}
    Target target() { return {color.data(), w, depth.data(), w, w, h}; }
    uint32_t at(int x, int y) const { return color[size_t(y) * w + x]; }
};

// A vertex already on the screen: homogeneous with w = 1.
ClipVertex At(float x, float y, float z = 0.5f, float r = 1, float g = 1, float b = 1) {
    ClipVertex v;
    v.x = x; v.y = y; v.z = z; v.w = 1; v.r = r; v.g = g; v.b = b;
    return v;
}

void Render(Rasterizer& r, Buffers& buf, std::span<const ClipVertex> v, std::span<const uint32_t> idx,
            const Batch& batch, uint32_t background = 0) {
    r.Begin(buf.target());
    r.Clear(0, 0, buf.w, buf.h, true, background, true);
    r.DrawTriangles(v, idx, batch);
    r.Flush();
}

// A mesh tiling a rectangle, each triangle drawn alone; returns how often each pixel was
// drawn. Interior corners are jittered, some of them exactly on pixel centres and on pixel
// edges, where the fill rule has to decide.
std::vector<int> CoverageOfTiling(int w, int h, float left, float top, float right, float bottom, unsigned seed) {
    constexpr int kCols = 6, kRows = 5;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-2.5f, 2.5f);
    std::vector<ClipVertex> grid;
    for (int j = 0; j <= kRows; ++j)
        for (int i = 0; i <= kCols; ++i) {
            float x = left + (right - left) * i / kCols, y = top + (bottom - top) * j / kRows;
            if (i > 0 && i < kCols && j > 0 && j < kRows) {
                switch ((i + j) % 3) {
                    case 0: x = std::round(x) + 0.5f; y = std::round(y) + 0.5f; break;  // a pixel centre
                    case 1: x = std::round(x); y += jitter(rng); break;
                    default: x += jitter(rng); y += jitter(rng); break;
                }
            }
            grid.push_back(At(x, y));
        }
    std::vector<uint32_t> tris;
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kCols; ++i) {
            uint32_t a = j * (kCols + 1) + i, b = a + 1, c = a + kCols + 1, d = c + 1;
            // Clockwise on the screen (y down); the diagonal alternates.
            if ((i + j) % 2) { tris.insert(tris.end(), {a, b, d, a, d, c}); }
            else { tris.insert(tris.end(), {a, b, c, b, d, c}); }
        }
    std::vector<int> count(size_t(w) * h, 0);
    Rasterizer r(1);
    Buffers buf(w, h);
    Batch batch;
    batch.shade = Shade::Flat;
    for (size_t t = 0; t < tris.size() / 3; ++t) {
        Render(r, buf, grid, std::span(tris).subspan(3 * t, 3), batch);
        for (size_t p = 0; p < count.size(); ++p) count[p] += buf.color[p] != 0;
    }
    return count;
}

TEST(Rasterizer, AMeshTilingARectangleCoversEveryPixelOnce) {
    struct Case { int w, h; float left, top, right, bottom; };
    const Case cases[] = {
        {48, 40, 2.3f, 1.5f, 45.5f, 37.0f},
        {3300, 30, 3190.25f, 2.0f, 3290.5f, 28.75f},  // far from the origin: wide sums in the edge walk
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        const std::vector<int> count = CoverageOfTiling(c.w, c.h, c.left, c.top, c.right, c.bottom, 7);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const float cx = x + 0.5f, cy = y + 0.5f;
                const int expected = (cx >= c.left && cx < c.right && cy >= c.top && cy < c.bottom) ? 1 : 0;
                ASSERT_EQ(count[size_t(y) * c.w + x], expected) << "pixel " << x << "," << y;
            }
    }
}

TEST(Rasterizer, BackFacesAreCulledFrontFacesWindClockwise) {
    Buffers buf(8, 8);
    Rasterizer r(1);
    const ClipVertex v[] = {At(0, 0), At(8, 0), At(0, 8)};
    const uint32_t clockwise[] = {0, 1, 2}, counter[] = {0, 2, 1};
    Batch batch;
    Render(r, buf, v, clockwise, batch);
    EXPECT_EQ(buf.at(1, 1), 0xFFFFFFu);
    Render(r, buf, v, counter, batch);
    EXPECT_EQ(buf.at(1, 1), 0u);
    batch.cullBack = false;
    Render(r, buf, v, counter, batch);
    EXPECT_EQ(buf.at(1, 1), 0xFFFFFFu);
}

TEST(Rasterizer, TheNearerSurfaceWinsWhateverTheOrder) {
    Buffers buf(8, 8);
    Rasterizer r(1);
    const ClipVertex v[] = {At(0, 0, 0.3f, 1, 0, 0), At(8, 0, 0.3f, 1, 0, 0), At(0, 8, 0.3f, 1, 0, 0),
                            At(0, 0, 0.6f, 0, 0, 1), At(8, 0, 0.6f, 0, 0, 1), At(0, 8, 0.6f, 0, 0, 1)};
    const uint32_t nearFirst[] = {0, 1, 2, 3, 4, 5}, farFirst[] = {3, 4, 5, 0, 1, 2};
    for (auto* order : {nearFirst, farFirst}) {
        Render(r, buf, v, std::span(order, 6), Batch{});
        EXPECT_EQ(buf.at(2, 2), 0xFF0000u);
    }
}

TEST(Rasterizer, ClipsAtTheFrontAndBackPlanes) {
    Buffers buf(16, 16);
    Rasterizer r(1);
    // Homogeneous vertices: one corner in front of the front plane (z < 0).
    ClipVertex a = At(0, 0), b = At(16, 0), c = At(0, 16);
    c.z = -1.0f;  // z goes from 0.5 at the top to -1 at the bottom-left: rows below the
                  // crossing are cut away
    const ClipVertex v[] = {a, b, c};
    const uint32_t idx[] = {0, 1, 2};
    Render(r, buf, v, idx, Batch{});
    EXPECT_EQ(buf.at(1, 1), 0xFFFFFFu);
    EXPECT_EQ(buf.at(1, 14), 0u);
    // Wholly beyond the back plane (z > w): nothing.
    const ClipVertex far[] = {At(0, 0, 1.5f), At(16, 0, 1.5f), At(0, 16, 1.5f)};
    Render(r, buf, far, idx, Batch{});
    EXPECT_EQ(buf.at(1, 1), 0u);
    // Corners far outside the screen are clipped to a guard band, not wrapped round.
    const ClipVertex huge[] = {At(-1e8f, -1e8f), At(1e8f, -1e8f), At(-1e8f, 3e8f)};
    Render(r, buf, huge, idx, Batch{});
    EXPECT_EQ(buf.at(15, 0), 0xFFFFFFu);
    EXPECT_EQ(buf.at(0, 15), 0xFFFFFFu);
}

TEST(Rasterizer, VerticesThatAreNotNumbersSpoilOnlyTheirTriangles) {
    Buffers buf(16, 16);
    Rasterizer r(1);
    const float nan = std::nanf(""), inf = INFINITY;
    ClipVertex bad = At(nan, 4);
    ClipVertex worse = At(8, 8);
    worse.w = inf;
    const ClipVertex v[] = {At(0, 0), At(16, 0), At(0, 16), bad, worse, At(16, 16)};
    const uint32_t idx[] = {0, 1, 3, 1, 4, 2, 1, 5, 2, 0, 1, 2};
    for (Fill fill : {Fill::Solid, Fill::Wireframe, Fill::Points}) {
        Batch batch;
        batch.fill = fill;
        Render(r, buf, v, idx, batch);
        EXPECT_EQ(buf.at(fill == Fill::Solid ? 2 : 0, 0), 0xFFFFFFu);  // the good triangle still draws
    }
}

TEST(Texture, RepeatsAndFiltersAcrossTheSeam) {
    const uint32_t texels[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};  // 4 x 1
    TextureImage img{texels, 4, 1};
    EXPECT_EQ(SampleTexture(img, 0.375f, 0.5f, TextureFilter::Bilinear), 0x0000FFu);  // a texel centre
    EXPECT_EQ(SampleTexture(img, 1.375f, 7.5f, TextureFilter::Bilinear), 0x0000FFu);  // repeated
    EXPECT_EQ(SampleTexture(img, -0.625f, 0.5f, TextureFilter::Bilinear), 0x0000FFu);
    // At u = 0 the first and the last column blend half and half.
    EXPECT_EQ(SampleTexture(img, 0.0f, 0.5f, TextureFilter::Bilinear), 0x800000u);
    EXPECT_EQ(SampleTexture(img, 0.99f, 0.5f, TextureFilter::Nearest), 0xFF0000u);
}

TEST(Texture, WrapFlagTakesTheShortWayRoundTheSeam) {
    // 8 texels: the middle of u 0.9 -> 0.1 is 0.0 the short way, 0.5 across the plane.
    uint32_t texels[8];
    for (int i = 0; i < 8; ++i) texels[i] = static_cast<uint32_t>(i * 32);
    TextureImage img{texels, 8, 1};
    ClipVertex v[] = {At(0, 0), At(16, 0), At(0, 16), At(16, 16)};
    v[0].u = 0.9f; v[2].u = 0.9f; v[1].u = 0.1f; v[3].u = 0.1f;
    const uint32_t idx[] = {0, 1, 2, 1, 3, 2};
    Batch batch;
    batch.texture = &img;
    batch.filter = TextureFilter::Nearest;
    Buffers buf(16, 16);
    Rasterizer r(1);
    Render(r, buf, v, idx, batch);
    EXPECT_EQ(buf.at(7, 8), 4u * 32);  // centre 7.5: u = 0.525
    batch.wrapU = true;
    Render(r, buf, v, idx, batch);
    uint32_t mid = buf.at(7, 8);  // u = 0.994 or, across the seam, just past 0
    EXPECT_TRUE(mid == 0 || mid == 7 * 32) << mid;
}

TEST(Texture, CoordinatesArePerspectiveCorrect) {
    // A strip whose right end is three times as far as its left: at the middle column of the
    // screen, u is 1/4, not 1/2 (u/w and 1/w are what is linear on the screen).
    uint32_t texels[256];
    for (int i = 0; i < 256; ++i) texels[i] = static_cast<uint32_t>(i);
    TextureImage img{texels, 256, 1};
    auto vert = [](float sx, float sy, float w, float u) {
        ClipVertex v = At(sx * w, sy * w, 0.5f * w);
        v.w = w;
        v.u = u;
        return v;
    };
    const ClipVertex v[] = {vert(0, 0, 1, 0), vert(64, 0, 3, 1), vert(0, 8, 1, 0), vert(64, 8, 3, 1)};
    const uint32_t idx[] = {0, 1, 2, 1, 3, 2};
    Batch batch;
    batch.texture = &img;
    batch.filter = TextureFilter::Nearest;
    Buffers buf(64, 8);
    Rasterizer r(1);
    Render(r, buf, v, idx, batch);
    // Column 32 (centre 32.5): t = 32.5/64; u = (t/3) / ((1 - t) + t/3).
    double t = 32.5 / 64, u = (t / 3) / ((1 - t) + t / 3);
    EXPECT_NEAR(static_cast<double>(buf.at(32, 4)), u * 256, 1.5);
}

// Many overlapping triangles of every kind, enough to split the set-up between threads.
void DrawScene(Rasterizer& r, Buffers& buf, Fill fill, const TextureImage* tex) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> pos(-20, 220), depth(0.05f, 0.95f), col(0, 1);
    std::vector<ClipVertex> v;
    std::vector<uint32_t> idx;
    for (int i = 0; i < 3000; ++i) {
        float w = 1 + col(rng) * 3;
        ClipVertex c = At(pos(rng) * w, pos(rng) * w, depth(rng) * w, col(rng), col(rng), col(rng));
        c.w = w;
        c.u = col(rng) * 4;
        c.v = col(rng) * 4;
        v.push_back(c);
    }
    for (int t = 0; t < 4000; ++t)
        for (int k = 0; k < 3; ++k) idx.push_back(static_cast<uint32_t>(rng() % v.size()));
    r.Begin(buf.target());
    r.Clear(0, 0, buf.w, buf.h, true, 0x606060, true);
    Batch batch;
    batch.fill = fill;
    batch.texture = tex;
    batch.cullBack = false;
    r.DrawTriangles(v, idx, batch);
    batch.shade = Shade::Flat;
    batch.scissor[0] = 10; batch.scissor[1] = 20; batch.scissor[2] = 150; batch.scissor[3] = 170;
    r.DrawTriangles(v, std::span(idx).subspan(0, 1500), batch);
    batch.alpha = 90;  // translucent over all of it, in the order drawn
    batch.shade = Shade::Gouraud;
    batch.scissor[0] = batch.scissor[2] = 0;
    r.DrawTriangles(v, std::span(idx).subspan(3000, 3000), batch);
    r.Flush();
}

TEST(Rasterizer, OutputDoesNotDependOnTheNumberOfThreads) {
    uint32_t texels[16 * 16];
    for (int i = 0; i < 256; ++i) texels[i] = static_cast<uint32_t>(i * 0x010203);
    TextureImage img{texels, 16, 16};
    for (Fill fill : {Fill::Solid, Fill::Wireframe, Fill::Points}) {
        for (const TextureImage* tex : std::initializer_list<const TextureImage*>{nullptr, &img}) {
            Rasterizer one(1), two(2), three(3);
            Buffers a(200, 200), b(200, 200), c(200, 200);
            DrawScene(one, a, fill, tex);
            DrawScene(two, b, fill, tex);
            DrawScene(three, c, fill, tex);
            EXPECT_EQ(a.color, b.color);
            EXPECT_EQ(a.color, c.color);
            EXPECT_EQ(a.depth, b.depth);
            size_t drawn = 0;
            for (uint32_t p : a.color) drawn += p != 0x606060;
            EXPECT_GT(drawn, 1000u);
        }
    }
}

// Translucent primitives are blended over what is there where they pass the depth test,
// and leave the depth as it was: a far translucent square drawn first still shows through
// a near one drawn after it, and hides behind an opaque one.
// Tags: written with the colour where an opaque solid triangle passes the depth test (the
// batch's tag ORed with the triangle's own), never by translucent ones, whatever the shading
// and the number of threads.
TEST(Rasterizer, OpaqueTrianglesTagThePixelsTheyWin) {
    const uint32_t white = 0xFFFFFF;
    const TextureImage plain{&white, 1, 1};
    struct Case {
        const char* what;
        Shade shade;
        const TextureImage* texture;
    };
    const Case cases[] = {{"flat", Shade::Flat, nullptr}, {"Gouraud", Shade::Gouraud, nullptr},
                          {"textured", Shade::Gouraud, &plain}};
    auto square = [](float left, float right, float z) {
        return std::vector<ClipVertex>{At(left, 0, z), At(right, 0, z), At(right, 32, z), At(left, 32, z)};
    };
    const uint32_t idx[] = {0, 1, 2, 0, 2, 3};
    const auto back = square(0, 32, 0.7f), front = square(8, 24, 0.3f), glass = square(0, 32, 0.1f);
    const uint32_t own[] = {0x5, 0x6};
    for (const Case& c : cases)
        for (int threads : {1, 3}) {
            SCOPED_TRACE(::testing::Message() << c.what << ", threads " << threads);
            Buffers buf(32, 32);
            std::vector<uint32_t> tags(32 * 32, 0);
            Target target = buf.target();
            target.tags = tags.data();
            target.tagStride = 32;
            Rasterizer r(threads);
            r.Begin(target);
            r.Clear(0, 0, 32, 32, true, 0, true);
            Batch batch;
            batch.shade = c.shade;
            batch.texture = c.texture;
            batch.tag = 0x100;
            r.DrawTriangles(front, idx, batch);  // drawn first, nearer: keeps its pixels
            batch.tag = 0x200;
            batch.triangleTags = own;
            r.DrawTriangles(back, idx, batch);
            batch.tag = 0x300;
            batch.triangleTags = {};
            batch.alpha = 100;
            r.DrawTriangles(glass, idx, batch);
            r.Flush();
            EXPECT_EQ(tags[16 * 32 + 16], 0x100u);
            // The back square's two triangles: the upper right one first, then the lower left.
            EXPECT_EQ(tags[2 * 32 + 29], 0x205u);
            EXPECT_EQ(tags[29 * 32 + 2], 0x206u);
            for (uint32_t t : tags) EXPECT_NE(t & 0x300, 0x300u) << "a translucent face tagged";
        }
}

TEST(Rasterizer, TranslucentPrimitivesBlendAndKeepTheDepth) {
    const uint32_t white = 0xFFFFFF;
    const TextureImage plain{&white, 1, 1};
    struct Case {
        const char* what;
        Shade shade;
        const TextureImage* texture;
    };
    const Case cases[] = {{"flat", Shade::Flat, nullptr}, {"Gouraud", Shade::Gouraud, nullptr},
                          {"textured", Shade::Gouraud, &plain}};
    auto square = [](float left, float right, float z, float r, float g, float b) {
        return std::vector<ClipVertex>{At(left, 0, z, r, g, b), At(right, 0, z, r, g, b), At(right, 32, z, r, g, b),
                                       At(left, 32, z, r, g, b)};
    };
    const uint32_t idx[] = {0, 1, 2, 0, 2, 3};
    const auto grey = square(0, 16, 0.5f, 0.5f, 0.5f, 0.5f);      // opaque, the left half
    const auto far = square(0, 32, 0.7f, 0, 1, 1);                // cyan, alpha 200
    const auto near = square(0, 32, 0.3f, 1, 128 / 255.0f, 0);    // orange, alpha 64
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int threads : {1, 3}) {
            Buffers buf(32, 32);
            Rasterizer r(threads);
            r.Begin(buf.target());
            r.Clear(0, 0, 32, 32, true, 0x204060, true);
            Batch batch;
            batch.shade = c.shade;
            batch.texture = c.texture;
            batch.filter = TextureFilter::Nearest;
            r.DrawTriangles(grey, idx, batch);
            batch.alpha = 200;
            r.DrawTriangles(far, idx, batch);
            batch.alpha = 64;
            r.DrawTriangles(near, idx, batch);
            r.Flush();
            EXPECT_EQ(buf.at(8, 16), Blended(0xFF8000, 0x808080, 64));
            EXPECT_EQ(buf.at(24, 16), Blended(0xFF8000, Blended(0x00FFFF, 0x204060, 200), 64));
            EXPECT_EQ(buf.depth[16 * 32 + 8], 0.5f);
            EXPECT_EQ(buf.depth[16 * 32 + 24], 1.0f);
        }
    }
    // Points blend the same way.
    Buffers buf(32, 32);
    Rasterizer r(1);
    const ClipVertex dot[] = {At(8.5f, 16.5f, 0.3f, 1, 1, 1), At(20.5f, 16.5f, 0.3f), At(8.5f, 26.5f, 0.3f)};
    const uint32_t tri[] = {0, 1, 2};
    Batch points;
    points.fill = Fill::Points;
    points.alpha = 100;
    Render(r, buf, dot, tri, points, 0x204060);
    EXPECT_EQ(buf.at(8, 16), Blended(0xFFFFFF, 0x204060, 100));
    EXPECT_EQ(buf.depth[16 * 32 + 8], 1.0f);
}

TEST(Lighting, MatchesHandComputedValues) {
    LightSet lights;
    lights.ambient = {0.2f, 0.2f, 0.2f};
    lights.directionals.push_back({{0, 0, -1}, {0.5f, 0.5f, 0.5f}});  // shines along +z
    lights.points.push_back({{0, 0, -2}, {0.4f, 0.4f, 0.4f}, 1, 0.5f, 0});  // att 1/(1 + 0.5·2) = 0.5
    lights.eye = {0, 0, -10};
    SurfaceParams s;
    s.color = {1.0f, 0.5f, 0.0f};
    s.emissive = {0, 0, 0.1f};
    Vector p{0, 0, 0}, n{0, 0, -1};
    // diffuse factor 0.2 + 0.5 + 0.5·0.4 = 0.9
    Color c = LightPoint(lights, s, p, n);
    EXPECT_NEAR(c.r, 0.9f, 1e-5);
    EXPECT_NEAR(c.g, 0.45f, 1e-5);
    EXPECT_NEAR(c.b, 0.1f, 1e-5);
    // A highlight: N·H = 1 for both lights, power irrelevant; 0.5 + 0.5·0.4 = 0.7 of S.
    s.specular = {0.5f, 0.5f, 0.5f};
    s.power = 20;
    c = LightPoint(lights, s, p, n);
    EXPECT_NEAR(c.g, 0.45f + 0.35f, 1e-5);
    EXPECT_NEAR(c.r, 1.0f, 1e-6);  // clamped
    // Turned away: ambient and emissive only, no highlight.
    c = LightPoint(lights, s, p, {0, 0, 1});
    EXPECT_NEAR(c.r, 0.2f, 1e-5);
    EXPECT_NEAR(c.b, 0.1f, 1e-5);
    // Attenuation never brightens: with constant 0.25 the factor stays 1.
    lights.directionals.clear();
    lights.ambient = {};
    lights.points[0] = {{0, 0, -2}, {0.4f, 0.4f, 0.4f}, 0.25f, 0, 0};
    s.specular = {};
    c = LightPoint(lights, s, p, n);
    EXPECT_NEAR(c.r, 0.4f, 1e-5);
}

}  // namespace
}  // namespace corvina::rm::raster
