/*
 * Builds the static tables of every scene text and name from the two entry lists, and formats
 * texts that take a percentage.
 */
#include "scene/messages.h"

#include "platform/text/format.h"
#include "platform/text/sjis.h"

namespace corvina::scene::msg {

text::TextList AllTexts() {
    // The array is static, so the list returned over it stays valid after the call.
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

text::CoreText FormatPercent(const text::CoreText& format, int percent) {
    // The percent is formatted as an integer and passed as the only argument.
    return format.With({text::FormatInt(percent)});
}

}  // namespace corvina::scene::msg
