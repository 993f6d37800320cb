/*
 * Writes and reads the compact little-endian encoding of numbers, counts and length-prefixed
 * strings. SerialWriter appends to a growing byte vector that the caller takes through Bytes().
 * SerialReader walks a borrowed span with a cursor, and every read goes through Take. Once a read
 * does not fit, the failed flag stays set and all later reads give zero or empty, so a caller can
 * read a whole record and check Failed() once at the end.
 */
#include "platform/os/serial.h"

#include <cstring>

#include "platform/base/little_endian.h"
#include "platform/text/format.h"

namespace corvina::os {

void SerialWriter::WriteU16(uint16_t v) {
    m_bytes.push_back(static_cast<uint8_t>(v));
    m_bytes.push_back(static_cast<uint8_t>(v >> 8));
}

void SerialWriter::WriteU32(uint32_t v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SerialWriter::WriteF32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32(bits);
}

void SerialWriter::WriteBytes(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;
    const size_t at = m_bytes.size();
    m_bytes.resize(at + bytes.size());
    std::memcpy(m_bytes.data() + at, bytes.data(), bytes.size());
}

// 0xFFFF itself cannot be written in 16 bits because ReadCount treats it as the escape, so it
// takes the long form: 0xFFFF becomes FF FF FF FF 00 00.
void SerialWriter::WriteCount(uint32_t count) {
    if (count < 0xFFFF) {
        WriteU16(static_cast<uint16_t>(count));
    } else {
        WriteU16(0xFFFF);
        WriteU32(count);
    }
}

// The thresholds match ReadStringView's escapes. A length of 300 is written as FF 2C 01. A length
// of 0xFFFE would read as the refused wide-string mark, so it goes to the 32-bit form.
void SerialWriter::WriteString(std::string_view s) {
    const size_t n = s.size();
    if (n < 255) {
        WriteU8(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<uint16_t>(n));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<uint32_t>(n));
    }
    WriteBytes({reinterpret_cast<const uint8_t*>(s.data()), s.size()});
}

bool SerialReader::Take(size_t n, const uint8_t** p) {
    // Comparing n with what remains, rather than m_pos + n with the size, cannot overflow for a
    // huge n. A failed reader refuses even a read of zero bytes.
    if (m_failed || n > m_bytes.size() - m_pos) {
        m_failed = true;
        return false;
    }
    *p = m_bytes.data() + m_pos;
    m_pos += n;
    return true;
}

uint8_t SerialReader::ReadU8() {
    const uint8_t* p;
    return Take(1, &p) ? p[0] : 0;
}

uint16_t SerialReader::ReadU16() {
    const uint8_t* p;
    return Take(2, &p) ? LoadLe16(p) : 0;
}

uint32_t SerialReader::ReadU32() {
    const uint8_t* p;
    return Take(4, &p) ? LoadLe32(p) : 0;
}

float SerialReader::ReadF32() {
    uint32_t bits = ReadU32();
    float v;
    std::memcpy(&v, &bits, 4);
    return text::FiniteFloat(v);
}

uint32_t SerialReader::ReadCount() {
    uint16_t c = ReadU16();
    return c != 0xFFFF ? c : ReadU32();
}

// After a 0xFFFE mark the failed flag makes Take refuse, so no bytes are consumed as a wide string
// and the result is empty.
std::string_view SerialReader::ReadStringView() {
    size_t n = ReadU8();
    if (n == 0xFF) {
        n = ReadU16();
        if (n == 0xFFFE) m_failed = true;
        if (n == 0xFFFF) n = ReadU32();
    }
    const uint8_t* p;
    if (m_failed || !Take(n, &p)) return {};
    return {reinterpret_cast<const char*>(p), n};
}

// *out is left untouched when the bytes do not fit.
bool SerialReader::ReadBytes(size_t n, std::span<const uint8_t>* out) {
    const uint8_t* p;
    if (!Take(n, &p)) return false;
    *out = {p, n};
    return true;
}

bool SerialReader::Skip(size_t n) {
    const uint8_t* p;
    return Take(n, &p);
}

}  // namespace corvina::os
