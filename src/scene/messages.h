#pragma once
// The scene's fixed texts, Shift-JIS. Written in UTF-8 here and converted once.
#include <initializer_list>
#include <string>

namespace corvina::scene::msg {

const std::string& Sjis(const char* utf8);  // converted once per literal, then cached

#define CORVINA_SJIS(name, utf8) \
    inline const std::string& name() { return Sjis(utf8); }

CORVINA_SJIS(PartsDefinitionMissing, "パーツ定義が見つかりません")
CORVINA_SJIS(InternalErrorCaption, "内部エラー")
CORVINA_SJIS(CharacterLabel, "キャラクタ")
CORVINA_SJIS(DiscardEditsQuestion,
             "編集内容が破棄されます。よろしいですか？\n（この処理は環境によって時間がかかる場合があります）")
CORVINA_SJIS(LoadBasePoseCaption, "基本ポーズの読み込み")
CORVINA_SJIS(Processing, "処理中")
CORVINA_SJIS(LoadingObjects3D, "3Dオブジェクトの読み込み中")
CORVINA_SJIS(LoadingObjectsPercent, "オブジェクトを読み込んでいます。 (%d%%)")
CORVINA_SJIS(ReadingObjectsPercent, "オブジェクトを読み込んでいます。(%d%%)")
CORVINA_SJIS(DataBlockMissing, "データブロック\"%s\"が見つかりません。")
CORVINA_SJIS(FatalErrorCaption, "致命的エラー")
CORVINA_SJIS(TargetMissingCaption, "ﾀｰｹﾞｯﾄが見つかりません")
CORVINA_SJIS(OrphanedChildParts,
             "管理不能オブジェクトが発生しました。\nパーツアタッチの際、親を失う子パーツが存在します。")
CORVINA_SJIS(InconsistencyCaption, "内部情報に矛盾")
CORVINA_SJIS(SunLabel, "太陽光")
CORVINA_SJIS(Point1Label, "点光源１")
CORVINA_SJIS(Point2Label, "点光源２")
CORVINA_SJIS(Point3Label, "点光源３")
CORVINA_SJIS(LeftEye, "左目")
CORVINA_SJIS(RightEye, "右目")
CORVINA_SJIS(Skin, "肌")
CORVINA_SJIS(SceneFileCaption, "シーンファイル")
CORVINA_SJIS(SceneFileDamaged, "シーンファイル\"%s\"が壊れているため読み込めません。\n(%s)")
CORVINA_SJIS(SceneFileUnreadable, "シーンファイル\"%s\"を開けません。")
CORVINA_SJIS(SceneFileNotWritten, "シーンファイル\"%s\"を保存できません。")
CORVINA_SJIS(ConfirmCaption, "確認")
CORVINA_SJIS(PictureCaption, "画像ファイル")
CORVINA_SJIS(PictureRefused, "画像ファイル\"%s\"を読み込めません。\n(%s)")
CORVINA_SJIS(PictureMissing, "ファイルが見つかりません")
CORVINA_SJIS(PictureNotRegularFile, "通常のファイルではありません")
CORVINA_SJIS(PictureUnreadable, "ファイルを読み出せません")
CORVINA_SJIS(PictureNotAPicture, "BMPまたはJPEGの画像ではありません")
CORVINA_SJIS(PictureTruncated, "ファイルが途中で切れています")
CORVINA_SJIS(PictureTooLarge, "画像が大きすぎます")
CORVINA_SJIS(PartsMissingSave,
             "シーンファイル\"%s\"の一部のパーツを読み込めませんでした。\n"
             "上書き保存すると、読み込めなかったパーツはファイルから失われます。\n\n"
             "はい：上書き保存します\nいいえ：名前を付けて保存します\nキャンセル：保存しません")

#undef CORVINA_SJIS

// printf-style "%s" / "%d" filled in order; only the two directives the texts use.
std::string Format(const std::string& format, std::initializer_list<std::string> args);
std::string FormatPercent(const std::string& format, int percent);

}  // namespace corvina::scene::msg
