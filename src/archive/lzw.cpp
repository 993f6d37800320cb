#include "archive/lzw.h"

#include <cstring>

#include "platform/base/little_endian.h"

namespace corvina::archive {
namespace {

// Codes most significant bit first from a left-aligned 64-bit window. Past the last
// stored byte every read yields the end code, as the partly filled last byte is never
// stored.
class BitReader {
public:
    BitReader(const uint8_t* p, const uint8_t* end) : m_p(p), m_end(end) {}
    uint32_t Read(int width) {
        if (m_count < width) {
            Refill();
            if (m_count < width) {
                // The rest is part of a code cut off at the end; it must not be read
                // again at a narrower width after the reset that the end code causes.
                m_count = 0;
                m_window = 0;
                return kLzwEnd;
            }
        }
        uint32_t v = static_cast<uint32_t>(m_window >> (64 - width));
        m_window <<= width;
        m_count -= width;
        return v;
    }

private:
    void Refill() {
        if (m_end - m_p >= 8) {
            uint64_t next = 0;
            for (int i = 0; i < 8; ++i) next = (next << 8) | m_p[i];
            int take = (64 - m_count) >> 3;
            m_window |= (take == 8 ? next : next >> (64 - 8 * take)) << (64 - m_count - 8 * take);
            m_p += take;
            m_count += 8 * take;
            return;
        }
        while (m_count <= 56 && m_p < m_end) {
            m_window |= uint64_t(*m_p++) << (56 - m_count);
            m_count += 8;
        }
    }
    const uint8_t* m_p;
    const uint8_t* m_end;
    uint64_t m_window = 0;
    int m_count = 0;
};

class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : m_out(out) {}
    void Write(uint32_t code, int width) {
        m_window = (m_window << width) | code;
        m_count += width;
        if (m_count >= 32) {
            m_count -= 32;
            uint32_t v = static_cast<uint32_t>(m_window >> m_count);
            m_out[0] = uint8_t(v >> 24);
            m_out[1] = uint8_t(v >> 16);
            m_out[2] = uint8_t(v >> 8);
            m_out[3] = uint8_t(v);
            m_out += 4;
        }
    }
    // Writes the completely filled bytes; the bits of a last partial byte are dropped.
    uint8_t* Finish() {
        while (m_count >= 8) {
            m_count -= 8;
            *m_out++ = static_cast<uint8_t>(m_window >> m_count);
        }
        return m_out;
    }

private:
    uint8_t* m_out;
    uint64_t m_window = 0;
    int m_count = 0;
};

inline uint32_t SlotHash(uint32_t key) { return (key * 2654435761u) >> 16; }

}  // namespace

bool LzwUnpackedLength(std::span<const uint8_t> block, uint32_t* length) {
    if (block.size() < kLzwHeaderSize) return false;
    *length = LoadLe32(block.data() + 4);
    return true;
}

LzwExpander::LzwExpander() : m_entries(new Entry[kLzwDictionarySize]) {}

ExpandResult LzwExpander::Expand(std::span<const uint8_t> block, uint8_t* out, size_t capacity, uint32_t* length) {
    uint32_t total;
    if (!LzwUnpackedLength(block, &total)) return ExpandResult::Truncated;
    if (total > capacity) return ExpandResult::TooLarge;
    *length = total;
    // Strings are copied eight bytes at a time while that stays inside the output.
    const size_t wideLimit = capacity >= 8 ? capacity - 8 : 0;
    BitReader bits(block.data() + kLzwHeaderSize, block.data() + block.size());
    Entry* const entries = m_entries.get();
    size_t pos = 0;

    while (pos < total) {
        // A new dictionary: the first code is a plain byte.
        int width = 9;
        uint32_t next = kLzwFirstCode;
        uint32_t code = bits.Read(width);
        if (code == kLzwEnd) break;
        if (code > 0xFF) return ExpandResult::BadCode;
        size_t prevPos = pos;
        uint32_t prevLength = 1;
        out[pos++] = static_cast<uint8_t>(code);

        while (pos < total) {
            code = bits.Read(width);
            if (code == kLzwEnd || code == kLzwFlush) break;
            if (code == kLzwWiden) {
                if (++width > 16) return ExpandResult::BadCode;
                continue;
            }
            const size_t curPos = pos;
            const size_t room = total - pos;
            uint32_t curLength;
            if (code < 256) {
                out[pos++] = static_cast<uint8_t>(code);
                curLength = 1;
            } else {
                size_t from;
                bool defining = false;
                if (code < next) {
                    from = entries[code].offset;
                    curLength = entries[code].length;
                } else if (code == next) {
                    // The string being defined: the previous one and its own first byte.
                    from = prevPos;
                    curLength = prevLength + 1;
                    defining = true;
                } else {
                    return ExpandResult::BadCode;
                }
                const size_t n = curLength < room ? curLength : room;
                const size_t copy = defining && n == curLength ? n - 1 : n;
                if (pos + copy <= wideLimit) {
                    // The source ends at or before the destination, so eight-byte steps
                    // never read a byte this copy has already overwritten.
                    for (size_t k = 0; k < copy; k += 8) {
                        uint64_t chunk;
                        std::memcpy(&chunk, out + from + k, 8);
                        std::memcpy(out + pos + k, &chunk, 8);
                    }
                } else {
                    std::memmove(out + pos, out + from, copy);
                }
                if (defining && n == curLength) out[pos + copy] = out[from];
                pos += n;
            }
            if (pos >= total) break;
            if (next >= kLzwDictionarySize) return ExpandResult::BadCode;
            entries[next++] = {static_cast<uint32_t>(prevPos), prevLength + 1};
            prevPos = curPos;
            prevLength = curLength;
        }
    }
    return pos == total ? ExpandResult::Ok : ExpandResult::Truncated;
}

LzwCompressor::LzwCompressor() : m_slots(new uint64_t[kSlots]()) {}

void LzwCompressor::Compress(std::span<const uint8_t> input, std::vector<uint8_t>* block) {
    const size_t n = input.size();
    // Codes are at most 15 bits; with the widen and reset codes that stays below two
    // bytes per input byte.
    block->resize(2 * n + 1040);
    uint8_t* const base = block->data();
    StoreLe32(base, kLzwSignature);
    StoreLe32(base + 4, static_cast<uint32_t>(n));
    BitWriter bits(base + kLzwHeaderSize);

    uint64_t* const slots = m_slots.get();
    constexpr uint32_t kMaxGeneration = (1u << 24) - 1;
    auto reset = [&] {
        if (++m_generation > kMaxGeneration) {
            std::memset(slots, 0, sizeof(uint64_t) * kSlots);
            m_generation = 1;
        }
    };
    reset();
    int width = 9;
    uint32_t next = kLzwFirstCode;
    uint32_t threshold = 511;
    uint64_t generation = m_generation;

    const uint8_t* in = input.data();
    uint32_t current = n > 0 ? in[0] : kLzwEnd;
    for (size_t i = 1; i < n; ++i) {
        const uint8_t b = in[i];
        const uint32_t key = (current << 8) | b;
        const uint64_t wanted = (generation << 24) | key;
        uint32_t h = SlotHash(key);
        uint64_t slot;
        for (;;) {
            slot = slots[h];
            if ((slot >> 16) == wanted) break;
            if ((slot >> 40) != generation) goto absent;
            h = (h + 1) & (kSlots - 1);
        }
        current = static_cast<uint32_t>(slot & 0xFFFF);
        continue;
    absent:
        slots[h] = (wanted << 16) | next;
        ++next;
        bits.Write(current, width);
        if (next > kLzwMaxCode) {
            bits.Write(kLzwFlush, width);
            reset();
            generation = m_generation;
            width = 9;
            next = kLzwFirstCode;
            threshold = 511;
        } else if (next > threshold) {
            bits.Write(kLzwWiden, width);
            ++width;
            threshold = threshold * 2 + 1;
        }
        current = b;
    }
    bits.Write(current, width);
    bits.Write(kLzwEnd, width);
    block->resize(static_cast<size_t>(bits.Finish() - base));
}

std::vector<uint8_t> LzwCompress(std::span<const uint8_t> input) {
    LzwCompressor compressor;
    std::vector<uint8_t> block;
    compressor.Compress(input, &block);
    return block;
}

ExpandResult LzwExpand(std::span<const uint8_t> block, std::vector<uint8_t>* out) {
    uint32_t total;
    if (!LzwUnpackedLength(block, &total)) return ExpandResult::Truncated;
    // Each code is at least 9 bits and the k-th code after a reset stands for at most k
    // bytes, so c codes make at most c(c+1)/2 bytes: refuse a length the block could never
    // fill before allocating for it.
    const uint64_t codes = uint64_t(block.size() - kLzwHeaderSize) * 8 / 9 + 1;
    if (total > codes * (codes + 1) / 2) return ExpandResult::TooLarge;
    out->assign(total + 8, 0);
    LzwExpander expander;
    uint32_t length = 0;
    ExpandResult r = expander.Expand(block, out->data(), out->size(), &length);
    out->resize(r == ExpandResult::Ok ? length : 0);
    return r;
}

}  // namespace corvina::archive
