/*
 * Keeps one table of up to kMaxDeviceRecords drivers for the run. EnumerateDevices fills it
 * through DeviceEnumCallback, which stops enumeration once the table is full. FindDevice and
 * HasHardwareDevice search that table by name. The two mode functions map the setting to a render
 * quality.
 */
#include "view3d/devices.h"

namespace corvina::view3d {

// Function-local static: created on the first call and shared by every caller.
DeviceTable& GetDeviceTable() {
    static DeviceTable table;
    return table;
}

uint32_t BitDepthFlag(int bits) {
    switch (bits) {
        case 1: return rm::kBitDepth1;
        case 2: return rm::kBitDepth2;
        case 4: return rm::kBitDepth4;
        case 8: return rm::kBitDepth8;
        case 16: return rm::kBitDepth16;
        case 24: return rm::kBitDepth24;
        case 32: return rm::kBitDepth32;
        default: return 0;
    }
}

EnumResult DeviceEnumCallback(const rm::DriverGuid& guid, std::string_view description, std::string_view name,
                              const rm::DeviceDescription& hardware, const rm::DeviceDescription& software,
                              DeviceTable* table) {
    // A full table takes nothing more, whatever the caller does with the answer.
    if (table->count >= static_cast<int>(kMaxDeviceRecords)) return EnumResult::Cancel;
    // The check above keeps count below kMaxDeviceRecords, so this index stays inside the array.
    DeviceRecord& r = table->records[table->count];
    r.name = std::string(name.substr(0, kMaxDeviceName));
    r.description = std::string(description.substr(0, kMaxDeviceDescription));
    // A non-zero hardware colour model marks a hardware driver; its description then wins over the
    // software one.
    r.hardware = hardware.colorModel != 0;
    r.capabilities = r.hardware ? hardware : software;
    r.guid = guid;
    r.perspectiveTextures = (r.capabilities.triangleTextureCaps & rm::kTextureCapsPerspective) != 0;
    r.hasDepthBuffer = r.capabilities.depthBufferBitDepth != 0;
    r.renders16 = (r.capabilities.renderBitDepth & rm::kBitDepth16) != 0;
    ++table->count;
    // Cancel as soon as the last slot fills. At count 15 this record makes 16 and stops
    // enumeration, with no later call needed.
    return table->count == static_cast<int>(kMaxDeviceRecords) ? EnumResult::Cancel : EnumResult::Ok;
}

void EnumerateDevices() {
    DeviceTable& table = GetDeviceTable();
    rm::EnumerateDrivers([&](const rm::DriverInfo& d) {
        // The lambda answers true only for Ok, so a Cancel ends the enumeration.
        return DeviceEnumCallback(d.guid, d.description, d.name, d.hardware, d.software, &table) == EnumResult::Ok;
    });
}

// An empty text matches every name, giving the last record, or -1 for an empty table.
int FindDevice(const DeviceTable& table, std::string_view text) {
    // From the last record back: when several match, the one reported last wins.
    for (int i = table.count - 1; i >= 0; --i)
        if (table.records[i].name.find(text) != std::string::npos) return i;
    return -1;
}

int FindDevice(std::string_view text) { return FindDevice(GetDeviceTable(), text); }

bool HasHardwareDevice() { return FindDevice("HAL") >= 0; }

// Mode 2 and any unlisted mode give Gouraud shading.
uint32_t ViewQualityForMode(int mode) {
    switch (mode) {
        case 0: return rm::kRenderWireframe;
        case 1: return rm::kRenderFlat;
        case 3: return rm::kRenderPhong;
        case 4: return rm::kRenderPoints;  // flat, unlit, points
        default: return rm::kRenderGouraud;
    }
}

uint32_t PictureQualityForMode(int mode) {
    switch (mode) {
        case 0: return rm::kRenderWireframe;
        case 1: return rm::kRenderFlat;
        case 3: return rm::kRenderPhong;
        default: return rm::kRenderGouraud;
    }
}

}  // namespace corvina::view3d
