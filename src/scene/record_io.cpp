/*
 * RecordReader wraps a byte reader with a latched failure. Fail keeps only the first reason, and
 * every read returns false once failed. Check turns an overrun of the underlying reader into the
 * truncated text. Crc32 is the table-driven, reflected CRC-32 that ends the pose file.
 */
#include "scene/record_io.h"

#include <array>

#include "scene/messages.h"

namespace corvina::scene {

bool RecordReader::Fail(const text::CoreText& reason) {
    // Later failures keep the first reason, so the message names the earliest damage.
    if (!m_failed) m_reason = reason;
    m_failed = true;
    return false;
}

bool RecordReader::Check() {
    if (m_in.Failed()) return Fail(msg::DamageTruncated());
    return !m_failed;
}

bool RecordReader::Bytes(size_t n, std::span<const uint8_t>& out) {
    if (m_failed) return false;
    m_in.ReadBytes(n, &out);
    return Check();
}

bool RecordReader::U32(uint32_t& v) {
    if (m_failed) return false;
    v = m_in.ReadU32();
    return Check();
}

bool RecordReader::I32(int32_t& v) {
    if (m_failed) return false;
    v = m_in.ReadI32();
    return Check();
}

bool RecordReader::F32(float& v) {
    if (m_failed) return false;
    v = m_in.ReadF32();
    return Check();
}

bool RecordReader::String(std::string& s, size_t maxLength) {
    if (m_failed) return false;
    const std::string_view view = m_in.ReadStringView();
    if (!Check()) return false;
    // An over-long string fails after it has been consumed, and s is left as it was.
    if (view.size() > maxLength) return Fail(msg::DamageStringTooLong());
    s.assign(view);
    return true;
}

uint32_t Crc32(std::span<const uint8_t> data) {
    // The table is built once, on first call, and shared after.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : data) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace corvina::scene
