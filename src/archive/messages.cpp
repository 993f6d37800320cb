/*
 * Builds the archive's message list from CORVINA_ARCHIVE_TEXTS and fills the disc number into the
 * insert-CD prompt.
 */
#include "archive/messages.h"

#include "platform/text/sjis.h"

namespace corvina::archive::msg {

text::TextList AllTexts() {
    static constexpr text::ListedText kTexts[] = {
        CORVINA_ARCHIVE_TEXTS(CORVINA_LISTED_ENTRY)
    };
    return kTexts;
}

text::CoreText InsertCd(int volume) {
    // The disc's label is written in full-width letters and digits.
    std::string digits;
    // Each decimal digit becomes a three-byte UTF-8 sequence; for volume 2, code 0xFF12 gives 0xEF
    // 0xBC 0x92, and the whole string is then converted to Shift-JIS.
    for (char c : std::to_string(volume)) {
        const unsigned code = 0xFF10u + static_cast<unsigned>(c - '0');  // "０" to "９"
        digits += static_cast<char>(0xE0 | (code >> 12));
        digits += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        digits += static_cast<char>(0x80 | (code & 0x3F));
    }
    return InsertCdTemplate().With({text::Utf8ToSjis(digits)});
}

}  // namespace corvina::archive::msg
