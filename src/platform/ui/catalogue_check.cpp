#include "platform/ui/catalogue_check.h"

#include <algorithm>
#include <map>

namespace corvina::ui {

namespace {

constexpr uint8_t kMagic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};

// Block tags.
constexpr uint8_t kContexts = 0x2f, kHashes = 0x42, kMessages = 0x69, kNumerusRules = 0x88, kDependencies = 0x96,
                  kLanguage = 0xa7;
// Tags of a message's items.
constexpr uint8_t kTagEnd = 1, kTagTranslation = 3, kTagObsolete1 = 5, kTagSourceText = 6, kTagContext = 7,
                  kTagComment = 8;

// The .qm format stores its numbers big-endian.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Qt's hash of a message: its source text then its comment, as ELF hashes them; never 0.
uint32_t MessageHash(const uint8_t* source, size_t sourceSize, const uint8_t* comment, size_t commentSize) {
    uint32_t h = 0;
    auto add = [&h](const uint8_t* p, size_t n) {
        // Qt hashes the texts as C strings: a zero byte ends them.
        for (size_t i = 0; i < n && p[i] != 0; ++i) {
            h = (h << 4) + p[i];
            const uint32_t g = h & 0xf0000000u;
            if (g != 0) h ^= g >> 24;
            h &= ~g;
        }
    };
    add(source, sourceSize);
    add(comment, commentSize);
    return h != 0 ? h : 1;
}

struct Block {
    const uint8_t* data = nullptr;
    size_t size = 0;
    bool present = false;
};

// The messages one after another, each a list of items closed by kTagEnd; collects where
// each message starts, the only offsets the hash table may point to, with the hash of its
// texts where it carries its source text (0 where it does not, and cannot be checked).
std::string CheckMessages(const Block& b, std::map<uint32_t, uint32_t>* starts) {
    size_t at = 0;
    while (at < b.size) {
        const uint32_t start = static_cast<uint32_t>(at);
        const uint8_t* source = nullptr;
        const uint8_t* comment = nullptr;
        size_t sourceSize = 0, commentSize = 0;
        for (;;) {
            if (at >= b.size) return "a message runs past its block";
            const uint8_t tag = b.data[at++];
            if (tag == kTagEnd) {
                (*starts)[start] = source != nullptr ? MessageHash(source, sourceSize, comment, commentSize) : 0;
                break;
            }
            if (b.size - at < 4) return "a message item runs past its block";
            const uint32_t length = Be32(b.data + at);
            at += 4;
            switch (tag) {
            case kTagObsolete1: break;  // the four bytes were all
            case kTagTranslation:
                if (length % 2 != 0) return "a translation of an odd number of bytes";
                [[fallthrough]];
            case kTagSourceText:
            case kTagContext:
            case kTagComment:
                if (length > b.size - at) return "a message item runs past its block";
                if (tag == kTagSourceText) source = b.data + at, sourceSize = length;
                if (tag == kTagComment) comment = b.data + at, commentSize = length;
                at += length;
                break;
            default: return "a message item of an unknown kind";
            }
        }
    }
    return {};
}

// Pairs of a hash and the offset of its message, sorted by hash (Qt searches them by
// halving); every offset the start of a message, whose texts give that hash.
std::string CheckHashes(const Block& b, const std::map<uint32_t, uint32_t>& starts) {
    if (b.size == 0 || b.size % 8 != 0) return "a hash table of a wrong size";
    uint32_t previous = 0;
    for (size_t at = 0; at < b.size; at += 8) {
        const uint32_t hash = Be32(b.data + at);
        if (at > 0 && hash < previous) return "a hash table out of order";
        previous = hash;
        const auto message = starts.find(Be32(b.data + at + 4));
        if (message == starts.end()) return "a hash pointing outside the messages";
        if (message->second != 0 && message->second != hash) return "a message that does not match its hash";
    }
    return {};
}

// The plural rules: comparisons joined by and, or and rule breaks, each an operator byte
// and its one or two operands.
std::string CheckNumerusRules(const Block& b) {
    constexpr uint8_t kOpMask = 0x07, kBetween = 4, kAnd = 0xFD, kOr = 0xFE, kNewRule = 0xFF;
    if (b.size == 0) return {};
    size_t at = 0;
    for (;;) {
        const uint8_t op = b.data[at];
        if ((op & 0x80) != 0 || (op & kOpMask) == 0 || (op & kOpMask) > kBetween) return "a plural rule of an unknown kind";
        const size_t operands = (op & kOpMask) == kBetween ? 2 : 1;
        if (b.size - at - 1 < operands) return "a plural rule without its operand";
        at += 1 + operands;
        if (at == b.size) return {};
        const uint8_t join = b.data[at];
        if (join != kAnd && join != kOr && join != kNewRule) return "plural rules wrongly joined";
        if (++at == b.size) return "plural rules ending in a join";
    }
}

}  // namespace

std::string CatalogueFault(const uint8_t* data, size_t size) {
    if (data == nullptr || size < sizeof kMagic || !std::equal(kMagic, kMagic + sizeof kMagic, data))
        return "not a catalogue (no signature)";
    Block hashes, messages, numerus, language;
    size_t at = sizeof kMagic;
    while (at < size) {
        if (size - at < 5) return "cut short in a block header";
        const uint8_t tag = data[at];
        const uint32_t length = Be32(data + at + 1);
        at += 5;
        if (length > size - at) return "a block runs past the end of the file";
        Block* block = nullptr;
        switch (tag) {
        case kHashes: block = &hashes; break;
        case kMessages: block = &messages; break;
        case kNumerusRules: block = &numerus; break;
        case kLanguage: block = &language; break;
        case kContexts: return "a context table (not written for our catalogues)";
        case kDependencies: return "dependencies on other catalogues";
        default: return "a block of an unknown kind";
        }
        if (block->present) return "a block given twice";
        *block = Block{data + at, length, true};
        at += length;
    }
    // lrelease writes all four; a catalogue without one was cut short or is not ours.
    if (!language.present || !messages.present || !hashes.present || !numerus.present) return "a block missing";
    std::map<uint32_t, uint32_t> starts;
    if (std::string fault = CheckMessages(messages, &starts); !fault.empty()) return fault;
    if (std::string fault = CheckHashes(hashes, starts); !fault.empty()) return fault;
    return CheckNumerusRules(numerus);
}

}  // namespace corvina::ui
