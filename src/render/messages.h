#pragma once
// The texts of rendering and of joint smoothing, Shift-JIS (converted once, as the scene's).
#include <string>

#include "platform/text/listed_text.h"
#include "scene/messages.h"

namespace corvina::render::msg {

// What rendering shows to the user; the window side translates these, so a text added
// here needs its English in the catalogue.
#define CORVINA_RENDER_TEXTS(X)                                                                \
    X(RenderingCaption, "シーンのレンダリング中")                                              \
    X(PreparingText, "レンダリングの準備をしています...")                                      \
    X(RenderingFileText, "レンダリング ファイル >> %s")                                        \
    X(FailureCaption, "レンダリングに失敗しました")                                            \
    X(FailureText,                                                                             \
      "処理に必要なリソースが確保できません。\nメモリが不足している可能性があります。\n\n"     \
      "・同時に起動している他のアプリケーションを終了してください。\n"                         \
      "・レンダリングサイズを小さくするか、アンチエイリアシングオプションを外してください。") \
    X(NoOutputText, "出力ファイルが指定されていません。\nレンダリング出力のファイル名を入力してください。") \
    X(CannotWriteText, "ファイル\"%s\"に書き込めません。\n(%s)")                               \
    X(DepthNeedsPngText, "奥行きの画像はPNGファイルにしか書き込めません。\nファイル名の拡張子を .png にしてください。") \
    X(FaceStructureError, "内部エラー：フェース構造に矛盾")                                    \
    X(SmoothingCaption, "断面ｽﾑｰｼﾞﾝｸﾞ")                                                        \
    X(SmoothingStopCaption, "断面ｽﾑｰｼﾞﾝｸﾞ (SHIFT:中止)")                                       \
    X(ReadingMeshes, "メッシュを読み込んでいます")                                             \
    X(WorkingPercent, "処理中... %d%%")

CORVINA_RENDER_TEXTS(CORVINA_LISTED_TEXT)

// Every text of CORVINA_RENDER_TEXTS, in its order.
text::TextList AllTexts();

}  // namespace corvina::render::msg
