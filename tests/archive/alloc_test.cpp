// Counts heap allocations in this test program, to hold the reader to its promise that
// reading an entry allocates nothing once its volume is open.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "archive_fixture.h"

namespace {
std::atomic<long> g_allocations{0};
}

// Every form below pairs malloc with free; the compiler cannot see that across the
// replaced operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace corvina::archive;
using Allocation = corvina::archive::testing::ArchiveTest;

TEST_F(Allocation, ReadingFromAnOpenVolumeAllocatesNothing) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "Vector " + std::to_string(i) + ";\n";
    Write(m_dir / "src" / "Parts" / "a.x", text);
    Write(m_dir / "src" / "b.bmp", "stored as it is");
    ASSERT_TRUE(BuildVolume());
    CVolumeSource volume(m_settings);
    ASSERT_TRUE(volume.Open(Volume(), Src(), ""));
    const uint8_t* data;
    uint32_t size;
    const long before = g_allocations;
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(volume.Read("parts\\a.x", &data, &size), ReadResult::Ok);
        ASSERT_EQ(volume.Read("B.BMP", &data, &size), ReadResult::Ok);
        ASSERT_EQ(volume.Read("MISSING", &data, &size), ReadResult::NotHere);
    }
    EXPECT_EQ(g_allocations - before, 0);
}
