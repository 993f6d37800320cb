/*
 * Checks that SerialWriter and SerialReader agree on an exact byte layout and that the reader
 * fails safely. Each test writes values, compares the bytes where the layout matters, then reads
 * them back. Once a read runs past the end or meets data the reader does not accept, the reader
 * stays failed and gives empty or zero results from then on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/os/serial.h"

using namespace corvina::os;

TEST(Serial, StringPrefixesByLength) {
    struct Case { size_t length; std::vector<uint8_t> prefix; };
    // Lengths below 255 take one byte. Longer ones start with 0xFF and a 16-bit little-endian
    // length: 300 = 0x012C gives FF 2C 01. From 0xFFFE up, those 16 bits are FF FF and a 32-bit
    // length follows.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        SerialWriter w;
        const std::string s(c.length, 'x');
        w.WriteString(s);
        // The characters follow the prefix directly, with no terminator or padding.
        ASSERT_EQ(w.Bytes().size(), c.prefix.size() + c.length);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), w.Bytes().begin()));
        SerialReader r(w.Bytes());
        EXPECT_EQ(r.ReadString(), s);
        EXPECT_TRUE(r.AtEnd());
        EXPECT_FALSE(r.Failed());
    }
}

TEST(Serial, CountsAndNumbers) {
    SerialWriter w;
    w.WriteCount(0xFFFE);
    w.WriteCount(0xFFFF);
    w.WriteI32(-2);
    w.WriteF32(1.5f);
    // A count is 16-bit little-endian, except that 0xFFFF escapes to a 32-bit count, so 0xFFFE
    // takes two bytes and 0xFFFF six. The integer and the real then take four little-endian bytes
    // each.
    const std::vector<uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                           0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F};
    EXPECT_EQ(w.Bytes(), expected);
    SerialReader r(w.Bytes());
    EXPECT_EQ(r.ReadCount(), 0xFFFEu);
    EXPECT_EQ(r.ReadCount(), 0xFFFFu);
    EXPECT_EQ(r.ReadI32(), -2);
    EXPECT_EQ(r.ReadF32(), 1.5f);
    EXPECT_FALSE(r.Failed());
}

TEST(Serial, RealsThatAreNotFiniteReadAsZero) {
    SerialWriter w;
    for (float v : {INFINITY, -INFINITY, NAN, -2.5f}) w.WriteF32(v);
    SerialReader r(w.Bytes());
    EXPECT_EQ(r.ReadF32(), 0.0f);
    EXPECT_EQ(r.ReadF32(), 0.0f);
    EXPECT_EQ(r.ReadF32(), 0.0f);
    EXPECT_EQ(r.ReadF32(), -2.5f);
    EXPECT_FALSE(r.Failed());
}

TEST(Serial, ReadsPastTheEndFailAndStayFailed) {
    const std::vector<std::vector<uint8_t>> damaged = {
        {},                          // no length at all
        {0x05, 'a', 'b'},            // 5 announced, 2 there
        {0xFF, 0x10},                // 16-bit length cut off
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'},  // 2 GB announced
        {0xFF, 0xFE, 0xFF, 0x00},    // wide-string marker
    };
    for (const auto& bytes : damaged) {
        SerialReader r(bytes);
        // Each damaged buffer yields an empty string. The failure sticks: the next read returns 0
        // even where bytes remain.
        EXPECT_EQ(r.ReadString(), "");
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(r.ReadU32(), 0u);
    }
}
