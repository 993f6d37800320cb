#include "scene/messages.h"

#include "platform/text/format.h"
#include "platform/text/sjis.h"

namespace corvina::scene::msg {

text::TextList AllTexts() {
    static constexpr text::ListedText kTexts[] = {
        CORVINA_SCENE_TEXTS(CORVINA_LISTED_ENTRY)
    };
    return kTexts;
}

text::TextList AllNames() {
    static constexpr text::ListedText kNames[] = {
        CORVINA_SCENE_NAMES(CORVINA_LISTED_ENTRY)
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
