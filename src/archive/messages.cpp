#include "archive/messages.h"

#include "platform/text/sjis.h"

namespace corvina::archive::msg {

#define CORVINA_MESSAGE(Name, utf8)                              \
    const std::string& Name() {                                  \
        static const std::string text = text::Utf8ToSjis(utf8);  \
        return text;                                             \
    }

CORVINA_MESSAGE(DamagedData,
                "ファイルが壊れているか、または正常にセットアップされていません。\n再セットアップが必要です。 (code:0DH)")
CORVINA_MESSAGE(DamagedDataCaption, "データファイル異常")
CORVINA_MESSAGE(Inconsistent2, "VDシステム内部に矛盾(code:2)")
CORVINA_MESSAGE(Inconsistent1, "VDシステム内部に矛盾(code:1)")
CORVINA_MESSAGE(InternalErrorCaption, "内部エラー")
CORVINA_MESSAGE(ApplicationName, "Corvina")
CORVINA_MESSAGE(NotInitialised, "CCommunicator が初期化されていません")
CORVINA_MESSAGE(BadOutputName, "書き出しファイル名異常")
CORVINA_MESSAGE(BuildCaption, "DEBUGMODE：BUILD ARCHIVE")
CORVINA_MESSAGE(Measuring, "圧縮率を計測しています。")
CORVINA_MESSAGE(CannotOpenCaption, "ファイルが開けません")
CORVINA_MESSAGE(CannotCreateCaption, "アーカイブを作成できません")
CORVINA_MESSAGE(WritingHeader, "ヘッダー領域を構築しています。")
CORVINA_MESSAGE(WritingRecords, "マッピング情報を構築しています。")
CORVINA_MESSAGE(WritingData, "データ領域を構築しています。")

#undef CORVINA_MESSAGE

std::string InsertCd(int volume) {
    // The disc's label is written in full-width letters and digits.
    std::string digits;
    for (char c : std::to_string(volume)) {
        const unsigned code = 0xFF10u + static_cast<unsigned>(c - '0');  // "０" to "９"
        digits += static_cast<char>(0xE0 | (code >> 12));
        digits += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        digits += static_cast<char>(0x80 | (code & 0x3F));
    }
    return text::Utf8ToSjis("MoldraＤＩＳＫ" + digits + "と書かれたＣＤを入れてください。");
}

}  // namespace corvina::archive::msg
