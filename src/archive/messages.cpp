#include "archive/messages.h"

#include "platform/text/sjis.h"

namespace corvina::archive::msg {

// What the archive shows to the user; the window side translates these, so a text added
// here needs its English in the catalogue. InsertCd's "%s" is the volume's number.
#define CORVINA_ARCHIVE_TEXTS(X)                                                                                  \
    X(DamagedData,                                                                                                \
      "ファイルが壊れているか、または正常にセットアップされていません。\n再セットアップが必要です。 (code:0DH)") \
    X(DamagedDataCaption, "データファイル異常")                                                                   \
    X(Inconsistent2, "VDシステム内部に矛盾(code:2)")                                                              \
    X(Inconsistent1, "VDシステム内部に矛盾(code:1)")                                                              \
    X(InternalErrorCaption, "内部エラー")                                                                         \
    X(NotInitialised, "CCommunicator が初期化されていません")                                                     \
    X(BadOutputName, "書き出しファイル名異常")                                                                    \
    X(BuildCaption, "DEBUGMODE：BUILD ARCHIVE")                                                                   \
    X(Measuring, "圧縮率を計測しています。")                                                                      \
    X(CannotOpenCaption, "ファイルが開けません")                                                                  \
    X(CannotCreateCaption, "アーカイブを作成できません")                                                          \
    X(WritingHeader, "ヘッダー領域を構築しています。")                                                            \
    X(WritingRecords, "マッピング情報を構築しています。")                                                         \
    X(WritingData, "データ領域を構築しています。")                                                                \
    X(InsertCdTemplate, "MoldraＤＩＳＫ%sと書かれたＣＤを入れてください。")

#define CORVINA_MESSAGE(Name, utf8)                              \
    const std::string& Name() {                                  \
        static const std::string text = text::Utf8ToSjis(utf8);  \
        return text;                                             \
    }

CORVINA_ARCHIVE_TEXTS(CORVINA_MESSAGE)
CORVINA_MESSAGE(ApplicationName, "Corvina")

#undef CORVINA_MESSAGE

text::TextList AllTexts() {
    static constexpr text::ListedText kTexts[] = {
#define CORVINA_LISTED(name, utf8) {#name, utf8},
        CORVINA_ARCHIVE_TEXTS(CORVINA_LISTED)
#undef CORVINA_LISTED
    };
    return kTexts;
}

std::string InsertCd(int volume) {
    // The disc's label is written in full-width letters and digits.
    std::string digits;
    for (char c : std::to_string(volume)) {
        const unsigned code = 0xFF10u + static_cast<unsigned>(c - '0');  // "０" to "９"
        digits += static_cast<char>(0xE0 | (code >> 12));
        digits += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        digits += static_cast<char>(0x80 | (code & 0x3F));
    }
    const std::string& format = InsertCdTemplate();
    const size_t at = format.find("%s");
    return format.substr(0, at) + text::Utf8ToSjis(digits) + format.substr(at + 2);
}

}  // namespace corvina::archive::msg
