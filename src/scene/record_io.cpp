#include "scene/record_io.h"

#include <array>
#include <cstring>

namespace corvina::scene {

void RecordWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void RecordWriter::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void RecordWriter::String(std::string_view s) {
    const size_t n = s.size();
    if (n < 255) {
        m_bytes.push_back(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        m_bytes.push_back(0xFF);
        m_bytes.push_back(static_cast<uint8_t>(n));
        m_bytes.push_back(static_cast<uint8_t>(n >> 8));
    } else {
        m_bytes.insert(m_bytes.end(), {0xFF, 0xFF, 0xFF});
        U32(static_cast<uint32_t>(n));
    }
    m_bytes.insert(m_bytes.end(), s.begin(), s.end());
}

bool RecordReader::Fail(const char* reason) {
    if (!m_failed) m_reason = reason;
    m_failed = true;
    return false;
}

bool RecordReader::Bytes(size_t n, std::span<const uint8_t>& out) {
    if (m_failed) return false;
    if (n > Remaining()) return Fail("truncated");
    out = m_data.subspan(m_pos, n);
    m_pos += n;
    return true;
}

bool RecordReader::U32(uint32_t& v) {
    std::span<const uint8_t> b;
    if (!Bytes(4, b)) return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool RecordReader::I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
}

bool RecordReader::F32(float& v) {
    uint32_t u;
    if (!U32(u)) return false;
    std::memcpy(&v, &u, 4);
    return true;
}

bool RecordReader::String(std::string& s, size_t maxLength) {
    std::span<const uint8_t> b;
    if (!Bytes(1, b)) return false;
    size_t n = b[0];
    if (n == 0xFF) {
        if (!Bytes(2, b)) return false;
        n = size_t(b[0]) | size_t(b[1]) << 8;
        if (n == 0xFFFF) {
            uint32_t n32;
            if (!U32(n32)) return false;
            n = n32;
        }
    }
    if (n > maxLength) return Fail("string too long");
    if (!Bytes(n, b)) return false;
    s.assign(reinterpret_cast<const char*>(b.data()), b.size());
    return true;
}

uint32_t Crc32(std::span<const uint8_t> data) {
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
