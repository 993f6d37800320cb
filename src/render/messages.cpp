/*
 * Gathers every rendering text into one static table, in macro order.
 */
#include "render/messages.h"

namespace corvina::render::msg {

text::TextList AllTexts() {
    static constexpr text::ListedText kTexts[] = {
        CORVINA_RENDER_TEXTS(CORVINA_LISTED_ENTRY)
    };
    return kTexts;
}

}  // namespace corvina::render::msg
