#pragma once
// The length-prefixed strings and counts of the framework's serialisation, as found in
// profile.dat, in the name list of archive volumes and in scene records. Numbers are
// little-endian. The reader never reads past its span: any field that does not fit sets
// the failed flag, after which every read returns zero or empty.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::os {

class SerialWriter {
public:
    void WriteU8(uint8_t v) { m_bytes.push_back(v); }
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteF32(float v);
    void WriteBytes(std::span<const uint8_t> bytes);
    // Below 0xFFFF: 16 bits; otherwise 0xFFFF and 32 bits.
    void WriteCount(uint32_t count);
    // Length below 255: one byte; below 0xFFFE: 0xFF and 16 bits; otherwise 0xFF, 0xFFFF and 32 bits.
    void WriteString(std::string_view s);

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

class SerialReader {
public:
    explicit SerialReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    float ReadF32();  // 0 for an infinity or a NaN: they come only from damaged files
    uint32_t ReadCount();
    // The string's bytes as a view into the span (empty when failed). A 16-bit length of
    // 0xFFFE marks a wide string, which this program never writes: refused.
    std::string_view ReadStringView();
    std::string ReadString() { return std::string(ReadStringView()); }
    bool ReadBytes(size_t n, std::span<const uint8_t>* out);
    bool Skip(size_t n);

    bool Failed() const { return m_failed; }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_bytes.size() - m_pos; }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    bool Take(size_t n, const uint8_t** p);
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
    bool m_failed = false;
};

}  // namespace corvina::os
