/*
 * Declares the scene's fixed texts and model names as two entry lists, each entry pairing a name
 * with a UTF-8 literal. The same lists expand both into per-entry declarations here and into the
 * AllTexts and AllNames tables, so an entry's position is the same in both. Texts with "%s" or
 * "%d" are filled through Format or FormatPercent; the names are data matched against models and
 * never formatted or shown.
 */
#pragma once
// The scene's fixed texts, Shift-JIS. Written in UTF-8 here and converted once.
#include <initializer_list>
#include <string>

#include "platform/text/listed_text.h"

namespace corvina::scene::msg {

// Converted once per literal, then kept.
inline const std::string& Sjis(const char* utf8) { return text::ListedSjis(utf8); }

// What the scene shows to the user: message boxes, their captions, progress texts, labels.
// The window side translates these; a text added here needs its English in the catalogue.
#define CORVINA_SCENE_TEXTS(X)                                                                          \
    X(PartsDefinitionMissing, "パーツ定義が見つかりません")                                             \
    X(InternalErrorCaption, "内部エラー")                                                               \
    X(CharacterLabel, "キャラクタ")                                                                     \
    X(DiscardEditsQuestion,                                                                             \
      "編集内容が破棄されます。よろしいですか？\n（この処理は環境によって時間がかかる場合があります）") \
    X(LoadBasePoseCaption, "基本ポーズの読み込み")                                                      \
    X(Processing, "処理中")                                                                             \
    X(LoadingObjects3D, "3Dオブジェクトの読み込み中")                                                   \
    X(LoadingObjectsPercent, "オブジェクトを読み込んでいます。 (%d%%)")                                 \
    X(ReadingObjectsPercent, "オブジェクトを読み込んでいます。(%d%%)")                                  \
    X(DataBlockMissing, "データブロック\"%s\"が見つかりません。")                                       \
    X(FatalErrorCaption, "致命的エラー")                                                                \
    X(TargetMissingCaption, "ﾀｰｹﾞｯﾄが見つかりません")                                                   \
    X(OrphanedChildParts,                                                                               \
      "管理不能オブジェクトが発生しました。\nパーツアタッチの際、親を失う子パーツが存在します。")       \
    X(InconsistencyCaption, "内部情報に矛盾")                                                           \
    X(SunLabel, "太陽光")                                                                               \
    X(Point1Label, "点光源１")                                                                          \
    X(Point2Label, "点光源２")                                                                          \
    X(Point3Label, "点光源３")                                                                          \
    X(SceneFileCaption, "シーンファイル")                                                               \
    X(SceneFileDamaged, "シーンファイル\"%s\"が壊れているため読み込めません。\n(%s)")                   \
    X(SceneFileUnreadable, "シーンファイル\"%s\"を開けません。")                                        \
    X(SceneFileNotWritten, "シーンファイル\"%s\"を保存できません。")                                    \
    X(SaveChangesQuestion, "%s への変更を保存しますか?")                                                \
    X(ConfirmCaption, "確認")                                                                           \
    X(PictureCaption, "画像ファイル")                                                                   \
    X(PictureRefused, "画像ファイル\"%s\"を読み込めません。\n(%s)")                                     \
    X(PictureMissing, "ファイルが見つかりません")                                                       \
    X(PictureNotRegularFile, "通常のファイルではありません")                                            \
    X(PictureUnreadable, "ファイルを読み出せません")                                                    \
    X(PictureUnreadableBecause, "ファイルを読み出せません: %s")                                         \
    X(PictureNotAPicture, "BMPまたはJPEGの画像ではありません")                                          \
    X(PictureTruncated, "ファイルが途中で切れています")                                                 \
    X(PictureTooLarge, "画像が大きすぎます")                                                            \
    X(HangingFrameMissing,                                                                              \
      "パーツ\"%s\"を掛けるフレーム\"%s\"がモデルにありません。\n"                                          \
      "このパーツとその下のパーツは表示されません。ファイルの記録はそのまま保存されます。")               \
    X(HangingFramesMissing,                                                                             \
      "パーツ\"%s\"を掛けるフレーム\"%s\"がモデルにありません（ほかに%s個のパーツも同様です）。\n"          \
      "これらのパーツとその下のパーツは表示されません。ファイルの記録はそのまま保存されます。")           \
    X(BasePoseMissing,                                                                                  \
      "基本ポーズ\"%s\"が見つかりません。\nパーツの一覧には体のパーツが表示されません。")                   \
    X(DamageNotSceneFile, "シーンファイルではありません")                                               \
    X(DamageIncomplete, "ファイルが完全ではありません")                                                 \
    X(DamageChecksum, "チェックサムが一致しません")                                                     \
    X(DamageTruncated, "データが途中で切れています")                                                   \
    X(DamageStringTooLong, "文字列が長すぎます")                                                       \
    X(DamageUnknownVersion, "対応していない版のファイルです")                                           \
    X(DamageCountTooLarge, "個数がファイルの大きさを超えています")                                       \
    X(DamageNumberOutOfRange, "数値が範囲外です")                                                       \
    X(DamagePositionTooFar, "位置が原点から遠すぎます")                                                 \
    X(DamageColorRecordExpected, "色オブジェクトの記録がありません")                                     \
    X(DamageColorOfAnotherPart, "ほかのパーツの色オブジェクトです")                                     \
    X(DamagePartsTooDeep, "パーツの入れ子が深すぎます")                                                 \
    X(DamagePartRecordExpected, "パーツの記録がありません")                                             \
    X(DamagePartIndexOrder, "パーツの番号が順番どおりではありません")                                   \
    X(DamageParentIndex, "親パーツの番号が一致しません")                                               \
    X(DamagePartCount, "パーツの数が記録と一致しません")                                               \
    X(DamageHiddenIndex, "非表示パーツの番号が範囲外です")                                             \
    X(DamageAddedIndex, "追加パーツの番号が範囲外です")                                                 \
    X(DamageLightRecordExpected, "ライトの記録がありません")                                           \
    X(DamageTrailingData, "記録の後に余分なデータがあります")                                           \
    X(PoseCaption, "ポーズ")                                                                            \
    X(DamageNotPoseFile, "ポーズファイルではありません")                                               \
    X(DamageBadTurn, "パーツの向きが正しくありません")                                                 \
    X(DamageBadThumbnail, "サムネイルがBMPではありません")                                              \
    X(PoseFileRefused, "ポーズファイル\"%s\"を読み込めません。\n(%s)")                                  \
    X(PoseFileNotWritten, "ポーズファイル\"%s\"を保存できません。\n(%s)")                               \
    X(PoseFolderNotWritable, "ポーズのフォルダ\"%s\"に書き込めません。\n(%s)")                            \
    X(PoseNameRefused, "ポーズの名前\"%s\"は使えません。\n(%s)")                                         \
    X(PoseNameEmpty, "名前が空です")                                                                   \
    X(PoseNameDots, "「.」と「..」は名前にできません")                                                 \
    X(PoseNameSlash, "「/」は名前に使えません")                                                        \
    X(PoseNameControl, "制御文字は名前に使えません")                                                   \
    X(PoseNoCharacter, "シーンにキャラクタがありません")                                               \
    X(PoseUnmatched, "ポーズ\"%s\"のうち、次のパーツは合うものがないため、そのままにしました。\n%s")      \
    X(PoseListSkipped, "読み込めないポーズファイルがあるため、一覧に表示していません。\n%s")                 \
    X(PoseOverwriteQuestion, "ポーズ\"%s\"はすでにあります。上書きしますか？")                             \
    X(PoseDeleteQuestion, "ポーズ\"%s\"を削除しますか？")                                                \
    X(PartsMissingSave,                                                                                 \
      "シーンファイル\"%s\"の一部のパーツを読み込めませんでした。\n"                                    \
      "上書き保存すると、読み込めなかったパーツはファイルから失われます。\n\n"                          \
      "はい：上書き保存します\nいいえ：名前を付けて保存します\nキャンセル：保存しません")

// Names the scene looks for in the models it loads: data, never translated.
#define CORVINA_SCENE_NAMES(X) \
    X(LeftEye, "左目")         \
    X(RightEye, "右目")        \
    X(Skin, "肌")

// Each entry expands here into a declaration named after it, which the scene calls as, for
// example, msg::CharacterLabel().Sjis() to get the bytes it puts in the outline. Because AllTexts
// and AllNames expand the same lists, adding, removing or reordering an entry changes those tables
// in step.
CORVINA_SCENE_TEXTS(CORVINA_LISTED_TEXT)
CORVINA_SCENE_NAMES(CORVINA_LISTED_SJIS)

// Every text of CORVINA_SCENE_TEXTS, in its order.
text::TextList AllTexts();
// Every name of CORVINA_SCENE_NAMES: Japanese in the code on purpose, never shown as a text.
text::TextList AllNames();

// The listed text with its "%s" / "%d" filled in order: by other texts, or by Shift-JIS
// bytes shown as they are (a file name, a number).
inline text::CoreText Format(const text::CoreText& format, std::initializer_list<text::TextArgument> args) {
    // The arguments are handed straight to With and fill the placeholders left to right, so they
    // must follow the text's own order of "%s" and "%d".
    return format.With(args);
}
// A shorthand for the texts whose only placeholder is a "%d" taking a percentage.
text::CoreText FormatPercent(const text::CoreText& format, int percent);

}  // namespace corvina::scene::msg
