#include "platform/text/listed_text.h"

#include <map>
#include <mutex>

#include "platform/text/sjis.h"

namespace corvina::text {

const std::string& ListedSjis(const char* utf8) {
    // Keyed by the literal's address: every listed text is a literal of this program, and
    // a map never moves what it holds, so the reference stays good.
    static std::mutex lock;
    static std::map<const char*, std::string> cache;
    const std::lock_guard hold(lock);
    auto it = cache.find(utf8);
    if (it == cache.end()) it = cache.emplace(utf8, Utf8ToSjis(utf8)).first;
    return it->second;
}

}  // namespace corvina::text
