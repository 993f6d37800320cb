#pragma once
// Little-endian records with length-prefixed strings (a byte below 255; else 0xFF and a
// 16-bit length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length), as the settings file
// and the scene file store them. They are written with os::SerialWriter as they are; the
// reader here never reads past its data: once anything is missing it fails, and stays
// failed, with the reason kept.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/serial.h"
#include "platform/text/core_text.h"

namespace corvina::scene {

// The shared serial reader with a reason kept for the first failure, so that a refused
// scene file can say what was wrong.
class RecordReader {
public:
    explicit RecordReader(std::span<const uint8_t> data) : m_in(data) {}
    bool U32(uint32_t& v);
    bool I32(int32_t& v);
    bool F32(float& v);
    // Fails for a string running past the data or longer than maxLength.
    bool String(std::string& s, size_t maxLength = 1u << 16);
    bool Bytes(size_t n, std::span<const uint8_t>& out);
    bool Ok() const { return !m_failed; }
    size_t Position() const { return m_in.Position(); }
    size_t Remaining() const { return m_in.Remaining(); }
    // Marks the data as wrong (a value out of range); the first reason is kept. Reasons are
    // listed texts, shown to the user.
    bool Fail(const text::CoreText& reason);
    const text::CoreText& Reason() const { return m_reason; }

private:
    // After a read from m_in: fails as truncated when it ran past the data.
    bool Check();
    os::SerialReader m_in;
    bool m_failed = false;
    text::CoreText m_reason;
};

uint32_t Crc32(std::span<const uint8_t> data);

}  // namespace corvina::scene
