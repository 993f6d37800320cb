#pragma once
// Damaged copies of a translation catalogue (.qm), the same on every run: bits flipped in
// each part of its structure, the file cut short, blocks of random bytes, and bytes
// changed all over as a disk or a careless edit would. Standard library only, so Snapview's
// tests use it too.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace corvina::testing {

struct DamagedCatalogue {
    std::string what;
    std::vector<uint8_t> bytes;
    // Every byte changed lies inside the text of a translation: another text, not damage
    // a check could see.
    bool textOnly = false;
};

inline uint32_t CatalogueBe32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Where a catalogue's blocks lie: the header of each (its tag byte) and its data.
struct CatalogueBlock {
    uint8_t tag;
    size_t header, data, size;
};

inline std::vector<CatalogueBlock> CatalogueBlocks(const std::vector<uint8_t>& qm) {
    std::vector<CatalogueBlock> blocks;
    for (size_t at = 16; at + 5 <= qm.size();) {
        const size_t size = CatalogueBe32(qm, at + 1);
        blocks.push_back({qm[at], at, at + 5, size});
        at += 5 + size;
    }
    return blocks;
}

// Whether byte `at` lies in the text of a translation (item tag 3) or of a context's name
// (tag 7) in the messages block. Neither is hashed, so a change there leaves a well-formed
// catalogue: a changed translation shows as it is, a changed context only loses that
// message, which then shows in Japanese.
inline std::vector<bool> TextBytes(const std::vector<uint8_t>& qm) {
    std::vector<bool> text(qm.size(), false);
    for (const CatalogueBlock& blk : CatalogueBlocks(qm)) {
        if (blk.tag != 0x69) continue;
        for (size_t at = blk.data; at < blk.data + blk.size;) {
            const uint8_t tag = qm[at];
            if (tag == 1) {
                ++at;
                continue;
            }
            const size_t size = tag == 5 ? 0 : CatalogueBe32(qm, at + 1);
            if (tag == 3 || tag == 7)
                for (size_t k = 0; k < size; ++k) text[at + 5 + k] = true;
            at += 5 + size;
        }
    }
    return text;
}

inline std::vector<DamagedCatalogue> DamagedCatalogues(const std::vector<uint8_t>& qm) {
    std::vector<DamagedCatalogue> out;
    const std::vector<bool> text = TextBytes(qm);
    auto with = [&](std::string what, auto change) {
        std::vector<uint8_t> b = qm;
        change(b);
        bool textOnly = b.size() == qm.size();
        for (size_t i = 0; textOnly && i < b.size(); ++i) textOnly = b[i] == qm[i] || text[i];
        out.push_back({std::move(what), std::move(b), textOnly});
    };
    const std::vector<CatalogueBlock> blocks = CatalogueBlocks(qm);
    const CatalogueBlock* hashes = nullptr;
    const CatalogueBlock* messages = nullptr;
    const CatalogueBlock* numerus = nullptr;
    for (const CatalogueBlock& b : blocks) {
        if (b.tag == 0x42) hashes = &b;
        if (b.tag == 0x69) messages = &b;
        if (b.tag == 0x88) numerus = &b;
    }
    // Bits flipped in each part of the structure.
    with("signature", [](auto& b) { b[3] ^= 0x01; });
    for (const CatalogueBlock& blk : blocks) {
        const std::string tag = std::to_string(blk.tag);
        with("tag of block " + tag, [&](auto& b) { b[blk.header] ^= 0x10; });
        with("length of block " + tag + " grown", [&](auto& b) { b[blk.header + 4] ^= 0x01; });
        with("length of block " + tag + " huge", [&](auto& b) { b[blk.header + 1] = 0x7f; });
    }
    if (hashes != nullptr) {
        with("first hash's offset", [&](auto& b) { b[hashes->data + 7] ^= 0x03; });
        with("last hash's offset far out", [&](auto& b) { b[hashes->data + hashes->size - 4] = 0x40; });
        with("a hash's value", [&](auto& b) { b[hashes->data + 8 * (hashes->size / 16) + 3] ^= 0x01; });
    }
    if (messages != nullptr) {
        // The first message's first item: its tag, then its length.
        with("tag of a message's item", [&](auto& b) { b[messages->data] = 0x02; });
        with("length of a message's item huge", [&](auto& b) { b[messages->data + 1] = 0x7f; });
        with("length of a translation odd", [&](auto& b) { b[messages->data + 4] ^= 0x01; });
        with("a source text's byte", [&](auto& b) {
            // The first message's source text, which its hash must match.
            size_t at = messages->data;
            while (b[at] != 0x06) at += 5 + CatalogueBe32(b, at + 1);
            b[at + 5] ^= 0x20;
        });
    }
    if (numerus != nullptr && numerus->size > 0) with("a plural rule's operator", [&](auto& b) { b[numerus->data] = 0x87; });
    // Cut short: in the signature, in a block's header, in its data, one byte before the end.
    for (size_t cut : {size_t(0), size_t(10), size_t(16), size_t(19), qm.size() / 3, qm.size() / 2, qm.size() - 1})
        with("cut at " + std::to_string(cut), [cut](auto& b) { b.resize(cut); });
    with("a byte more at the end", [](auto& b) { b.push_back(0); });
    std::mt19937 random(20261217);
    // Blocks of random bytes at random places.
    for (int i = 0; i < 8; ++i) {
        const size_t length = 16 + random() % 48;
        const size_t at = random() % (qm.size() - length);
        with("random bytes at " + std::to_string(at), [&](auto& b) {
            for (size_t k = 0; k < length; ++k) b[at + k] = static_cast<uint8_t>(random());
        });
    }
    // Sixty bytes changed all over.
    for (int i = 0; i < 12; ++i) {
        with("sixty scattered bytes, #" + std::to_string(i), [&](auto& b) {
            for (int k = 0; k < 60; ++k) b[random() % b.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        });
    }
    // Nothing like a catalogue at all.
    with("random file", [&](auto& b) {
        for (auto& byte : b) byte = static_cast<uint8_t>(random());
    });
    return out;
}

}  // namespace corvina::testing
