/*
 * Stores settings in a fixed 17-bucket chained table and converts it to and from a byte image made
 * of the signature, an entry count, then key and value strings. Serialize walks the buckets in
 * index order, each with its newest entry first. Deserialize feeds the entries back through Set in
 * file order.
 */
#include "services/settings_store.h"

#include <algorithm>

#include "platform/os/serial.h"

namespace corvina::services {

uint32_t SettingsMap::Hash(std::string_view key) {
    uint32_t hash = 0;
    // Example: "a/b" gives 97, then 97*33+47 = 3248, then 3248*33+98 = 107282, and 107282 % 17
    // puts it in bucket 12. A byte above 0x7F adds a negative amount.
    for (char c : key) hash = hash * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return hash;
}

void SettingsMap::Set(std::string_view key, std::string_view value) {
    auto& bucket = m_buckets[Hash(key) % kBuckets];
    for (auto& e : bucket) {
        if (e.key == key) {
            e.value = value;
            return;
        }
    }
    bucket.push_back({std::string(key), std::string(value)});
}

const std::string* SettingsMap::Find(std::string_view key) const {
    const auto& bucket = m_buckets[Hash(key) % kBuckets];
    for (const auto& e : bucket)
        if (e.key == key) return &e.value;
    return nullptr;
}

void SettingsMap::Clear() {
    for (auto& b : m_buckets) b.clear();
}

size_t SettingsMap::Size() const {
    size_t n = 0;
    for (const auto& b : m_buckets) n += b.size();
    return n;
}

std::vector<uint8_t> SettingsMap::Serialize() const {
    os::SerialWriter w;
    w.WriteBytes(kSignature);
    w.WriteCount(static_cast<uint32_t>(Size()));
    for (const auto& bucket : m_buckets) {
        for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) {
            w.WriteString(it->key);
            w.WriteString(it->value);
        }
    }
    return std::move(w.Bytes());
}

bool SettingsMap::Deserialize(std::span<const uint8_t> file) {
    Clear();
    if (file.size() < sizeof kSignature || !std::equal(std::begin(kSignature), std::end(kSignature), file.begin()))
        return false;
    os::SerialReader r(file.subspan(sizeof kSignature));
    const uint32_t count = r.ReadCount();
    // Each entry takes at least two bytes, so a count the file cannot hold is refused
    // before any work.
    if (r.Failed() || count > r.Remaining() / 2) return false;
    for (uint32_t i = 0; i < count; ++i) {
        std::string_view key = r.ReadStringView();
        std::string_view value = r.ReadStringView();
        if (r.Failed()) break;
        // Reading in file order puts each bucket's newest-first entries at the front of the
        // vector, so a load reverses a bucket's written order for the next save.
        Set(key, value);
    }
    if (r.Failed()) {
        Clear();
        return false;
    }
    return true;
}

}  // namespace corvina::services
