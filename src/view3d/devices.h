#pragma once
// The table of the 3D drivers the system reports, filled once and kept for the whole run;
// the view and the picture renderer find a driver in it by a fragment of its name.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rm/device.h"

namespace corvina::view3d {

inline constexpr size_t kMaxDeviceRecords = 16;
inline constexpr size_t kMaxDeviceName = 80;
inline constexpr size_t kMaxDeviceDescription = 128;

struct DeviceRecord {
    std::string name;         // at most kMaxDeviceName bytes
    std::string description;  // at most kMaxDeviceDescription bytes
    // The hardware description when its colour model is set, else the software one.
    rm::DeviceDescription capabilities;
    rm::DriverGuid guid;
    bool hardware = false;
    bool perspectiveTextures = false;
    bool hasDepthBuffer = false;
    bool renders16 = false;
};

struct DeviceTable {
    std::array<DeviceRecord, kMaxDeviceRecords> records;
    int count = 0;
};

// The table of the run.
DeviceTable& GetDeviceTable();

// DirectDraw's bit-depth flag for a bit count (1, 2, 4, 8, 16, 24, 32); 0 for any other.
uint32_t BitDepthFlag(int bits);

enum class EnumResult { Ok, Cancel };

// Takes one reported driver into the next record of `table` (passed as the context);
// Cancel once the table is full.
EnumResult DeviceEnumCallback(const rm::DriverGuid& guid, std::string_view description, std::string_view name,
                              const rm::DeviceDescription& hardware, const rm::DeviceDescription& software,
                              DeviceTable* table);

// Fills the table of the run from the drivers the system reports.
void EnumerateDevices();

// The index of the last record whose name contains `text` (bytes, case-sensitive), or -1.
int FindDevice(std::string_view text);
int FindDevice(const DeviceTable& table, std::string_view text);
// Whether a hardware ("HAL") driver is listed.
bool HasHardwareDevice();

// Rendering quality for the "dev"/"mode" setting: in the view (mode 4 shows points) and in
// rendered pictures (mode 4 renders with Gouraud shading).
uint32_t ViewQualityForMode(int mode);
uint32_t PictureQualityForMode(int mode);

}  // namespace corvina::view3d
