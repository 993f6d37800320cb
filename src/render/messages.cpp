#include "render/messages.h"

namespace corvina::render::msg {

text::TextList AllTexts() {
    static constexpr text::ListedText kTexts[] = {
#define CORVINA_LISTED(name, utf8) {#name, utf8},
        CORVINA_RENDER_TEXTS(CORVINA_LISTED)
#undef CORVINA_LISTED
    };
    return kTexts;
}

}  // namespace corvina::render::msg
