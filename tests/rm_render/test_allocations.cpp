// Once a scene has been drawn, drawing it again allocates no memory: the renderer keeps
// its work arrays between frames.
#include <gtest/gtest.h>

// The replaced operator new below pairs with the replaced operator delete; the compiler
// cannot see that through the inlined free().
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/rm/device.h"
#include "platform/rm/retained_mode.h"
#include "platform/rm/viewport.h"

namespace {
// Set only around a measured frame; atomic because the device renders with two threads, which may
// allocate too.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// Replaces the global allocator for the whole test binary; each call made while counting is
// tallied before the memory is taken.
void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, but operator new must give a distinct pointer even for a zero
    // size, so one byte is asked for instead.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both deletes go to free because every new above takes its memory from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace corvina::rm {
namespace {

Ref<MeshBuilder> Grid(RetainedMode& rm, int n, float z) {
    std::vector<Vector> v;
    std::vector<Vector> normals{{0, 0, -1}};
    std::vector<uint32_t> faces;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) v.push_back({i * 2.0f / n - 1, 1 - j * 2.0f / n, z + 0.1f * ((i + j) % 3)});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            uint32_t a = j * (n + 1) + i;
            // Each quad is a vertex count of 4, then vertex and normal index pairs going a, right,
            // below-right, below; every vertex shares normal 0.
            faces.insert(faces.end(), {4, a, 0, a + 1, 0, a + n + 2, 0, a + n + 1, 0});
        }
    // A zero count ends the face list.
    faces.push_back(0);
    auto mesh = rm.CreateMeshBuilder();
    EXPECT_TRUE(mesh->AddFaces(v, normals, faces));
    for (uint32_t i = 0; i < v.size(); ++i) mesh->SetTextureCoordinates(i, v[i].x, v[i].y);
    return mesh;
}

TEST(Render, AWarmFrameAllocatesNothing) {
    for (uint32_t quality : {kRenderGouraud, kRenderFlat, kRenderWireframe, kRenderPoints}) {
        SCOPED_TRACE(quality);
        auto rm = RetainedMode::Create();
        auto root = rm->CreateFrame(nullptr);
        auto camera = rm->CreateFrame(root.Get());
        root->AddLight(rm->CreateLight(LightType::Ambient, 0.3f, 0.3f, 0.3f));
        auto lamp = rm->CreateFrame(root.Get());
        lamp->SetPosition(nullptr, {0, 1, 1});
        lamp->AddLight(rm->CreateLight(LightType::Point, 0.7f, 0.7f, 0.7f));
        std::vector<uint32_t> px(8 * 8, 0x808080);
        for (int k = 0; k < 6; ++k) {
            auto frame = rm->CreateFrame(root.Get());
            frame->SetPosition(nullptr, {k * 0.3f - 0.8f, 0, 4.0f + k});
            auto mesh = Grid(*rm, 48, 0);
            mesh->SetColorRGB(0.2f * k, 0.5f, 0.7f);
            if (k % 2) mesh->SetTexture(rm->CreateTextureFromPixels(8, 8, px));
            frame->AddVisual(mesh);
        }
        auto surface = dd::Surface::Create(320, 240, dd::kFormatXrgb32);
        auto device = rm->CreateDeviceFromSurface(surface);
        device->SetThreadCount(2);
        device->SetQuality(quality);
        auto viewport = rm->CreateViewport(device, camera, 0, 0, 320, 240);
        auto frame = [&] {
            viewport->Clear();
            ASSERT_TRUE(viewport->Render(*root));
            device->Update();
        };
        // The first measured frame must allocate, which shows the counter sees this code's
        // allocations at all.
        g_allocations = 0;
        g_counting = true;
        frame();  // the first frame builds its caches: the counter sees them
        g_counting = false;
        EXPECT_GT(g_allocations.load(), 0);
        // Two unmeasured frames let any remaining caches settle before the zero check.
        for (int i = 0; i < 2; ++i) frame();
        g_allocations = 0;
        g_counting = true;
        frame();
        g_counting = false;
        EXPECT_EQ(g_allocations.load(), 0);
    }
}

}  // namespace
}  // namespace corvina::rm
