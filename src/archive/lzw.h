#pragma once
// The archive's LZW block: signature 0xFF67FEB2, unpacked length, then codes of 9 to 15
// bits packed most significant bit first. Codes 0-255 are bytes, 256 ends the stream, 257
// widens codes by one bit, 258 resets the dictionary, 259 upward are dictionary strings
// in the order they were added. Only completely filled bytes are stored.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace corvina::archive {

inline constexpr uint32_t kLzwSignature = 0xFF67FEB2;
inline constexpr size_t kLzwHeaderSize = 8;
inline constexpr uint32_t kLzwEnd = 256, kLzwWiden = 257, kLzwFlush = 258, kLzwFirstCode = 259;
inline constexpr uint32_t kLzwMaxCode = 0x7FFF;        // the coder resets once its next code passes this
inline constexpr uint32_t kLzwDictionarySize = 35023;  // entries a decoder must be able to hold

enum class ExpandResult {
    Ok,
    TooLarge,   // the unpacked length does not fit into the output
    Truncated,  // the block is shorter than its header, or the codes end before the output is full
    BadCode,    // a code that no coder writes: a string not yet defined, too many widenings,
                // a dictionary larger than any coder builds, a control code where a byte belongs
};

// Unpacked length of a block, or nullopt when the block is shorter than its header.
bool LzwUnpackedLength(std::span<const uint8_t> block, uint32_t* length);

// Expands blocks; holds its dictionary so that expanding allocates nothing.
class LzwExpander {
public:
    LzwExpander();
    // Writes exactly the unpacked length into out (capacity bytes) and stores it in *length.
    // Up to 8 bytes past the unpacked length may be overwritten when the capacity allows;
    // nothing is written past capacity.
    ExpandResult Expand(std::span<const uint8_t> block, uint8_t* out, size_t capacity, uint32_t* length);

private:
    struct Entry {
        uint32_t offset;  // where the string was first written in the output
        uint32_t length;
    };
    std::unique_ptr<Entry[]> m_entries;
};

// Compresses into a whole block (header included). Reuses its own tables and the output
// vector's capacity between calls.
class LzwCompressor {
public:
    LzwCompressor();
    void Compress(std::span<const uint8_t> input, std::vector<uint8_t>* block);

private:
    // A slot packs generation << 40 | (prefix << 8 | byte) << 16 | code, so one load and
    // one compare find a pair; a slot of an older generation is empty, which spares
    // clearing the table at every reset.
    static constexpr uint32_t kSlots = 1u << 16;
    std::unique_ptr<uint64_t[]> m_slots;
    uint32_t m_generation = 0;
};

// One-shot conveniences.
std::vector<uint8_t> LzwCompress(std::span<const uint8_t> input);
ExpandResult LzwExpand(std::span<const uint8_t> block, std::vector<uint8_t>* out);

}  // namespace corvina::archive
