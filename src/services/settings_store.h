#pragma once
// The settings dictionary and its file, profile.dat: key "section/name" to text, in a
// hash table of 17 buckets whose order decides the byte order of the written file.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::services {

class SettingsMap {
public:
    static constexpr size_t kBuckets = 17;
    static constexpr uint8_t kSignature[16] = {0xe1, 0x22, 0x8a, 0x67, 0xcc, 0x7e, 0xd2, 0x11,
                                               0xb8, 0x94, 0x00, 0x20, 0xaf, 0xd2, 0x08, 0x6e};

    // hash = hash * 33 + byte, bytes taken as signed, in unsigned 32-bit arithmetic.
    static uint32_t Hash(std::string_view key);

    // Replaces the value of a present key in place; a new key goes to the front of its bucket.
    void Set(std::string_view key, std::string_view value);
    const std::string* Find(std::string_view key) const;
    void Clear();
    size_t Size() const;

    // The whole file: signature, count, then the entries bucket by bucket, each bucket
    // from its front.
    std::vector<uint8_t> Serialize() const;
    // Replaces the contents with the entries of a whole file; a key given twice keeps the
    // later value. A wrong signature or a file that ends before its announced entries
    // leaves the map empty and returns false. Bytes after the last entry are ignored.
    bool Deserialize(std::span<const uint8_t> file);

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    // Each chain is kept oldest first; its front is the back of the vector.
    std::array<std::vector<Entry>, kBuckets> m_buckets;
};

}  // namespace corvina::services
