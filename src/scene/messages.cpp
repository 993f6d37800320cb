#include "scene/messages.h"

#include <map>

#include "platform/text/format.h"
#include "platform/text/sjis.h"

namespace corvina::scene::msg {

const std::string& Sjis(const char* utf8) {
    // Keyed by the literal's address: every text is a literal of this program.
    static std::map<const char*, std::string> cache;
    auto it = cache.find(utf8);
    if (it == cache.end()) it = cache.emplace(utf8, text::Utf8ToSjis(utf8)).first;
    return it->second;
}

text::TextList AllTexts() {
    static constexpr text::ListedText kTexts[] = {
#define CORVINA_LISTED(name, utf8) {#name, utf8},
        CORVINA_SCENE_TEXTS(CORVINA_LISTED)
#undef CORVINA_LISTED
    };
    return kTexts;
}

text::TextList AllNames() {
    static constexpr text::ListedText kNames[] = {
#define CORVINA_LISTED(name, utf8) {#name, utf8},
        CORVINA_SCENE_NAMES(CORVINA_LISTED)
#undef CORVINA_LISTED
    };
    return kNames;
}

std::string Format(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') { out += '%'; ++i; continue; }
            if (format[i + 1] == 's' && next != args.end()) { out += *next++; ++i; continue; }
        }
        out += format[i];
    }
    return out;
}

std::string FormatPercent(const std::string& format, int percent) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') { out += '%'; ++i; continue; }
            if (format[i + 1] == 'd') { out += text::FormatInt(percent); ++i; continue; }
        }
        out += format[i];
    }
    return out;
}

}  // namespace corvina::scene::msg
