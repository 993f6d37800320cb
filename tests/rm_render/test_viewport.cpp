/*
 * Tests the software viewport and device: perspective and parallel projection, depth mapping,
 * refusal of bad planes, fields, rectangles and surfaces, lighting, quality modes, depth ordering,
 * clearing, textures, translucency and presenting. Most tests build a Scene, add squares under its
 * root frame, then call Draw, which clears the viewport, renders the root, updates the device and
 * returns the centre pixel's RGB. Lighting and colour tests shrink the field so one small square
 * fills the middle and read that single pixel, so expected values can be worked out by hand.
 * RenderBusyScene returns raw surface bytes so pictures drawn with different thread counts compare
 * exactly.
 */
#include <limits>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/dd/draw.h"
#include "platform/rm/device.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/viewport.h"
#include "support/blend.h"

namespace corvina::rm {
namespace {

using corvina::testing::Blended;

// Members are built in declaration order: rm first, because root and camera are created from it,
// and camera as a child of root.
struct Scene {
    Ref<RetainedMode> rm = RetainedMode::Create();
    Ref<Frame> root = rm->CreateFrame(nullptr);
    Ref<Frame> camera = rm->CreateFrame(root.Get());
    Ref<dd::Surface> surface;
    Ref<Device> device;
    Ref<Viewport> viewport;

    // The surface, device and viewport need the size, so they are made in the body; the viewport
    // covers the whole surface.
    explicit Scene(int w = 64, int h = 48, const dd::PixelFormat& format = dd::kFormatXrgb32) {
        surface = dd::Surface::Create(w, h, format);
        device = rm->CreateDeviceFromSurface(surface);
        viewport = rm->CreateViewport(device, camera, 0, 0, w, h);
    }
    // A square facing the camera at distance z, half-size s, clockwise as the camera sees it.
    Ref<MeshBuilder> AddSquare(float z, float s, Color c, Frame* parent = nullptr) {
        Ref<MeshBuilder> mesh = rm->CreateMeshBuilder();
        // Corners go top-left, top-right, bottom-right, bottom-left, with y up.
        const Vector v[] = {{-s, s, z}, {s, s, z}, {s, -s, z}, {-s, -s, z}};
        const Vector n[] = {{0, 0, -1}};
        // One face of 4 vertices, each vertex index followed by normal index 0; the closing 0 ends
        // the list.
        const uint32_t faces[] = {4, 0, 0, 1, 0, 2, 0, 3, 0, 0};
        EXPECT_TRUE(mesh->AddFaces(v, n, faces).has_value());
        mesh->SetColorRGB(c.r, c.g, c.b);
        // Vertex 0 gets (0, 0), 1 gets (1, 0), 2 gets (1, 1) and 3 gets (0, 1), so a texture's
        // first texel lands top-left.
        for (uint32_t i = 0; i < 4; ++i) mesh->SetTextureCoordinates(i, i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f);
        (parent ? parent : root.Get())->AddVisual(mesh);
        return mesh;
    }
    // Clearing first keeps earlier frames out of the result; the returned pixel is (32, 24) at the
    // default size.
    uint32_t Draw() {
        viewport->Clear();
        EXPECT_TRUE(viewport->Render(*root));
        device->Update();
        return surface->GetRgb(surface->Width() / 2, surface->Height() / 2);
    }
};

// A camera-space point and the pixel, after dividing by w, it must land on for a viewport of this
// size, field and front plane.
struct ProjectionCase {
    int width, height;
    float field, front;
    Vector point;
    float px, py;
};

TEST(Viewport, ProjectsWithTheFieldOnTheLargerSideAtTheFrontPlane) {
    // The scale is half the larger side times front over field: at 640 x 480, field 4 and front 10
    // it is 320 * 10 / 4 = 800 pixels per unit of x / z, so (4, 3, 20) lands at 320 + 0.2 * 800 =
    // 480 and 240 - 0.15 * 800 = 120.
    const ProjectionCase cases[] = {
        {640, 480, 0.5f, 1, {0.5f, 0, 1}, 640, 240},   // the right edge
        {640, 480, 0.5f, 2, {0.5f, 0, 2}, 640, 240},   // field measured at the front plane
        {480, 640, 0.5f, 1, {0, 0.5f, 1}, 240, 0},     // tall: the height carries the field, y down
        {640, 480, 4.0f, 10, {4, 0, 10}, 640, 240},     // the 50 mm lens
        {640, 480, 4.0f, 10, {4, 3, 20}, 480, 120},
    };
    for (const auto& c : cases) {
        Scene s(c.width, c.height);
        s.viewport->SetField(c.field);
        s.viewport->SetFront(c.front);
        Vector4 out;
        // ASSERT stops the case when Transform fails, since out would then hold nothing worth
        // checking.
        ASSERT_TRUE(s.viewport->Transform(&out, c.point));
        EXPECT_NEAR(out.x / out.w, c.px, 1e-3);
        EXPECT_NEAR(out.y / out.w, c.py, 1e-3);
        EXPECT_NEAR(out.w, c.point.z, 1e-5);  // w: the distance along the camera's axis
    }
}

TEST(Viewport, DepthRunsFromZeroAtTheFrontToOneAtTheBack) {
    Scene s;
    s.viewport->SetFront(2);
    s.viewport->SetBack(50);
    Vector4 out;
    s.viewport->Transform(&out, {0, 0, 2});
    EXPECT_NEAR(out.z / out.w, 0, 1e-6);
    s.viewport->Transform(&out, {0, 0, 50});
    EXPECT_NEAR(out.z / out.w, 1, 1e-6);
    // Refused values leave the earlier settings in place, as the front check shows.
    EXPECT_FALSE(s.viewport->SetFront(0));
    EXPECT_FALSE(s.viewport->SetField(-1));
    EXPECT_FALSE(s.viewport->SetBack(-5));
    EXPECT_EQ(s.viewport->GetFront(), 2);
}

TEST(Viewport, RefusesPlanesAndFieldsThatAreNotFiniteAndSurvivesPlanesAtOneDistance) {
    Scene s;
    // Infinity and NaN are refused by all three setters, so the field keeps its default of 0.5.
    for (float bad : {INFINITY, NAN}) {
        EXPECT_FALSE(s.viewport->SetFront(bad));
        EXPECT_FALSE(s.viewport->SetBack(bad));
        EXPECT_FALSE(s.viewport->SetField(bad));
    }
    EXPECT_EQ(s.viewport->GetField(), 0.5f);
    // Front and back at one distance leave no depth range: Transform still gives finite numbers,
    // but Render refuses to draw.
    s.viewport->SetFront(5);
    s.viewport->SetBack(5);
    Vector4 out;
    ASSERT_TRUE(s.viewport->Transform(&out, {1, 1, 10}));
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z) && std::isfinite(out.w));
    s.AddSquare(10, 1, {1, 0, 0});
    s.viewport->Clear();
    EXPECT_FALSE(s.viewport->Render(*s.root)) << "no depth range to draw in";
}

TEST(Viewport, TransformAndInverseTransformRoundTripThroughAMovedCamera) {
    auto rm = RetainedMode::Create();
    auto root = rm->CreateFrame(nullptr);
    auto camera = rm->CreateFrame(root.Get());
    // A moved and turned camera plus an offset rectangle check that InverseTransform undoes both.
    ASSERT_TRUE(camera->SetPosition(nullptr, {1, 2, -3}));
    ASSERT_TRUE(camera->SetOrientation(nullptr, {0.3f, 0.1f, 1}, {0, 1, 0}));
    auto surface = dd::Surface::Create(320, 200, dd::kFormatXrgb32);
    auto device = rm->CreateDeviceFromSurface(surface);
    auto viewport = rm->CreateViewport(device, camera, 20, 10, 200, 150);  // offset rectangle
    viewport->SetFront(1.5f);
    viewport->SetField(0.7f);
    for (Vector p : {Vector{0, 0, 5}, Vector{-2, 3, 8}, Vector{4, -1, 20}}) {
        Vector4 screen;
        ASSERT_TRUE(viewport->Transform(&screen, p));
        Vector back;
        ASSERT_TRUE(viewport->InverseTransform(&back, screen));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
        EXPECT_NEAR(back.z, p.z, 1e-3);
    }
    // The camera's axis lands on the rectangle's centre, offset included.
    Vector4 centre;
    // camera->Transform turns (0, 0, 10) in the camera's frame into a world point on the camera's
    // axis; the rectangle at 20, 10 sized 200 x 150 has its centre at 120, 85.
    viewport->Transform(&centre, camera->Transform({0, 0, 10}));
    EXPECT_NEAR(centre.x / centre.w, 120, 1e-2);
    EXPECT_NEAR(centre.y / centre.w, 85, 1e-2);
}

// The parallel projection: every distance shows the same half extent along the larger
// side, depth grows linearly from the front plane to the back one, and points go there and
// back through a moved camera.
TEST(Viewport, ParallelProjectionKeepsSizesAtEveryDistance) {
    auto rm = RetainedMode::Create();
    auto root = rm->CreateFrame(nullptr);
    auto camera = rm->CreateFrame(root.Get());
    auto surface = dd::Surface::Create(200, 100, dd::kFormatXrgb32);
    auto device = rm->CreateDeviceFromSurface(surface);
    auto viewport = rm->CreateViewport(device, camera, 0, 0, 200, 100);
    // Front 2 and back 42 give a 40-unit depth span for the linear depth checks below.
    viewport->SetFront(2);
    viewport->SetBack(42);
    EXPECT_FALSE(viewport->SetOrthographic(-1));
    EXPECT_FALSE(viewport->SetOrthographic(std::numeric_limits<float>::infinity()));
    // Half extent 5 over the larger side's 100 half-pixels is 20 pixels per unit, so (5, 2.5)
    // lands at 100 + 5 * 20 = 200 and 50 - 2.5 * 20 = 0 at any depth.
    ASSERT_TRUE(viewport->SetOrthographic(5));  // 10 units across the 200 pixels
    for (float z : {2.0f, 12.0f, 42.0f}) {
        SCOPED_TRACE(z);
        Vector4 edge;
        ASSERT_TRUE(viewport->Transform(&edge, {5, 2.5f, z}));
        EXPECT_NEAR(edge.x / edge.w, 200, 1e-3);
        EXPECT_NEAR(edge.y / edge.w, 0, 1e-3);  // 2.5 up: the top edge
        // For example z = 12 gives (12 - 2) / 40 = 0.25, and DistanceAtDepth turns 0.25 back into
        // 12.
        EXPECT_NEAR(edge.z / edge.w, (z - 2) / 40, 1e-5);
        EXPECT_NEAR(viewport->DistanceAtDepth(edge.z / edge.w), z, 1e-3);
    }
    ASSERT_TRUE(camera->SetPosition(nullptr, {1, 2, -3}));
    ASSERT_TRUE(camera->SetOrientation(nullptr, {0.3f, 0.1f, 1}, {0, 1, 0}));
    for (Vector p : {Vector{0, 0, 5}, Vector{-2, 3, 8}, Vector{4, -1, 20}}) {
        Vector4 screen;
        ASSERT_TRUE(viewport->Transform(&screen, p));
        Vector back;
        ASSERT_TRUE(viewport->InverseTransform(&back, screen));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
        EXPECT_NEAR(back.z, p.z, 1e-3);
    }
    // Zero returns to perspective, where the nearer of two points at the same x lies farther from
    // the centre.
    ASSERT_TRUE(viewport->SetOrthographic(0));  // back to perspective
    Vector4 near, far;
    viewport->Transform(&near, camera->Transform({1, 0, 4}));
    viewport->Transform(&far, camera->Transform({1, 0, 8}));
    EXPECT_GT(near.x / near.w, far.x / far.w);
}

TEST(Viewport, CreationRefusesBadRectanglesAndDevicesBadSurfaces) {
    auto rm = RetainedMode::Create();
    auto camera = rm->CreateFrame(nullptr);
    // A 100 x 80 RGB565 device; a viewport rectangle must lie inside it and have a positive size.
    auto device = rm->CreateDeviceFromSurface(dd::Surface::Create(100, 80, dd::kFormatRgb565));
    ASSERT_TRUE(device);
    EXPECT_FALSE(rm->CreateViewport(device, camera, 0, 0, 101, 80));
    // 50 + 51 runs one pixel past the right edge, while 50 + 50 below just fits.
    EXPECT_FALSE(rm->CreateViewport(device, camera, 50, 0, 51, 80));
    EXPECT_FALSE(rm->CreateViewport(device, camera, 0, 0, 0, 80));
    EXPECT_FALSE(rm->CreateViewport(device, nullptr, 0, 0, 10, 10));
    EXPECT_TRUE(rm->CreateViewport(device, camera, 50, 0, 50, 80));
    // An 8-bit palette surface, a null surface and a driver GUID other than the software RGB one
    // are all refused.
    EXPECT_FALSE(rm->CreateDeviceFromSurface(dd::Surface::Create(8, 8, dd::kFormatPal8)));
    EXPECT_FALSE(rm->CreateDeviceFromSurface(nullptr));
    DriverGuid other{{1, 2, 3}};
    EXPECT_FALSE(rm->CreateDeviceFromSurface(dd::Surface::Create(8, 8, dd::kFormatXrgb32), &other));
    EXPECT_FALSE(rm->CreateDeviceForWindow(8, 8, &other));
    // A window device makes its own colour surface of the asked size, in XRGB32.
    auto window = rm->CreateDeviceForWindow(30, 20, &SoftwareRgbDriverGuid());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetWidth(), 30);
    EXPECT_EQ(window->GetColorSurface()->Format(), dd::kFormatXrgb32);
}

// Lit colour of the square's centre against hand-computed values (0..1 per channel).
struct LightCase {
    const char* name;
    bool point, specular, emissive;
    Color expected;
};

TEST(Viewport, LightsThePixelAsComputedByHand) {
    // Colour C = (1, 0.5, 0.25); ambient 0.2; a directional light 0.5 shining along +z onto
    // the square (N·L = 1); a point light 0.4 two units in front of it with attenuation
    // 1/(1 + 0.5 d) = 1/2; specular S = 0.5 with the eye straight ahead (N·H = 1);
    // emissive blue 0.1.
    const LightCase cases[] = {
        {"ambient+directional", false, false, false, {0.7f, 0.35f, 0.175f}},
        {"+point", true, false, false, {0.9f, 0.45f, 0.225f}},
        {"+point+specular", true, true, false, {1.0f, 0.45f + 0.35f, 0.225f + 0.35f}},
        {"+emissive", true, false, true, {0.9f, 0.45f, 0.325f}},
    };
    // Each case rebuilds the scene; for +point+specular, (0.2 + 0.5 + 0.2) * C gives (0.9, 0.45,
    // 0.225), plus 0.5 * (0.5 + 0.2) = 0.35 white, so red clamps to 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.viewport->SetField(0.01f);  // the square (half-size 0.05 at 10) fills the middle
        s.device->SetQuality(kRenderGouraud);
        auto mesh = s.AddSquare(10, 0.05f, {1, 0.5f, 0.25f});
        s.root->AddLight(s.rm->CreateLight(LightType::Ambient, 0.2f, 0.2f, 0.2f));
        auto sun = s.rm->CreateFrame(s.root.Get());  // default axes: shines along +z
        sun->AddLight(s.rm->CreateLight(LightType::Directional, 0.5f, 0.5f, 0.5f));
        if (c.point) {
            auto lamp = s.rm->CreateFrame(s.root.Get());
            // Two units in front of the square at z 10, so d = 2 and the attenuation is 1 / (1 +
            // 0.5 * 2) = 1/2.
            lamp->SetPosition(nullptr, {0, 0, 8});
            auto light = s.rm->CreateLight(LightType::Point, 0.4f, 0.4f, 0.4f);
            light->SetAttenuation(1, 0.5f, 0);
            lamp->AddLight(light);
        }
        // With N·H = 1 the power of 20 leaves the specular term unchanged.
        auto material = s.rm->CreateMaterial(20);
        if (c.specular) material->SetSpecular(0.5f, 0.5f, 0.5f);
        if (c.emissive) material->SetEmissive(0, 0, 0.1f);
        mesh->SetMaterial(material);
        uint32_t got = s.Draw();
        // Clamps to 1, then rounds onto 0..255: 0.7 gives 178.5, rounded to 179; a difference of 1
        // is allowed.
        auto channel = [](float v) { return static_cast<int>(std::lround(std::min(v, 1.0f) * 255)); };
        EXPECT_NEAR(static_cast<int>(got >> 16 & 0xFF), channel(c.expected.r), 1);
        EXPECT_NEAR(static_cast<int>(got >> 8 & 0xFF), channel(c.expected.g), 1);
        EXPECT_NEAR(static_cast<int>(got & 0xFF), channel(c.expected.b), 1);
    }
}

TEST(Viewport, QualityDecidesLightingAndFill) {
    Scene s;
    s.viewport->SetField(0.01f);
    s.AddSquare(10, 0.04f, {0.8f, 0.6f, 0.4f});
    s.root->AddLight(s.rm->CreateLight(LightType::Ambient, 0.5f, 0.5f, 0.5f));
    s.device->SetQuality(kRenderFlat);
    EXPECT_EQ(s.Draw(), 0x664D33u);  // half of (204, 153, 102), rounded
    s.device->SetQuality(kRenderUnlitFlat);
    EXPECT_EQ(s.Draw(), 0xCC9966u);  // the face colour itself
    // Counts pixels that are not black, as a measure of how much each quality fills.
    auto count = [&] {
        int n = 0;
        for (int y = 0; y < s.surface->Height(); ++y)
            for (int x = 0; x < s.surface->Width(); ++x) n += s.surface->GetRgb(x, y) != 0;
        return n;
    };
    const int solid = count();
    s.device->SetQuality(kRenderWireframe);
    s.Draw();
    const int wire = count();
    s.device->SetQuality(kRenderPoints);
    s.Draw();
    const int points = count();
    // The outline stays well under the filled area, and point mode marks no more than the four
    // corners.
    EXPECT_GT(solid, 400);
    EXPECT_GT(wire, 40);
    EXPECT_LT(wire, solid / 3);
    EXPECT_GE(points, 1);
    EXPECT_LE(points, 4);
}

TEST(Viewport, TheNearerMeshHidesTheFartherInEitherOrder) {
    for (bool nearFirst : {true, false}) {
        Scene s;
        s.device->SetQuality(kRenderUnlitFlat);
        // Submission order flips between passes, so only the depth test can keep the nearer red
        // square on top.
        if (nearFirst) s.AddSquare(5, 1, {1, 0, 0});
        s.AddSquare(8, 3, {0, 0, 1});
        if (!nearFirst) s.AddSquare(5, 1, {1, 0, 0});
        EXPECT_EQ(s.Draw(), 0xFF0000u);
        // Seen from the camera, the far square's edge, 3/8 off axis, reaches almost twice as far
        // out as the near one's 1/5.
        EXPECT_EQ(s.surface->GetRgb(10, 24), 0x0000FFu);  // only the far one reaches out there
    }
}

TEST(Viewport, ClearUsesTheBackgroundOrTheScenesAndKeepsOtherPixels) {
    Scene s;
    // With no viewport background set, Clear uses the root's scene background, without its alpha
    // byte.
    s.root->SetSceneBackground(0xFF102030);
    dd::FillRect(*s.surface, s.surface->Bounds(), 0xABCDEF);
    auto small = s.rm->CreateViewport(s.device, s.camera, 10, 10, 20, 20);
    small->Clear();
    EXPECT_EQ(s.surface->GetRgb(15, 15), 0x102030u);
    EXPECT_EQ(s.surface->GetRgb(5, 5), 0xABCDEFu);  // outside the viewport
    // Once the viewport has its own background, Clear uses that instead.
    small->SetBackground(0xFF606060);
    small->Clear();
    EXPECT_EQ(s.surface->GetRgb(15, 15), 0x606060u);
}

TEST(Device, DrawsIntoSixteenBitSurfacesOverWhatIsThere) {
    Scene s(64, 48, dd::kFormatRgb565);
    s.device->SetQuality(kRenderUnlitFlat);
    s.AddSquare(10, 1, {0, 1, 0});
    // Filled after the square is added and then rendered without Clear, so the blue must survive
    // outside the square; pure colours read back exactly from 565.
    dd::FillRect(*s.surface, s.surface->Bounds(), s.surface->RawFromRgb(0x0000FF));  // a "background picture"
    ASSERT_TRUE(s.viewport->Render(*s.root));
    EXPECT_EQ(s.surface->GetRgb(32, 24), 0x00FF00u);
    EXPECT_EQ(s.surface->GetRgb(1, 1), 0x0000FFu);
}

TEST(Device, TexturedFacesShowTheirPicture) {
    Scene s;
    s.device->SetQuality(kRenderUnlitFlat);
    s.device->SetTextureQuality(TextureQuality::Nearest);
    // Nearest sampling gives exact texel colours; each sample point 8 pixels off centre falls in
    // one quadrant of the picture.
    s.viewport->SetField(0.05f);
    auto mesh = s.AddSquare(10, 0.5f, {1, 1, 1});
    // 2 x 2: red, green / blue, white; the square shows it once, top-left red.
    const uint32_t px[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    mesh->SetTexture(s.rm->CreateTextureFromPixels(2, 2, px));
    s.Draw();
    EXPECT_EQ(s.surface->GetRgb(32 - 8, 24 - 8), 0xFF0000u);
    EXPECT_EQ(s.surface->GetRgb(32 + 8, 24 - 8), 0x00FF00u);
    EXPECT_EQ(s.surface->GetRgb(32 - 8, 24 + 8), 0x0000FFu);
    EXPECT_EQ(s.surface->GetRgb(32 + 8, 24 + 8), 0xFFFFFFu);
}

TEST(Device, MipmappedTexturesAverageWhenSeenSmall) {
    // A texel-sized chequer of black and white, 64 x 64, on a square 8 pixels wide: the
    // mip-mapped qualities show its average grey, nearest sampling picks single texels.
    std::vector<uint32_t> px(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) px[y * 64 + x] = (x + y) % 2 ? 0xFFFFFF : 0x000000;
    for (auto [quality, grey] : {std::pair{TextureQuality::MipLinear, true}, {TextureQuality::MipNearest, true},
                                 {TextureQuality::Nearest, false}}) {
        Scene s;
        s.device->SetQuality(kRenderUnlitFlat);
        s.device->SetTextureQuality(quality);
        auto mesh = s.AddSquare(10, 0.625f, {1, 1, 1});  // 8 of 64 pixels across at field 0.5
        mesh->SetTexture(s.rm->CreateTextureFromPixels(64, 64, px));
        s.Draw();
        int greys = 0, pixels = 0;
        // A 6 x 6 block around the centre (32, 24), inside the 8-pixel square; only the blue
        // channel is read, grey meaning 65 to 191.
        for (int y = 21; y < 27; ++y)
            for (int x = 29; x < 35; ++x) {
                const uint32_t c = s.surface->GetRgb(x, y) & 0xFF;
                ++pixels;
                greys += c > 64 && c < 192;
            }
        if (grey) EXPECT_EQ(greys, pixels) << static_cast<int>(quality);
        else EXPECT_EQ(greys, 0);
    }
}

// Faces whose colour has an alpha below 255: after the opaque ones whatever the order they
// come in, farthest first (at the same distance, as submitted), blended by their alpha over
// what they pass the depth test against. Unlit, so the colours are exact.
TEST(Viewport, TranslucentFacesAreBlendedFarthestFirst) {
    const uint32_t kBlended = kRenderModeBlendedTransparency;
    const uint32_t kSorted = kRenderModeBlendedTransparency | kRenderModeSortedTransparency;
    const uint32_t bg = 0x404040, red = 0xFF2010, green = 0x20E040, blue = 0x1030C0;
    struct Square {
        float z, size;
        uint32_t argb;
    };
    struct Case {
        const char* what;
        std::vector<Square> squares;  // in submission order
        uint32_t mode;
        uint32_t centre;
    };
    // Green behind opaque blue fails the depth test and leaves blue; the nearer red, though
    // submitted first, is still drawn after the farther green when sorted.
    const Case cases[] = {
        {"over an opaque square submitted after it", {{5, 1, 0x80000000 | red}, {8, 2, 0xFF000000 | blue}}, kSorted,
         Blended(red, blue, 0x80)},
        {"behind an opaque square", {{8, 2, 0x80000000 | green}, {5, 1, 0xFF000000 | blue}}, kSorted, blue},
        {"two, the nearer submitted first", {{5, 1, 0x64000000 | red}, {8, 2, 0x96000000 | green}}, kSorted,
         Blended(red, Blended(green, bg, 0x96), 0x64)},
        {"two at the same distance: as submitted", {{6, 1, 0x64000000 | red}, {6, 1, 0x96000000 | green}}, kSorted,
         Blended(green, Blended(red, bg, 0x64), 0x96)},
        {"not sorted: as submitted", {{5, 1, 0x64000000 | red}, {8, 2, 0x96000000 | green}}, kBlended,
         Blended(green, Blended(red, bg, 0x64), 0x96)},
        {"not blended: drawn opaque", {{5, 1, 0x64000000 | red}, {8, 2, 0x96000000 | green}}, 0, red},
    };
    // The unsorted case draws the farther green over red, which shows translucent faces do not
    // write depth; with mode 0 the nearer red hides green as an opaque face.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        EXPECT_EQ(s.device->GetRenderMode(), kSorted);  // what a new device does, pictures included
        s.device->SetRenderMode(c.mode);
        s.device->SetQuality(kRenderUnlitFlat);
        s.viewport->SetBackground(0xFF000000 | bg);
        // The empty colour is replaced at once by SetColor, whose top byte carries the alpha.
        for (const Square& q : c.squares) s.AddSquare(q.z, q.size, {})->SetColor(q.argb);
        EXPECT_EQ(s.Draw(), c.centre);
    }
}

// A scene with several meshes, textures and lights: the picture must not depend on the
// number of threads.
std::vector<uint8_t> RenderBusyScene(int threads, uint32_t quality) {
    Scene s(160, 120);
    s.device->SetThreadCount(threads);
    s.device->SetQuality(quality);
    s.device->SetTextureQuality(TextureQuality::MipLinear);
    s.viewport->SetField(0.4f);
    s.root->AddLight(s.rm->CreateLight(LightType::Ambient, 0.2f, 0.2f, 0.2f));
    auto lamp = s.rm->CreateFrame(s.root.Get());
    lamp->SetPosition(nullptr, {1, 2, 2});
    lamp->AddLight(s.rm->CreateLight(LightType::Point, 0.8f, 0.7f, 0.6f));
    std::vector<uint32_t> px(16 * 16);
    // Index times 0x030507 gives each texel a different colour.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i * 0x030507);
    auto texture = s.rm->CreateTextureFromPixels(16, 16, px);
    auto material = s.rm->CreateMaterial(8);
    material->SetSpecular(0.6f, 0.6f, 0.6f);
    // Sixty squares in rows of eight, at depths 4 to 8, each turned differently; every third is
    // textured, every second has the specular material, and those with i % 4 == 1 become
    // translucent at alpha 0x80.
    for (int i = 0; i < 60; ++i) {
        auto frame = s.rm->CreateFrame(s.root.Get());
        frame->SetPosition(nullptr, {(i % 8) * 0.5f - 2, (i / 8) * 0.4f - 1.5f, 4.0f + (i % 5)});
        frame->SetOrientation(nullptr, {0.1f * (i % 7) - 0.3f, 0.05f * (i % 3), 1}, {0, 1, 0});
        auto mesh = s.AddSquare(0, 0.6f, {0.3f + 0.01f * i, 0.5f, 0.9f - 0.01f * i}, frame.Get());
        if (i % 3 == 0) mesh->SetTexture(texture);
        if (i % 2 == 0) mesh->SetMaterial(material);
        if (i % 4 == 1) mesh->SetColor(0x80000000 | (mesh->GetFace(0)->GetColor() & 0xFFFFFF));  // translucent
    }
    s.Draw();
    // The raw bytes, pitch padding included, so any difference between thread counts is caught.
    return {s.surface->Pixels(), s.surface->Pixels() + s.surface->Pitch() * s.surface->Height()};
}

TEST(Device, PictureIsTheSameForOneAndTwoThreads) {
    for (uint32_t q : {kRenderGouraud, kRenderFlat, kRenderWireframe}) {
        SCOPED_TRACE(q);
        EXPECT_EQ(RenderBusyScene(1, q), RenderBusyScene(2, q));
    }
}

TEST(Device, DrawingDoesNotKeepDroppedMeshesAlive) {
    Scene s;
    auto mesh = s.AddSquare(10, 1, {1, 1, 1});
    mesh->SetName("square");
    mesh->SetTexture(s.rm->CreateTextureFromPixels(1, 1, std::vector<uint32_t>{0xFFFFFF}));
    s.Draw();
    // The raw pointer names the visual for DeleteVisual after our own reference is dropped.
    const Visual* visual = mesh.Get();
    mesh.Reset();
    s.root->DeleteVisual(visual);
    s.Draw();
    // A name is only found while its object lives, so this shows nothing left from the first draw
    // still holds the mesh.
    EXPECT_FALSE(s.rm->GetNamedObject("square"));
}

TEST(Device, UpdatePresentsTheAreaAskedFor) {
    Scene s;
    dd::Rect presented;
    int calls = 0;
    // The hook records the last presented area and counts its calls.
    s.device->SetPresentHook([&](const dd::Surface&, const dd::Rect& area) { presented = area; ++calls; });
    // ForceUpdate marks an area for the next Update only.
    s.viewport->ForceUpdate(5, 6, 20, 30);
    s.device->Update();
    EXPECT_EQ(presented, (dd::Rect{5, 6, 20, 30}));
    s.device->Update();  // nothing asked: the whole device
    EXPECT_EQ(presented, (dd::Rect{0, 0, 64, 48}));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s.device->GetUpdateCount(), 2u);
}

}  // namespace
}  // namespace corvina::rm
