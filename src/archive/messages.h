#pragma once
// The archive's message texts and captions, Shift-JIS.
#include <string>

#include "platform/text/listed_text.h"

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

CORVINA_ARCHIVE_TEXTS(CORVINA_LISTED_TEXT)
// A name, not a text: never translated.
CORVINA_LISTED_SJIS(ApplicationName, "Corvina")

// A source that should have the entry cannot read it: insert the CD of volume n (1, 2...).
text::CoreText InsertCd(int volume);

// Every text of CORVINA_ARCHIVE_TEXTS, in its order.
text::TextList AllTexts();

}  // namespace corvina::archive::msg
