/*
 * Converts the volume header and entry records between structs and their little-endian byte form
 * at fixed offsets. Serialize zero-fills the header first, so the bytes between the magic and the
 * total size (11 to 19) and those after the last field (44 to 123) are written as zeros.
 */
#include "archive/volume_format.h"

#include <cstring>

#include "platform/base/little_endian.h"

namespace corvina::archive {
namespace {

}  // namespace

// Reads only the numeric fields; the magic at offset 4 is not compared.
VolumeHeader VolumeHeader::Parse(std::span<const uint8_t, kVolumeHeaderSize> bytes) {
    const uint8_t* p = bytes.data();
    VolumeHeader h;
    h.headerSize = LoadLe32(p + 0);
    h.totalSize = LoadLe32(p + 20);
    h.one = LoadLe32(p + 24);
    h.entryCount = LoadLe32(p + 28);
    h.nameListSize = LoadLe32(p + 32);
    h.largestSize = LoadLe32(p + 36);
    h.dataOffset = LoadLe32(p + 40);
    return h;
}

void VolumeHeader::Serialize(std::span<uint8_t, kVolumeHeaderSize> out) const {
    uint8_t* p = out.data();
    std::memset(p, 0, kVolumeHeaderSize);
    StoreLe32(p + 0, headerSize);
    std::memcpy(p + 4, kVolumeMagic, sizeof kVolumeMagic);  // with its terminating zero
    StoreLe32(p + 20, totalSize);
    StoreLe32(p + 24, one);
    StoreLe32(p + 28, entryCount);
    StoreLe32(p + 32, nameListSize);
    StoreLe32(p + 36, largestSize);
    StoreLe32(p + 40, dataOffset);
}

// Needs 16 readable bytes at bytes; the fields come in declaration order: record size, stored
// size, offset, flags.
EntryRecord EntryRecord::Parse(const uint8_t* bytes) {
    return {LoadLe32(bytes), LoadLe32(bytes + 4), LoadLe32(bytes + 8), LoadLe32(bytes + 12)};
}

void EntryRecord::Serialize(uint8_t* out) const {
    StoreLe32(out, recordSize);
    StoreLe32(out + 4, storedSize);
    StoreLe32(out + 8, offset);
    StoreLe32(out + 12, flags);
}

}  // namespace corvina::archive
