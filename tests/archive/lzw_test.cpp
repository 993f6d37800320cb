/*
 * These tests check LzwCompress, LzwExpand and LzwExpander on the block format, using hand-packed
 * blocks and a plain reference expander. A block is an 8-byte header, four fixed bytes then the
 * little-endian unpacked length, followed by codes packed most significant bit first. Codes start
 * at 9 bits and 257 widens them by one bit. Both 256 and 258 restart the dictionary at 9 bits, and
 * a 256 met as a run's first code ends the block. Dictionary codes are numbered from 259.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "archive/lzw.h"

using namespace corvina::archive;

namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// The length is written least significant byte first after the fixed bytes.
std::vector<uint8_t> Block(uint32_t length, std::vector<uint8_t> codes) {
    std::vector<uint8_t> b = {0xb2, 0xfe, 0x67, 0xff};
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(length >> (8 * i)));
    b.insert(b.end(), codes.begin(), codes.end());
    return b;
}

// Packs codes of the given widths most significant bit first; a last partial byte is
// filled with zero bits, too few to make another code.
std::vector<uint8_t> Pack(std::initializer_list<std::pair<uint32_t, int>> codes) {
    std::vector<uint8_t> out;
    // window keeps the pending bits. count is how many of its low bits are not yet written out.
    uint64_t window = 0;
    int count = 0;
    for (auto [code, width] : codes) {
        window = (window << width) | code;
        count += width;
        while (count >= 8) {
            count -= 8;
            // This writes the top 8 pending bits, and the cast drops older bits above them. For
            // 'a' (97) at 9 bits the first byte is 97 >> 1 = 0x30, and one bit waits.
            out.push_back(static_cast<uint8_t>(window >> count));
        }
    }
    if (count > 0) out.push_back(static_cast<uint8_t>(window << (8 - count)));
    return out;
}

// The expansion written the plain way, walking prefix chains: the reference our fast
// expander and our compressor are held against.
std::vector<uint8_t> ReferenceExpand(const std::vector<uint8_t>& block) {
    // The uint32_t cast keeps the shift by 24 unsigned.
    uint32_t total = block[4] | (block[5] << 8) | (block[6] << 16) | (uint32_t(block[7]) << 24);
    std::vector<uint8_t> out;
    size_t bitPos = 0;
    // Only bits after the 8-byte header carry codes.
    const size_t bitEnd = (block.size() - 8) * 8;
    int width = 9;
    auto read = [&]() -> uint32_t {
        // A code that would run past the last bit reads as 256. Depending on where it falls, it
        // then ends the block or resets the run, like a real end code.
        if (bitPos + width > bitEnd) {
            bitPos = bitEnd;  // the bits of a code cut off at the end are never read again
            return 256;
        }
        uint32_t v = 0;
        for (int i = 0; i < width; ++i, ++bitPos)
            v = (v << 1) | ((block[8 + bitPos / 8] >> (7 - bitPos % 8)) & 1);
        return v;
    };
    std::vector<uint32_t> prefix(35023);
    std::vector<uint8_t> final(35023);
    // This follows the prefix chain from the code, collecting each entry's final byte until a
    // literal below 259 is reached. It then reverses the bytes.
    auto stringOf = [&](uint32_t code) {
        std::string s;
        while (code >= 259) {
            s.push_back(static_cast<char>(final[code]));
            code = prefix[code];
        }
        s.push_back(static_cast<char>(code));
        return std::string(s.rbegin(), s.rend());
    };
    // Each pass of this loop is one run: the width goes back to 9, numbering restarts at 259, and
    // the first code is taken as a literal byte.
    for (;;) {
        width = 9;
        uint32_t next = 259;
        uint32_t code = read();
        if (code == 256) break;
        out.push_back(static_cast<uint8_t>(code));
        uint32_t prev = code;
        uint8_t last = static_cast<uint8_t>(code);
        bool reset = false;
        while (!reset) {
            code = read();
            if (code == 256 || code == 258) {
                reset = true;
                break;
            }
            if (code == 257) {
                ++width;
                continue;
            }
            // A code equal to next is the entry being defined. It expands to prev's string plus
            // that string's first byte, held in last. For abababab, 261 decodes as "ab" + 'a'.
            std::string s = code < next ? stringOf(code) : stringOf(prev) + static_cast<char>(last);
            for (char c : s) {
                // Output stops mid-string once the header length is reached, so further codes are
                // ignored.
                if (out.size() == total) return out;
                out.push_back(static_cast<uint8_t>(c));
            }
            if (out.size() == total) return out;
            last = static_cast<uint8_t>(s[0]);
            // The new entry is prev's string followed by the first byte of the current string.
            prefix[next] = prev;
            final[next] = last;
            ++next;
            prev = code;
        }
    }
    return out;
}

std::vector<uint8_t> Corpus(size_t size, unsigned seed, int alphabet) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(size);
    // Bytes fall in 0..alphabet-1. The fixed seed keeps each corpus the same on every run.
    for (auto& b : v) b = static_cast<uint8_t>(rng() % alphabet);
    return v;
}

}  // namespace

TEST(Lzw, AbababababIsCodedThroughTheStringBeingDefined) {
    // a, b, "ab", then 261 = the code being defined ("aba"), b, end (cut to whole bytes).
    const auto block = LzwCompress(Bytes("abababab"));
    // The exact bytes pin down the bit layout, including the code for the entry being defined.
    EXPECT_EQ(block, Block(8, {0x30, 0x98, 0xa0, 0x70, 0x53, 0x14}));
    std::vector<uint8_t> out;
    ASSERT_EQ(LzwExpand(block, &out), ExpandResult::Ok);
    EXPECT_EQ(out, Bytes("abababab"));
}

TEST(Lzw, OneByteBlockHoldsTheByteAndWhatFitsOfTheEndCode) {
    const auto block = LzwCompress(Bytes("x"));
    // 'x' (120) fills the first byte with its top 8 bits. Its last bit and the start of 256 form
    // 0x40, and the remaining two bits of the end code are dropped.
    EXPECT_EQ(block, Block(1, {0x3c, 0x40}));
    std::vector<uint8_t> out;
    ASSERT_EQ(LzwExpand(block, &out), ExpandResult::Ok);
    EXPECT_EQ(out, Bytes("x"));
    // Empty input: two end codes, 18 bits, two whole bytes.
    EXPECT_EQ(LzwCompress({}), Block(0, {0x80, 0x40}));
    ASSERT_EQ(LzwExpand(LzwCompress({}), &out), ExpandResult::Ok);
    EXPECT_TRUE(out.empty());
}

// Each block is expanded both by LzwExpand and by ReferenceExpand. The compressor and the fast
// expander are thus held to the same plain reading.
TEST(Lzw, RoundTripsAgreeWithThePlainExpansion) {
    struct Case { const char* what; std::vector<uint8_t> data; };
    std::vector<Case> cases = {
        {"random bytes", Corpus(100000, 1, 256)},
        {"four letters: widens to 15 bits and resets", Corpus(600000, 2, 4)},
        {"one byte repeated", std::vector<uint8_t>(300000, 'z')},
        {"two letters", Corpus(50000, 3, 2)},
    };
    std::string text;
    // The text grows past 400000 bytes from 97 repeating frame names, giving long matches like
    // model files.
    for (int i = 0; text.size() < 400000; ++i)
        text += "Frame frm-arm_" + std::to_string(i % 97) + " { FrameTransformMatrix { 1.000000,0.0," +
                std::to_string(i * 7 % 1000) + "; } }\n";
    cases.push_back({"model-like text", Bytes(text)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto block = LzwCompress(c.data);
        std::vector<uint8_t> out;
        ASSERT_EQ(LzwExpand(block, &out), ExpandResult::Ok);
        // Comparing with == under EXPECT_TRUE keeps a failure from printing whole vectors.
        EXPECT_TRUE(out == c.data);
        EXPECT_TRUE(ReferenceExpand(block) == c.data);
    }
}

TEST(Lzw, ExpansionStopsAtTheUnpackedLength) {
    // The header says 3 bytes; the codes say 8.
    auto block = LzwCompress(Bytes("abababab"));
    // Only the low byte changes, from 8 to 3, since both fit in one byte.
    block[4] = 3;
    // Bytes past the 3 passed as capacity are pre-filled with 0xEE, so any write beyond the
    // capacity would show.
    std::vector<uint8_t> out(3 + 8, 0xEE);
    LzwExpander expander;
    uint32_t length = 0;
    ASSERT_EQ(expander.Expand(block, out.data(), 3, &length), ExpandResult::Ok);
    EXPECT_EQ(length, 3u);
    // These are the first three bytes of abababab.
    EXPECT_EQ(std::string(out.begin(), out.begin() + 3), "aba");
    EXPECT_EQ(out[3], 0xEE);  // nothing past the capacity
}

TEST(Lzw, DamagedBlocksAreRefusedWithoutReadingOrWritingOutOfBounds) {
    const auto good = LzwCompress(Corpus(5000, 4, 8));
    auto cut = good;
    // Halving the block ends the codes well before the stated length.
    cut.resize(good.size() / 2);
    auto longer = good;
    // 5000 is 0x1388, so adding one to the low byte gives 5001 with no carry. That is one byte
    // more than the codes produce.
    longer[4] += 1;  // one byte more than the codes make
    struct Case { const char* what; std::vector<uint8_t> block; size_t capacity; ExpandResult result; };
    // A capacity of 4999 is one short of the 5000 unpacked bytes. 260 comes right after the first
    // literal, when only 259 could be defined. Eight 257s take the width from 9 to 17. A control
    // or dictionary code cannot open a run.
    const Case cases[] = {
        {"header cut", {0xb2, 0xfe, 0x67}, 100, ExpandResult::Truncated},
        {"codes end early", cut, 5000, ExpandResult::Truncated},
        {"length beyond the codes", longer, 5001, ExpandResult::Truncated},
        {"length beyond the buffer", good, 4999, ExpandResult::TooLarge},
        {"code not yet defined", Block(9, Pack({{'a', 9}, {260, 9}})), 100, ExpandResult::BadCode},
        {"widen past 16 bits", Block(9, Pack({{'a', 9}, {257, 9}, {257, 10}, {257, 11}, {257, 12}, {257, 13},
                                              {257, 14}, {257, 15}, {257, 16}})), 100, ExpandResult::BadCode},
        {"control code first", Block(9, Pack({{257, 9}, {'a', 9}})), 100, ExpandResult::BadCode},
        {"dictionary code first", Block(9, Pack({{300, 9}})), 100, ExpandResult::BadCode},
    };
    // One expander serves every case, so each result also shows that a refused block leaves it
    // usable for the next.
    LzwExpander expander;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> out(c.capacity);
        uint32_t length = 0;
        EXPECT_EQ(expander.Expand(c.block, out.data(), out.size(), &length), c.result);
    }
}

TEST(Lzw, DictionaryLargerThanAnyCoderBuildsIsRefused) {
    // 35000 single-byte codes without a reset: a coder would have reset at 0x7FFF.
    std::vector<uint8_t> codes;
    uint64_t window = 0;
    int count = 0, width = 9;
    uint32_t next = 259;
    // This packs codes the same way Pack does, but with a width that changes as codes are written.
    auto put = [&](uint32_t code) {
        window = (window << width) | code;
        count += width;
        while (count >= 8) {
            count -= 8;
            codes.push_back(static_cast<uint8_t>(window >> count));
        }
    };
    for (int i = 0; i < 35100; ++i) {
        // Every code is a literal below 128, so each one is valid on its own.
        put(i & 0x7F);
        // next counts entries as a decoder would define them, one per code after the first. When
        // next passes the largest value of the width, 257 goes out and the width grows, up to 16.
        // At 9 bits that happens when next reaches 512.
        if (i > 0 && ++next > (1u << width) - 1 && width < 16) {
            put(257);
            ++width;
        }
    }
    // The length equals the number of literals, so only the dictionary size is left to refuse.
    const auto block = Block(35100, codes);
    std::vector<uint8_t> out(35100 + 8);
    uint32_t length = 0;
    LzwExpander expander;
    EXPECT_EQ(expander.Expand(block, out.data(), out.size(), &length), ExpandResult::BadCode);
}
