/*
 * Writes a complete baseline JPEG byte stream from a PictureSpec and caller-chosen quantized
 * blocks. Build emits the header segments (SOI, APP0, one flat quantization table, SOF0, one DC
 * and one AC Huffman table, an optional DRI, SOS), entropy-codes the blocks through a BitWriter
 * that appends to the same output vector, and ends with EOI. Every DC code is 4 bits and every AC
 * code 8 bits, so a DC category or an AC symbol index is written directly as its code. BlockCount
 * and Build compute the same MCU grid, and Build reads exactly that many blocks in order.
 */
#include "jpeg_builder.h"

#include <algorithm>
#include <stdexcept>

namespace corvina::imaging::test {

namespace {

// Packs bits most significant first into m_out; a byte is appended only once all 8 bits are
// filled, so Flush must run before a marker is written or the stream ends.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : m_out(out) {}
    // Writes the low count bits of bits, highest first; count 0 writes nothing, which is what
    // category 0 needs.
    void Put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            m_byte = static_cast<uint8_t>(m_byte << 1 | (bits >> i & 1));
            if (++m_filled == 8) Emit();
        }
    }
    // Pads the last byte with 1-bits (T.81 F.1.2.3).
    void Flush() {
        while (m_filled != 0) Put(1, 1);
    }

private:
    void Emit() {
        m_out.push_back(m_byte);
        // Byte stuffing: a 0xFF data byte is followed by 0, so a decoder does not take it for the
        // start of a marker.
        if (m_byte == 0xFF) m_out.push_back(0);
        m_byte = 0;
        m_filled = 0;
    }
    std::vector<uint8_t>& m_out;
    uint8_t m_byte = 0;
    int m_filled = 0;
};

// Number of bits in |v|, the size category: 0 for 0, 3 for 5 or -5, 11 for 1024.
int Category(int v) {
    int a = v < 0 ? -v : v, s = 0;
    while (a) {
        ++s;
        a >>= 1;
    }
    return s;
}

// Negative values are sent as v + 2^s - 1, so their leading bit is 0: v = -5, s = 3 gives 2,
// written as 010.
uint32_t ValueBits(int v, int s) { return static_cast<uint32_t>(v < 0 ? v + (1 << s) - 1 : v); }

// The AC symbols in code order: EOB, ZRL, 160 run/size pairs, then 0x50, which is 163 symbols,
// each with an 8-bit code equal to its index.
std::vector<int> AcSymbols() {
    std::vector<int> symbols = {0x00, 0xF0};
    for (int r = 0; r < 16; ++r)
        for (int s = 1; s <= 10; ++s) symbols.push_back(r << 4 | s);
    symbols.push_back(0x50);
    return symbols;
}

// Big-endian, as every JPEG length and dimension field is.
void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

}  // namespace

// Linear search in the list built once on first call; any pair not in the list, such as size 11 or
// size 0 with run 1, throws.
int JpegBuilder::AcSymbolIndex(int rs) {
    static const std::vector<int> symbols = AcSymbols();
    for (size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i] == rs) return static_cast<int>(i);
    throw std::invalid_argument("AC symbol not in the table");
}

int JpegBuilder::BlockCount() const {
    int hmax = 1, vmax = 1, perMcu = 0;
    for (auto s : m_spec.components) {
        hmax = std::max(hmax, s.h);
        vmax = std::max(vmax, s.v);
        perMcu += s.h * s.v;
    }
    // Blocks across rounded up, then MCUs across rounded up: width 17 with hmax 2 gives 3 blocks
    // and 2 MCUs.
    int across = ((m_spec.width + 7) / 8 + hmax - 1) / hmax;
    int down = ((m_spec.height + 7) / 8 + vmax - 1) / vmax;
    return across * down * perMcu;
}

std::vector<uint8_t> JpegBuilder::Build(const std::vector<Block>& blocks) const {
    std::vector<uint8_t> out = {0xFF, 0xD8};
    // APP0 "JFIF"
    const uint8_t app0[] = {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    out.insert(out.end(), std::begin(app0), std::end(app0));
    // DQT: table 0
    out.insert(out.end(), {0xFF, 0xDB});
    // 67 = 2 length bytes + 1 precision/table byte + 64 one-byte entries; quant is truncated to a
    // byte.
    Put16(out, 67);
    out.push_back(0);
    for (int i = 0; i < 64; ++i) out.push_back(static_cast<uint8_t>(m_spec.quant));
    // SOF0
    const int n = static_cast<int>(m_spec.components.size());
    out.insert(out.end(), {0xFF, 0xC0});
    // The length counts itself: 8 fixed bytes plus 3 per component (id i + 1, sampling byte, table
    // 0).
    Put16(out, 8 + 3 * n);
    out.push_back(8);
    Put16(out, m_spec.height);
    Put16(out, m_spec.width);
    out.push_back(static_cast<uint8_t>(n));
    for (int i = 0; i < n; ++i) {
        out.push_back(static_cast<uint8_t>(i + 1));
        out.push_back(static_cast<uint8_t>(m_spec.components[i].h << 4 | m_spec.components[i].v));
        out.push_back(0);
    }
    // DHT: DC 0 and AC 0
    out.insert(out.end(), {0xFF, 0xC4});
    const std::vector<int> ac = AcSymbols();
    // 2 length bytes, then per table a class/id byte and 16 counts, plus 12 DC and 163 AC symbols:
    // 211 in all.
    Put16(out, 2 + 17 + 12 + 17 + static_cast<int>(ac.size()));
    out.push_back(0x00);
    // All 12 DC codes are 4 bits long, so the canonical codes are 0..11 and category s has code s.
    for (int len = 1; len <= 16; ++len) out.push_back(len == 4 ? 12 : 0);
    for (int s = 0; s < 12; ++s) out.push_back(static_cast<uint8_t>(s));
    out.push_back(0x10);
    for (int len = 1; len <= 16; ++len) out.push_back(len == 8 ? static_cast<uint8_t>(ac.size()) : 0);
    for (int s : ac) out.push_back(static_cast<uint8_t>(s));
    if (m_spec.restartInterval) {
        out.insert(out.end(), {0xFF, 0xDD, 0, 4});
        Put16(out, m_spec.restartInterval);
    }
    // SOS
    out.insert(out.end(), {0xFF, 0xDA});
    // 6 fixed bytes plus 2 per component (id, DC/AC table 0).
    Put16(out, 6 + 2 * n);
    out.push_back(static_cast<uint8_t>(n));
    for (int i = 0; i < n; ++i) {
        out.push_back(static_cast<uint8_t>(i + 1));
        out.push_back(0x00);
    }
    // Coefficients 0 to 63 with approximation 0: one sequential scan holding every coefficient.
    out.insert(out.end(), {0, 63, 0});

    BitWriter bits(out);
    int hmax = 1, vmax = 1;
    for (auto s : m_spec.components) {
        hmax = std::max(hmax, s.h);
        vmax = std::max(vmax, s.v);
    }
    // Same grid as BlockCount, without the per-MCU block factor.
    const int mcus = ((m_spec.width + 7) / 8 + hmax - 1) / hmax * (((m_spec.height + 7) / 8 + vmax - 1) / vmax);
    std::vector<int> prediction(n, 0);
    size_t next = 0;
    for (int mcu = 0; mcu < mcus; ++mcu) {
        // Before every restartInterval-th MCU the byte is padded, RSTn is written cycling D0..D7
        // and DC predictions restart at 0; with interval 4, MCU 4 gets D0, MCU 8 D1 and MCU 36 D0
        // again.
        if (m_spec.restartInterval && mcu > 0 && mcu % m_spec.restartInterval == 0) {
            bits.Flush();
            out.push_back(0xFF);
            out.push_back(static_cast<uint8_t>(0xD0 + (mcu / m_spec.restartInterval - 1) % 8));
            std::fill(prediction.begin(), prediction.end(), 0);
        }
        for (int c = 0; c < n; ++c) {
            for (int b = 0; b < m_spec.components[c].h * m_spec.components[c].v; ++b) {
                // at() throws std::out_of_range when fewer blocks are given than the grid needs.
                const Block& block = blocks.at(next++);
                // DC is coded as the difference from the previous block of the same component.
                int diff = block.zz[0] - prediction[c];
                prediction[c] = block.zz[0];
                int s = Category(diff);
                bits.Put(static_cast<uint32_t>(s), 4);
                bits.Put(ValueBits(diff, s), s);
                // The raw path writes the tokens exactly and skips end of block, so a test can
                // build streams a normal encoder would not.
                if (block.rawAc) {
                    for (auto [rs, value] : block.acTokens) {
                        bits.Put(static_cast<uint32_t>(AcSymbolIndex(rs)), 8);
                        bits.Put(ValueBits(value, rs & 15), rs & 15);
                    }
                    continue;
                }
                int run = 0;
                int last = 0;
                // Index of the last nonzero AC coefficient, or 0 when there is none; the loop
                // below stops there.
                for (int k = 1; k < 64; ++k)
                    if (block.zz[k]) last = k;
                for (int k = 1; k <= last; ++k) {
                    if (block.zz[k] == 0) {
                        ++run;
                        continue;
                    }
                    // Each run of 16 zeros before a nonzero value becomes a ZRL symbol.
                    while (run > 15) {
                        bits.Put(static_cast<uint32_t>(AcSymbolIndex(0xF0)), 8);
                        run -= 16;
                    }
                    int sz = Category(block.zz[k]);
                    bits.Put(static_cast<uint32_t>(AcSymbolIndex(run << 4 | sz)), 8);
                    bits.Put(ValueBits(block.zz[k], sz), sz);
                    run = 0;
                }
                // End of block only when zeros trail; a nonzero zz[63] ends the block without one.
                if (last < 63) bits.Put(static_cast<uint32_t>(AcSymbolIndex(0x00)), 8);
            }
        }
    }
    // Pads the final partial byte so EOI starts on a byte boundary.
    bits.Flush();
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

}  // namespace corvina::imaging::test
