/*
 * Exercises the device table that collects driver descriptions during enumeration.
 * DeviceEnumCallback appends a record per driver to the table passed as its last argument,
 * deriving hardware, depth-buffer, 16-bit and perspective-texture flags from the two descriptions,
 * and returns Cancel once the table is full. FindDevice searches the description strings by
 * exact-case substring and prefers the latest match. EnumerateDevices, the one-argument FindDevice
 * and GetDeviceTable act on a shared table filled from the system's drivers; the file also pins
 * the bit-depth flags and the mapping from view modes to render qualities.
 */
#include <gtest/gtest.h>

#include "view3d/devices.h"

namespace corvina::view3d {
namespace {

// Only the first byte differs between these test GUIDs; the rest are zero.
rm::DriverGuid Guid(uint8_t n) { return rm::DriverGuid{{n}}; }

// A software-style description: RGB, a 16-bit depth buffer, 16- and 32-bit rendering and
// perspective textures, which the flag test expects to read back.
rm::DeviceDescription Software() {
    rm::DeviceDescription d;
    d.colorModel = rm::kColorModelRgb;
    d.depthBufferBitDepth = rm::kBitDepth16;
    d.renderBitDepth = rm::kBitDepth16 | rm::kBitDepth32;
    d.triangleTextureCaps = rm::kTextureCapsPerspective;
    return d;
}

TEST(DeviceTable, FindDeviceTakesTheLastMatchAndIsCaseSensitive) {
    DeviceTable t;
    EXPECT_EQ(FindDevice(t, "RGB E"), -1);  // empty
    const rm::DeviceDescription none;
    DeviceEnumCallback(Guid(1), "ramp", "Ramp Emulation", none, Software(), &t);
    DeviceEnumCallback(Guid(2), "rgb", "RGB Emulation", none, Software(), &t);
    DeviceEnumCallback(Guid(3), "mmx", "MMX RGB Emulation", none, Software(), &t);
    // The description in the first slot is taken as the hardware one, so this record gets the
    // hardware flag.
    DeviceEnumCallback(Guid(4), "hw", "Accelerated HAL", Software(), none, &t);
    // Both "RGB Emulation" and "MMX RGB Emulation" contain the text.
    EXPECT_EQ(FindDevice(t, "RGB E"), 2);  // both contain it: the later one
    EXPECT_EQ(FindDevice(t, "HAL"), 3);
    EXPECT_EQ(FindDevice(t, "hal"), -1);
    EXPECT_EQ(FindDevice(t, "Nothing"), -1);
    EXPECT_TRUE(t.records[3].hardware);
    EXPECT_FALSE(t.records[2].hardware);
    EXPECT_EQ(t.records[2].guid, Guid(3));
}

TEST(DeviceTable, KeepsSixteenRecordsAndCancelsAtTheSixteenth) {
    DeviceTable t;
    const rm::DeviceDescription none;
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(DeviceEnumCallback(Guid(static_cast<uint8_t>(i)), "d", "driver", none, Software(), &t), EnumResult::Ok);
    // The sixteenth record is still stored but asks to stop; the seventeenth is dropped.
    EXPECT_EQ(DeviceEnumCallback(Guid(15), "d", "driver 16", none, Software(), &t), EnumResult::Cancel);
    EXPECT_EQ(DeviceEnumCallback(Guid(16), "d", "driver 17", none, Software(), &t), EnumResult::Cancel);
    EXPECT_EQ(t.count, 16);
    EXPECT_EQ(FindDevice(t, "driver 17"), -1);
    EXPECT_EQ(FindDevice(t, "driver 16"), 15);
}

TEST(DeviceTable, RecordsTruncateNamesAndDeriveTheirFlags) {
    DeviceTable t;
    rm::DeviceDescription none, plain;
    plain.colorModel = rm::kColorModelRgb;
    DeviceEnumCallback(Guid(1), std::string(200, 'd'), std::string(100, 'n'), none, Software(), &t);
    // A colour model alone leaves every derived flag off.
    DeviceEnumCallback(Guid(2), "plain", "plain", none, plain, &t);
    EXPECT_EQ(t.records[0].name.size(), kMaxDeviceName);
    EXPECT_EQ(t.records[0].description.size(), kMaxDeviceDescription);
    EXPECT_TRUE(t.records[0].perspectiveTextures);
    EXPECT_TRUE(t.records[0].hasDepthBuffer);
    EXPECT_TRUE(t.records[0].renders16);
    EXPECT_FALSE(t.records[1].perspectiveTextures);
    EXPECT_FALSE(t.records[1].hasDepthBuffer);
    EXPECT_FALSE(t.records[1].renders16);
}

TEST(DeviceTable, TheSystemReportsOneSoftwareRgbDriverAndNoHardware) {
    EnumerateDevices();
    const int rgb = FindDevice("RGB E");
    ASSERT_GE(rgb, 0);
    EXPECT_FALSE(HasHardwareDevice());
    const DeviceRecord& r = GetDeviceTable().records[rgb];
    EXPECT_FALSE(r.hardware);
    EXPECT_TRUE(r.hasDepthBuffer);
    EXPECT_EQ(r.guid, rm::SoftwareRgbDriverGuid());
}

TEST(DeviceTable, BitDepthFlags) {
    // Each listed depth maps to its own bit, from 1 at 0x4000 down to 32 at 0x100; 15, 0 and 64
    // map to 0.
    const std::pair<int, uint32_t> cases[] = {{1, 0x4000}, {2, 0x2000}, {4, 0x1000}, {8, 0x800}, {16, 0x400},
                                              {24, 0x200}, {32, 0x100}, {15, 0}, {0, 0}, {64, 0}};
    for (auto [bits, flag] : cases) EXPECT_EQ(BitDepthFlag(bits), flag) << bits;
}

TEST(Quality, ModesOfTheViewAndOfPictures) {
    // Modes 0 to 3 agree for both; mode 4 has no view quality but draws pictures Gouraud;
    // out-of-range modes fall back to Gouraud.
    const struct { int mode; uint32_t view, picture; } cases[] = {
        {0, rm::kRenderWireframe, rm::kRenderWireframe}, {1, rm::kRenderFlat, rm::kRenderFlat},
        {2, rm::kRenderGouraud, rm::kRenderGouraud},     {3, rm::kRenderPhong, rm::kRenderPhong},
        {4, 0, rm::kRenderGouraud},                      {7, rm::kRenderGouraud, rm::kRenderGouraud},
        {-1, rm::kRenderGouraud, rm::kRenderGouraud},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ViewQualityForMode(c.mode), c.view) << c.mode;
        EXPECT_EQ(PictureQualityForMode(c.mode), c.picture) << c.mode;
    }
    EXPECT_EQ(rm::kRenderWireframe, 64u);
    EXPECT_EQ(rm::kRenderFlat, 136u);
    EXPECT_EQ(rm::kRenderGouraud, 137u);
}

}  // namespace
}  // namespace corvina::view3d
