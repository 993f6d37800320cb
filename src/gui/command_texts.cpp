#include "gui/command_texts.h"

#include "app/frame_commands.h"

namespace corvina::gui {

using namespace app;

namespace {

constexpr CommandText kTexts[] = {
    {kIdFileNew, "新規作成(&N)", "新しいシーンを作成します。", "新規作成"},
    {kIdFileOpen, "開く(&O)...", "保存したシーンを開きます。", "開く"},
    {kIdFileSave, "上書き保存(&S)", "シーンを上書き保存します。", "上書き保存"},
    {kIdFileSaveAs, "名前を付けて保存(&A)...", "シーンに名前を付けて保存します。", "名前を付けて保存"},
    {kIdAppExit, "アプリケーションの終了(&X)", "Corvina を終了します。", "終了"},
    {kIdViewToolbar, "ツール バー(&T)", "ツール バーの表示と非表示を切り替えます。", "ツール バー"},
    {kIdAppAbout, "Corvina のﾊﾞｰｼﾞｮﾝ情報(&A)...", "プログラムの情報とバージョンを表示します。", "バージョン情報"},
    {kIdRenderMenu, "レンダリング(&R)", "現在のｼｰﾝをﾚﾝﾀﾞﾘﾝｸﾞします。", "ﾚﾝﾀﾞﾘﾝｸﾞ"},
    {kIdAxisFree, "", "自由に編集。", "自由に編集"},
    {kIdAxisX, "", "Ｘ軸方向のみの編集。", "Ｘ軸のみ"},
    {kIdAxisY, "", "Ｙ軸方向のみの編集。", "Ｙ軸のみ"},
    {kIdAxisZ, "", "Ｚ軸のみの編集。", "Ｚ軸のみ"},
    {kIdShadePoints, "", "ﾎﾟﾘｺﾞﾝの頂点のみを表示します／ﾚﾝﾀﾞﾘﾝｸﾞされた画像にも反映されます。", "ﾎﾟｲﾝﾄ表示"},
    {kIdShadeWireframe, "", "ﾜｲﾔｰﾌﾚｰﾑで表示します／ﾚﾝﾀﾞﾘﾝｸﾞにも反映されます。", "ﾜｲﾔｰﾙﾚｰﾑ表示"},
    {kIdShadeFlat, "", "ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞで表示します／ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞされた画像にも反映されます。",
     "ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞ表示"},
    {kIdShadeGouraud, "", "ｸﾞｰﾛｰｼｪｰﾃﾞｨﾝｸﾞで表示します／ﾚﾝﾀﾞﾘﾝｸﾞされた画像にも反映されます。",
     "ｸﾞｰﾛｰｼｪｰﾃﾞｨﾝｸﾞ表示"},
    {kIdRender, "", "現在のｼｰﾝをﾚﾝﾀﾞﾘﾝｸﾞします。", "ﾚﾝﾀﾞﾘﾝｸﾞ"},
    {kIdSmooth, "", "各ｵﾌﾞｼﾞｪｸﾄの接合部を補完して滑らかなデータにします。（時間のかかることがあります）",
     "ｽﾑｰｼﾞﾝｸﾞ"},
    {kIdSimpleDisplay, "", "編集時にオブジェクトをバウンディング ボックス表示にします。", "簡易表示"},
    {kIdRenderMask, "", "実際にﾚﾝﾀﾞﾘﾝｸﾞされる画面の比率で表示します。", "ﾚﾝﾀﾞﾘﾝｸﾞｻｲｽﾞの表示"},
    {kIdHelp, "", "ﾍﾙﾌﾟを表示します。", "ﾍﾙﾌﾟ"},
    {kIdApplyCollection, "", "ｺﾚｸｼｮﾝｳｨﾝﾄﾞｳの選択されたﾃﾞｰﾀをｼｰﾝに適用します。", "ｺﾚｸｼｮﾝを適用"},
    {kIdJointMode, "", "選択したﾊﾟｰﾂを関節で曲げる編集。（Ctrlｷｰを押しながらのﾄﾞﾗｯｸﾞでも曲げられます）", "関節"},
};

}  // namespace

const int kToolbarOrder[22] = {
    kIdFileNew,       kIdFileOpen,   kIdFileSave,    0,
    kIdAxisFree,      kIdAxisX,      kIdAxisY,       kIdAxisZ,           kIdJointMode, 0,
    kIdShadePoints,   kIdShadeWireframe, kIdShadeFlat, kIdShadeGouraud,  0,
    kIdSimpleDisplay, kIdRenderMask, 0,
    kIdRender,        kIdSmooth,     kIdApplyCollection, kIdHelp,
};

const CommandText* FindCommandText(int id) {
    for (const CommandText& t : kTexts) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

}  // namespace corvina::gui
