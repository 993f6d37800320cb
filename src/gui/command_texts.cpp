/*
 * Holds a constant table that pairs each frame command id with its menu text, status-bar prompt
 * and tooltip, plus the fixed order of the toolbar's buttons, and answers lookups by id.
 * QT_TRANSLATE_NOOP expands to its bare string literal, so the table stays a compile-time array of
 * plain pointers. The strings are still collected for the catalogue under the main frame's
 * context, and the translating happens later, where each text is used. Entries with an empty menu
 * text are toolbar-only. Ids in the table but not in kToolbarOrder appear only in menus. The
 * render menu entry and the render button share one prompt and tooltip.
 */
#include "gui/command_texts.h"

#include <QtGlobal>

#include "window_rules/frame_commands.h"

namespace corvina::gui {

using namespace services;
using namespace window_rules;

namespace {

// Marked for translation in the main frame's context, where the actions are made.
constexpr CommandText kTexts[] = {
    {kIdFileNew, QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "新規作成(&N)"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "新しいシーンを作成します。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "新規作成")},
    {kIdFileOpen, QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "開く(&O)..."),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "保存したシーンを開きます。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "開く")},
    {kIdFileSave, QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "上書き保存(&S)"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "シーンを上書き保存します。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "上書き保存")},
    {kIdFileSaveAs, QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "名前を付けて保存(&A)..."),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "シーンに名前を付けて保存します。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "名前を付けて保存")},
    {kIdAppExit, QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "アプリケーションの終了(&X)"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "Corvina を終了します。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "終了")},
    {kIdViewToolbar, QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ツール バー(&T)"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ツール バーの表示と非表示を切り替えます。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ツール バー")},
    {kIdAppAbout, QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "Corvina のﾊﾞｰｼﾞｮﾝ情報(&A)..."),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "プログラムの情報とバージョンを表示します。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "バージョン情報")},
    {kIdRenderMenu, QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "レンダリング(&R)"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "現在のｼｰﾝをﾚﾝﾀﾞﾘﾝｸﾞします。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ﾚﾝﾀﾞﾘﾝｸﾞ")},
    {kIdAxisFree, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "自由に編集。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "自由に編集")},
    {kIdAxisX, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "Ｘ軸方向のみの編集。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "Ｘ軸のみ")},
    {kIdAxisY, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "Ｙ軸方向のみの編集。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "Ｙ軸のみ")},
    {kIdAxisZ, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "Ｚ軸のみの編集。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "Ｚ軸のみ")},
    {kIdShadePoints, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ﾎﾟﾘｺﾞﾝの頂点のみを表示します／ﾚﾝﾀﾞﾘﾝｸﾞされた画像にも反映されます。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ﾎﾟｲﾝﾄ表示")},
    {kIdShadeWireframe, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ﾜｲﾔｰﾌﾚｰﾑで表示します／ﾚﾝﾀﾞﾘﾝｸﾞにも反映されます。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ﾜｲﾔｰﾙﾚｰﾑ表示")},
    {kIdShadeFlat, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞで表示します／ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞされた画像にも反映されます。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞ表示")},
    {kIdShadeGouraud, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ｸﾞｰﾛｰｼｪｰﾃﾞｨﾝｸﾞで表示します／ﾚﾝﾀﾞﾘﾝｸﾞされた画像にも反映されます。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ｸﾞｰﾛｰｼｪｰﾃﾞｨﾝｸﾞ表示")},
    {kIdRender, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "現在のｼｰﾝをﾚﾝﾀﾞﾘﾝｸﾞします。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ﾚﾝﾀﾞﾘﾝｸﾞ")},
    {kIdSmooth, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "各ｵﾌﾞｼﾞｪｸﾄの接合部を補完して滑らかなデータにします。（時間のかかることがあります）"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ｽﾑｰｼﾞﾝｸﾞ")},
    {kIdSimpleDisplay, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "編集時にオブジェクトをバウンディング ボックス表示にします。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "簡易表示")},
    {kIdRenderMask, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "実際にﾚﾝﾀﾞﾘﾝｸﾞされる画面の比率で表示します。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ﾚﾝﾀﾞﾘﾝｸﾞｻｲｽﾞの表示")},
    {kIdHelp, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ﾍﾙﾌﾟを表示します。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ﾍﾙﾌﾟ")},
    {kIdApplyCollection, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ｺﾚｸｼｮﾝｳｨﾝﾄﾞｳの選択されたﾃﾞｰﾀをｼｰﾝに適用します。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ｺﾚｸｼｮﾝを適用")},
    {kIdSavePose, QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ポーズを保存…"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "キャラクタのポーズに名前を付けて、ポーズの一覧に保存します。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ポーズを保存")},
    {kIdOpenPose, QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ポーズファイルを開く…"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ポーズファイルのポーズをキャラクタに適用します。"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "ポーズファイルを開く")},
    {kIdJointMode, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "選択したﾊﾟｰﾂを関節で曲げる編集。（Ctrlｷｰを押しながらのﾄﾞﾗｯｸﾞでも曲げられます）"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "関節")},
    {kIdJointLimits, "",
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "関節を曲げられる範囲で止めます。（Altｷｰを押しながらのﾄﾞﾗｯｸﾞでは範囲を越えられます）"),
     QT_TRANSLATE_NOOP("corvina::gui::CMainFrame", "制限")},
};

}  // namespace

// Twenty-three slots: five groups of buttons split by four 0 separators (file; axes and joints;
// shading; display aids; then render, smoothing, collection and help). The bound must match the
// header's declaration. A longer initializer would not compile, and a shorter one would leave
// trailing zeros, each read as a separator. Every nonzero id here has an entry in kTexts, so a
// toolbar lookup always finds its texts.
const int kToolbarOrder[23] = {
    kIdFileNew,       kIdFileOpen,   kIdFileSave,    0,
    kIdAxisFree,      kIdAxisX,      kIdAxisY,       kIdAxisZ,           kIdJointMode, kIdJointLimits, 0,
    kIdShadePoints,   kIdShadeWireframe, kIdShadeFlat, kIdShadeGouraud,  0,
    kIdSimpleDisplay, kIdRenderMask, 0,
    kIdRender,        kIdSmooth,     kIdApplyCollection, kIdHelp,
};

// Linear search over the table's 26 entries. If an id appeared twice, the first entry would win.
// The returned pointer refers to the static table, so it stays valid for the whole run and is
// never to be freed.
const CommandText* FindCommandText(int id) {
    for (const CommandText& t : kTexts) {
        if (t.id == id) return &t;
    }
    // An id absent from the table gives null, so the caller must check before reading any of the
    // three texts.
    return nullptr;
}

}  // namespace corvina::gui
