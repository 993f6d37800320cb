#include "archive/volume_format.h"

#include <cstring>

namespace corvina::archive {
namespace {

uint32_t Load(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void Store(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

VolumeHeader VolumeHeader::Parse(std::span<const uint8_t, kVolumeHeaderSize> bytes) {
    const uint8_t* p = bytes.data();
    VolumeHeader h;
    h.headerSize = Load(p + 0);
    h.totalSize = Load(p + 20);
    h.one = Load(p + 24);
    h.entryCount = Load(p + 28);
    h.nameListSize = Load(p + 32);
    h.largestSize = Load(p + 36);
    h.dataOffset = Load(p + 40);
    return h;
}

void VolumeHeader::Serialize(std::span<uint8_t, kVolumeHeaderSize> out) const {
    uint8_t* p = out.data();
    std::memset(p, 0, kVolumeHeaderSize);
    Store(p + 0, headerSize);
    std::memcpy(p + 4, kVolumeMagic, sizeof kVolumeMagic);  // with its terminating zero
    Store(p + 20, totalSize);
    Store(p + 24, one);
    Store(p + 28, entryCount);
    Store(p + 32, nameListSize);
    Store(p + 36, largestSize);
    Store(p + 40, dataOffset);
}

EntryRecord EntryRecord::Parse(const uint8_t* bytes) {
    return {Load(bytes), Load(bytes + 4), Load(bytes + 8), Load(bytes + 12)};
}

void EntryRecord::Serialize(uint8_t* out) const {
    Store(out, recordSize);
    Store(out + 4, storedSize);
    Store(out + 8, offset);
    Store(out + 12, flags);
}

}  // namespace corvina::archive
