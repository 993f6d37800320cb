#pragma once
// The volume layout: a 124-byte header, the name list, one 16-byte record per name, then
// the data area. The header volume (.VDH) holds the same bytes up to the data area.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvina::archive {

inline constexpr uint32_t kVolumeHeaderSize = 124;
inline constexpr uint32_t kRecordSize = 16;
inline constexpr uint32_t kRecordCompressed = 1;  // flag bit 0: stored as an LZW block
inline constexpr char kVolumeMagic[] = "VD_01%";
// Each volume keeps two work buffers this much larger than its largest entry.
inline constexpr uint32_t kBufferSlack = 2048;
// No entry of ours comes near this; a header claiming more is damaged, not a reason to
// reserve gigabytes.
inline constexpr uint32_t kMaxEntrySize = 256u << 20;

struct VolumeHeader {
    uint32_t headerSize = kVolumeHeaderSize;
    uint32_t totalSize = 0;
    uint32_t one = 1;
    uint32_t entryCount = 0;
    uint32_t nameListSize = 0;
    uint32_t largestSize = 0;
    uint32_t dataOffset = 0;

    static VolumeHeader Parse(std::span<const uint8_t, kVolumeHeaderSize> bytes);
    void Serialize(std::span<uint8_t, kVolumeHeaderSize> out) const;
};

struct EntryRecord {
    uint32_t recordSize = kRecordSize;
    uint32_t storedSize = 0;
    uint32_t offset = 0;  // from the data offset
    uint32_t flags = 0;

    static EntryRecord Parse(const uint8_t* bytes);
    void Serialize(uint8_t* out) const;
};

}  // namespace corvina::archive
