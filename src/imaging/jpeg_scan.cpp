// Entropy-coded scan: bit reader, Huffman decoding, block placement and row output.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/jpeg_internal.h"

namespace corvina::imaging::jpeg {

bool BuildHuffmanTable(const uint8_t counts[16], std::span<const uint8_t> symbols, HuffmanTable& table) {
    table = HuffmanTable{};
    size_t total = 0;
    for (int i = 0; i < 16; ++i) total += counts[i];
    if (total > table.symbols.size() || total > symbols.size()) return false;
    std::copy_n(symbols.begin(), total, table.symbols.begin());
    // T.81 Annex C: consecutive codes within a length, doubled on moving to the next. Kept
    // in 16 bits; a length whose codes have run past its range can never match.
    uint32_t code = 0;
    uint16_t index = 0;
    for (int len = 1; len <= 16; ++len) {
        table.start[len] = static_cast<uint16_t>(code);
        table.count[len] = counts[len - 1];
        table.offset[len] = index;
        code += counts[len - 1];
        index = static_cast<uint16_t>(index + counts[len - 1]);
        code <<= 1;
    }
    for (uint32_t bits = 0; bits < (1u << kLookaheadBits); ++bits) {
        for (int len = 1; len <= kLookaheadBits; ++len) {
            uint16_t k = static_cast<uint16_t>((bits >> (kLookaheadBits - len)) - table.start[len]);
            if (k >= table.count[len]) continue;
            uint8_t symbol = table.symbols[table.offset[len] + k];
            table.fast[bits] = static_cast<uint16_t>(len << 8 | symbol);
            int run = symbol >> 4, size = symbol & 15;
            if (size != 0 && len + size <= kLookaheadBits) {
                int raw = static_cast<int>(bits >> (kLookaheadBits - len - size)) & ((1 << size) - 1);
                int value = raw < (1 << (size - 1)) ? raw - (1 << size) + 1 : raw;
                table.fastAc[bits] = value * 65536 + (run << 8 | (len + size));
            }
            break;
        }
    }
    return true;
}

namespace {

// Bits from the most significant end of each byte; FF 00 is the data byte FF (T.81 F.1.2.3).
// Reading stops at a marker or the end of the data; past it the reader gives zero bits and
// remembers how many, and a block that used any of them is damaged.
class BitReader {
public:
    BitReader(std::span<const uint8_t> data, size_t pos) : m_data(data.data()), m_size(data.size()), m_pos(pos) {}

    void Refill() {
        // Fast path: eight bytes ahead hold no 0xFF, so they are all data.
        if (!m_stopped && m_count <= 56 && m_size - m_pos >= 8) {
            uint64_t ahead;
            std::memcpy(&ahead, m_data + m_pos, 8);
            ahead = __builtin_bswap64(ahead);
            const uint64_t notFF = ~ahead;
            if (((notFF - 0x0101010101010101ull) & ~notFF & 0x8080808080808080ull) == 0) {
                const int bytes = (64 - m_count) >> 3;
                const uint64_t taken = bytes == 8 ? ahead : ahead >> (64 - 8 * bytes);
                m_acc |= taken << (64 - m_count - 8 * bytes);
                m_count += 8 * bytes;
                m_pos += static_cast<size_t>(bytes);
                return;
            }
        }
        while (m_count <= 56) {
            if (m_stopped) {
                int add = (64 - m_count) & ~7;
                m_count += add;
                m_padded += add;
                return;
            }
            if (m_pos >= m_size) {
                m_stopped = true;
                continue;
            }
            uint8_t b = m_data[m_pos];
            if (b == 0xFF) {
                if (m_pos + 1 < m_size && m_data[m_pos + 1] == 0) {
                    m_pos += 2;
                } else {
                    m_stopped = true;  // a marker: left in place for the restart search
                    continue;
                }
            } else {
                ++m_pos;
            }
            m_acc |= static_cast<uint64_t>(b) << (56 - m_count);
            m_count += 8;
        }
    }

    uint32_t Peek(int n) const { return static_cast<uint32_t>(m_acc >> (64 - n)); }
    void Skip(int n) {
        m_acc <<= n;
        m_count -= n;
    }
    uint32_t Get(int n) {
        if (n == 0) return 0;
        uint32_t v = Peek(n);
        Skip(n);
        return v;
    }
    bool NeedsRefill() const { return m_count < 32; }
    // True when bits beyond a marker or the end of the data were used.
    bool Overrun() const { return m_count < m_padded; }

    // Drops the bits left, finds the next marker and goes on after it. Returns the marker
    // code, or -1 when the data ends first.
    int NextMarker() {
        m_acc = 0;
        m_count = 0;
        m_padded = 0;
        m_stopped = false;
        while (m_pos < m_size) {
            if (m_data[m_pos++] != 0xFF) continue;
            if (m_pos >= m_size) break;
            uint8_t code = m_data[m_pos++];
            if (code != 0) return code;
        }
        m_pos = m_size;
        return -1;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos;
    uint64_t m_acc = 0;
    int m_count = 0;
    int m_padded = 0;
    bool m_stopped = false;
};

inline int Extend(uint32_t raw, int size) {
    int v = static_cast<int>(raw);
    return size == 0 ? 0 : v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
}

// Codes longer than the lookahead fall back to the length-by-length search (T.81 F.16).
int DecodeSlow(BitReader& bits, const HuffmanTable& table) {
    uint32_t window = bits.Peek(16);
    for (int len = kLookaheadBits + 1; len <= 16; ++len) {
        uint16_t k = static_cast<uint16_t>((window >> (16 - len)) - table.start[len]);
        if (k < table.count[len]) {
            bits.Skip(len);
            return table.symbols[table.offset[len] + k];
        }
    }
    throw DecodeError{};
}

inline int DecodeSymbol(BitReader& bits, const HuffmanTable& table) {
    uint16_t e = table.fast[bits.Peek(kLookaheadBits)];
    if (e) {
        bits.Skip(e >> 8);
        return e & 0xFF;
    }
    return DecodeSlow(bits, table);
}

// One block (T.81 F.2.2): coefficients dequantized into natural order. Returns the mask of
// rows holding non-zero coefficients.
unsigned DecodeBlock(BitReader& bits, const HuffmanTable& dc, const HuffmanTable& ac, const uint16_t* quant,
                     uint32_t& prediction, int32_t* coef) {
    if (bits.NeedsRefill()) bits.Refill();
    int size = DecodeSymbol(bits, dc);
    if (size > 16) throw DecodeError{};
    if (bits.NeedsRefill()) bits.Refill();
    prediction += static_cast<uint32_t>(Extend(bits.Get(size), size));
    coef[0] = static_cast<int32_t>(prediction * quant[0]);
    unsigned rowMask = 1;
    for (int k = 1; k < 64;) {
        if (bits.NeedsRefill()) bits.Refill();
        int32_t f = ac.fastAc[bits.Peek(kLookaheadBits)];
        if (f) {
            bits.Skip(f & 0xFF);
            k += (f >> 8) & 0xFF;
            if (k > 63) throw DecodeError{};
            int pos = kZigzag[k];
            coef[pos] = (f >> 16) * quant[k];
            rowMask |= 1u << (pos >> 3);
            ++k;
            continue;
        }
        int rs = DecodeSymbol(bits, ac);
        int run = rs >> 4, s = rs & 15;
        if (s == 0) {
            if (run != 15) {
                if (rs == 0) break;  // end of block
                throw DecodeError{};
            }
            if (k + 16 > 64) throw DecodeError{};
            k += 16;
            continue;
        }
        k += run;
        if (k > 63) throw DecodeError{};
        int pos = kZigzag[k];
        coef[pos] = Extend(bits.Get(s), s) * quant[k];
        rowMask |= 1u << (pos >> 3);
        ++k;
    }
    if (bits.Overrun()) throw DecodeError{};
    return rowMask;
}

// Puts a block of samples at dst, each sample repeated into an hs x vs square (T.81 A.2).
void PlaceBlock(const int16_t* block, int hs, int vs, int16_t* dst, size_t stride) {
    if (hs == 1 && vs == 1) {
        for (int y = 0; y < 8; ++y) std::memcpy(dst + y * stride, block + y * 8, 16);
        return;
    }
    if (hs == 2 && vs == 2) {  // 4:2:0 chroma
        for (int y = 0; y < 8; ++y) {
            int16_t* row = dst + static_cast<size_t>(2 * y) * stride;
            for (int x = 0; x < 8; ++x) row[2 * x] = row[2 * x + 1] = block[y * 8 + x];
            std::memcpy(row + stride, row, 32);
        }
        return;
    }
    for (int y = 0; y < 8; ++y) {
        int16_t* row = dst + static_cast<size_t>(y * vs) * stride;
        if (hs == 2) {
            for (int x = 0; x < 8; ++x) row[2 * x] = row[2 * x + 1] = block[y * 8 + x];
        } else {
            for (int x = 0; x < 8; ++x)
                for (int i = 0; i < hs; ++i) row[x * hs + i] = block[y * 8 + x];
        }
        for (int i = 1; i < vs; ++i) std::memcpy(row + i * stride, row, sizeof(int16_t) * 8 * hs);
    }
}

}  // namespace

void DecodeScan(std::span<const uint8_t> data, size_t pos, const Frame& frame, dd::Surface& surface,
                const PixelOutput& output) {
    const int mcusAcross = ((frame.width + 7) / 8 + frame.hmax - 1) / frame.hmax;
    const int mcusDown = ((frame.height + 7) / 8 + frame.vmax - 1) / frame.vmax;
    const size_t stride = static_cast<size_t>(mcusAcross) * frame.hmax * 8;
    const int planeRows = frame.vmax * 8;
    const int n = frame.componentCount;
    std::vector<int16_t> planes[3];
    for (int c = 0; c < n; ++c) planes[c].assign(stride * planeRows, 0);

    BitReader bits(data, pos);
    uint32_t prediction[3] = {0, 0, 0};
    alignas(32) int32_t coef[64] = {};  // all zero between blocks
    alignas(32) int16_t block[64];
    const long totalMcus = static_cast<long>(mcusAcross) * mcusDown;
    long mcuIndex = 0;
    int untilRestart = frame.restartInterval;
    int rowsWritten = 0;

    for (int my = 0; my < mcusDown; ++my) {
        for (int mx = 0; mx < mcusAcross; ++mx) {
            for (int c = 0; c < n; ++c) {
                const Component& comp = frame.components[c];
                const HuffmanTable& dc = frame.dc[comp.dcTable];
                const HuffmanTable& ac = frame.ac[comp.acTable];
                const uint16_t* quant = frame.quant[comp.quant].data();
                for (int bv = 0; bv < comp.v; ++bv) {
                    for (int bh = 0; bh < comp.h; ++bh) {
                        unsigned rowMask = DecodeBlock(bits, dc, ac, quant, prediction[c], coef);
                        TransformBlock(coef, rowMask, block);
                        for (unsigned m = rowMask, v = 0; m; m >>= 1, ++v)
                            if (m & 1) std::memset(coef + 8 * v, 0, 8 * sizeof(int32_t));
                        int16_t* dst = planes[c].data() + static_cast<size_t>(bv * 8 * comp.vs) * stride +
                                       static_cast<size_t>(mx) * frame.hmax * 8 + bh * 8 * comp.hs;
                        PlaceBlock(block, comp.hs, comp.vs, dst, stride);
                    }
                }
            }
            ++mcuIndex;
            if (frame.restartInterval != 0 && --untilRestart == 0) {
                untilRestart = frame.restartInterval;
                if (mcuIndex < totalMcus) {
                    int marker = bits.NextMarker();
                    if (marker >= 0xD0 && marker <= 0xD7) prediction[0] = prediction[1] = prediction[2] = 0;
                }
            }
        }
        int rows = std::min(planeRows, frame.height - rowsWritten);
        for (int r = 0; r < rows; ++r) {
            size_t at = static_cast<size_t>(r) * stride;
            ConvertRow(planes[0].data() + at, n == 3 ? planes[1].data() + at : nullptr,
                       n == 3 ? planes[2].data() + at : nullptr, frame.width, rowsWritten + r,
                       surface.Row(rowsWritten + r), output);
        }
        rowsWritten += rows;
    }
}

}  // namespace corvina::imaging::jpeg
