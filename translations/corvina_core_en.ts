<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!--
  English for the texts of core (context "core"): the messages, captions, progress texts,
  menu items and labels that core hands to the windows in Shift-JIS. lupdate cannot see
  them (they are not tr() calls, and core is built without Qt), so this file is kept by
  hand: the sources are the texts exactly as the core message lists write them, printf
  directives included, and each translation puts the arguments at %1, %2... in the order
  of the directives. A core text without an entry here fails the translation test, which
  prints the entries to paste in.
-->
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>core</name>
    <message>
        <source>パーツ定義が見つかりません</source>
        <translation>The parts definition cannot be found.</translation>
    </message>
    <message>
        <source>内部エラー</source>
        <translation>Internal Error</translation>
    </message>
    <message>
        <source>キャラクタ</source>
        <translation>Character</translation>
    </message>
    <message>
        <source>編集内容が破棄されます。よろしいですか？
（この処理は環境によって時間がかかる場合があります）</source>
        <translation>Your changes to the figure will be discarded. Do you want to continue?
(This can take a while on some computers.)</translation>
    </message>
    <message>
        <source>基本ポーズの読み込み</source>
        <translation>Load Base Pose</translation>
    </message>
    <message>
        <source>処理中</source>
        <translation>Working</translation>
    </message>
    <message>
        <source>3Dオブジェクトの読み込み中</source>
        <translation>Loading 3D objects</translation>
    </message>
    <message>
        <source>オブジェクトを読み込んでいます。 (%d%%)</source>
        <translation>Loading objects... (%1%)</translation>
    </message>
    <message>
        <source>オブジェクトを読み込んでいます。(%d%%)</source>
        <translation>Reading objects... (%1%)</translation>
    </message>
    <message>
        <source>データブロック&quot;%s&quot;が見つかりません。</source>
        <translation>The data block &quot;%1&quot; cannot be found.</translation>
    </message>
    <message>
        <source>致命的エラー</source>
        <translation>Fatal Error</translation>
    </message>
    <message>
        <source>ﾀｰｹﾞｯﾄが見つかりません</source>
        <translation>Target Not Found</translation>
    </message>
    <message>
        <source>管理不能オブジェクトが発生しました。
パーツアタッチの際、親を失う子パーツが存在します。</source>
        <translation>An object can no longer be managed.
Attaching the part would leave some of its child parts without a parent.</translation>
    </message>
    <message>
        <source>内部情報に矛盾</source>
        <translation>Internal Inconsistency</translation>
    </message>
    <message>
        <source>太陽光</source>
        <translation>Sunlight</translation>
    </message>
    <message>
        <source>点光源１</source>
        <translation>Point light 1</translation>
    </message>
    <message>
        <source>点光源２</source>
        <translation>Point light 2</translation>
    </message>
    <message>
        <source>点光源３</source>
        <translation>Point light 3</translation>
    </message>
    <message>
        <source>シーンファイル</source>
        <translation>Scene File</translation>
    </message>
    <message>
        <source>シーンファイル&quot;%s&quot;が壊れているため読み込めません。
(%s)</source>
        <translation>The scene file &quot;%1&quot; is damaged and cannot be loaded.
(%2)</translation>
    </message>
    <message>
        <source>シーンファイル&quot;%s&quot;を開けません。</source>
        <translation>Cannot open the scene file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>シーンファイル&quot;%s&quot;を保存できません。</source>
        <translation>Cannot save the scene file &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>%s への変更を保存しますか?</source>
        <translation>Do you want to save the changes to %1?</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>画像ファイル</source>
        <translation>Picture files</translation>
    </message>
    <message>
        <source>画像ファイル&quot;%s&quot;を読み込めません。
(%s)</source>
        <translation>Cannot load the picture file &quot;%1&quot;.
(%2)</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>通常のファイルではありません</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>ファイルを読み出せません</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>ファイルを読み出せません: %s</source>
        <translation>the file cannot be read: %1</translation>
    </message>
    <message>
        <source>BMPまたはJPEGの画像ではありません</source>
        <translation>not a BMP or JPEG picture</translation>
    </message>
    <message>
        <source>ファイルが途中で切れています</source>
        <translation>the file is cut short</translation>
    </message>
    <message>
        <source>画像が大きすぎます</source>
        <translation>the picture is too large</translation>
    </message>
    <message>
        <source>パーツ&quot;%s&quot;を掛けるフレーム&quot;%s&quot;がモデルにありません。
このパーツとその下のパーツは表示されません。ファイルの記録はそのまま保存されます。</source>
        <translation>The frame &quot;%2&quot; on which the part &quot;%1&quot; hangs is not in the model.
This part and the parts below it are not shown. Their records are saved as they were read.</translation>
    </message>
    <message>
        <source>パーツ&quot;%s&quot;を掛けるフレーム&quot;%s&quot;がモデルにありません（ほかに%s個のパーツも同様です）。
これらのパーツとその下のパーツは表示されません。ファイルの記録はそのまま保存されます。</source>
        <translation>The frame &quot;%2&quot; on which the part &quot;%1&quot; hangs is not in the model (and likewise for %3 more parts).
These parts and the parts below them are not shown. Their records are saved as they were read.</translation>
    </message>
    <message>
        <source>基本ポーズ&quot;%s&quot;が見つかりません。
パーツの一覧には体のパーツが表示されません。</source>
        <translation>The base pose &quot;%1&quot; cannot be found.
The body parts are not listed in the parts tree.</translation>
    </message>
    <message>
        <source>シーンファイルではありません</source>
        <translation>not a scene file</translation>
    </message>
    <message>
        <source>ファイルが完全ではありません</source>
        <translation>the file is incomplete</translation>
    </message>
    <message>
        <source>チェックサムが一致しません</source>
        <translation>the checksum does not match</translation>
    </message>
    <message>
        <source>データが途中で切れています</source>
        <translation>the data is cut short</translation>
    </message>
    <message>
        <source>文字列が長すぎます</source>
        <translation>a text is too long</translation>
    </message>
    <message>
        <source>対応していない版のファイルです</source>
        <translation>the file is of an unknown version</translation>
    </message>
    <message>
        <source>個数がファイルの大きさを超えています</source>
        <translation>a count is larger than the file</translation>
    </message>
    <message>
        <source>数値が範囲外です</source>
        <translation>a number is out of range</translation>
    </message>
    <message>
        <source>位置が原点から遠すぎます</source>
        <translation>a position is too far from the origin</translation>
    </message>
    <message>
        <source>色オブジェクトの記録がありません</source>
        <translation>a colour-object record is missing</translation>
    </message>
    <message>
        <source>ほかのパーツの色オブジェクトです</source>
        <translation>a colour object belongs to another part</translation>
    </message>
    <message>
        <source>パーツの入れ子が深すぎます</source>
        <translation>the parts are nested too deeply</translation>
    </message>
    <message>
        <source>パーツの記録がありません</source>
        <translation>a part record is missing</translation>
    </message>
    <message>
        <source>パーツの番号が順番どおりではありません</source>
        <translation>the part numbers are out of order</translation>
    </message>
    <message>
        <source>親パーツの番号が一致しません</source>
        <translation>a parent part number does not match</translation>
    </message>
    <message>
        <source>パーツの数が記録と一致しません</source>
        <translation>the number of parts does not match the records</translation>
    </message>
    <message>
        <source>非表示パーツの番号が範囲外です</source>
        <translation>a hidden part number is out of range</translation>
    </message>
    <message>
        <source>追加パーツの番号が範囲外です</source>
        <translation>an added part number is out of range</translation>
    </message>
    <message>
        <source>ライトの記録がありません</source>
        <translation>the light record is missing</translation>
    </message>
    <message>
        <source>記録の後に余分なデータがあります</source>
        <translation>there is data after the records</translation>
    </message>
    <message>
        <source>ポーズ</source>
        <translation>Pose</translation>
    </message>
    <message>
        <source>ポーズファイルではありません</source>
        <translation>it is not a pose file</translation>
    </message>
    <message>
        <source>パーツの向きが正しくありません</source>
        <translation>a part's turn is not valid</translation>
    </message>
    <message>
        <source>サムネイルがBMPではありません</source>
        <translation>the thumbnail is not a BMP</translation>
    </message>
    <message>
        <source>ポーズファイル&quot;%s&quot;を読み込めません。
(%s)</source>
        <translation>The pose file &quot;%1&quot; cannot be read.
(%2)</translation>
    </message>
    <message>
        <source>ポーズファイル&quot;%s&quot;を保存できません。
(%s)</source>
        <translation>The pose file &quot;%1&quot; cannot be saved.
(%2)</translation>
    </message>
    <message>
        <source>ポーズのフォルダ&quot;%s&quot;に書き込めません。
(%s)</source>
        <translation>Cannot write to the pose folder &quot;%1&quot;.
(%2)</translation>
    </message>
    <message>
        <source>ポーズの名前&quot;%s&quot;は使えません。
(%s)</source>
        <translation>The pose name &quot;%1&quot; cannot be used.
(%2)</translation>
    </message>
    <message>
        <source>名前が空です</source>
        <translation>the name is empty</translation>
    </message>
    <message>
        <source>「.」と「..」は名前にできません</source>
        <translation>&quot;.&quot; and &quot;..&quot; cannot be names</translation>
    </message>
    <message>
        <source>「/」は名前に使えません</source>
        <translation>a name cannot contain &quot;/&quot;</translation>
    </message>
    <message>
        <source>制御文字は名前に使えません</source>
        <translation>a name cannot contain control characters</translation>
    </message>
    <message>
        <source>シーンにキャラクタがありません</source>
        <translation>There is no character in the scene.</translation>
    </message>
    <message>
        <source>ポーズ&quot;%s&quot;のうち、次のパーツは合うものがないため、そのままにしました。
%s</source>
        <translation>These parts of the pose &quot;%1&quot; have no match here and were left as they are:
%2</translation>
    </message>
    <message>
        <source>読み込めないポーズファイルがあるため、一覧に表示していません。
%s</source>
        <translation>Some pose files cannot be read and are not listed:
%1</translation>
    </message>
    <message>
        <source>ポーズ&quot;%s&quot;はすでにあります。上書きしますか？</source>
        <translation>The pose &quot;%1&quot; already exists. Replace it?</translation>
    </message>
    <message>
        <source>ポーズ&quot;%s&quot;を削除しますか？</source>
        <translation>Delete the pose &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>シーンファイル&quot;%s&quot;の一部のパーツを読み込めませんでした。
上書き保存すると、読み込めなかったパーツはファイルから失われます。

はい：上書き保存します
いいえ：名前を付けて保存します
キャンセル：保存しません</source>
        <translation>Some parts of the scene file &quot;%1&quot; could not be loaded.
If you save over the file, the parts that could not be loaded will be lost from it.

Yes: save over the file
No: save under a new name
Cancel: do not save</translation>
    </message>
    <message>
        <source>シーンのレンダリング中</source>
        <translation>Rendering the Scene</translation>
    </message>
    <message>
        <source>レンダリングの準備をしています...</source>
        <translation>Preparing to render...</translation>
    </message>
    <message>
        <source>レンダリング ファイル &gt;&gt; %s</source>
        <translation>Rendering to file &gt;&gt; %1</translation>
    </message>
    <message>
        <source>レンダリングに失敗しました</source>
        <translation>Rendering Failed</translation>
    </message>
    <message>
        <source>処理に必要なリソースが確保できません。
メモリが不足している可能性があります。

・同時に起動している他のアプリケーションを終了してください。
・レンダリングサイズを小さくするか、アンチエイリアシングオプションを外してください。</source>
        <translation>Not enough resources are available to render the picture.
The computer may be short of memory.

- Close other applications that are running.
- Choose a smaller picture size, or turn antialiasing off.</translation>
    </message>
    <message>
        <source>出力ファイルが指定されていません。
レンダリング出力のファイル名を入力してください。</source>
        <translation>No output file has been chosen.
Enter the name of the file to render to.</translation>
    </message>
    <message>
        <source>ファイル&quot;%s&quot;に書き込めません。
(%s)</source>
        <translation>Cannot write to the file &quot;%1&quot;.
(%2)</translation>
    </message>
    <message>
        <source>奥行きの画像はPNGファイルにしか書き込めません。
ファイル名の拡張子を .png にしてください。</source>
        <translation>A depth picture can only be written to a PNG file.
Give the file name the extension .png.</translation>
    </message>
    <message>
        <source>内部エラー：フェース構造に矛盾</source>
        <translation>Internal error: the face structure is inconsistent.</translation>
    </message>
    <message>
        <source>断面ｽﾑｰｼﾞﾝｸﾞ</source>
        <translation>Joint Smoothing</translation>
    </message>
    <message>
        <source>断面ｽﾑｰｼﾞﾝｸﾞ (SHIFT:中止)</source>
        <translation>Joint Smoothing (Shift: stop)</translation>
    </message>
    <message>
        <source>メッシュを読み込んでいます</source>
        <translation>Reading meshes</translation>
    </message>
    <message>
        <source>処理中... %d%%</source>
        <translation>Working... %1%</translation>
    </message>
    <message>
        <source>平面移動</source>
        <translation>Move in Plane</translation>
    </message>
    <message>
        <source>ズーム</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>回転</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>カメラを選択</source>
        <translation>Select Camera</translation>
    </message>
    <message>
        <source>センタリング</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>取り消し</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>ポーズを戻す</source>
        <translation>Reset Pose</translation>
    </message>
    <message>
        <source>全身のポーズを戻す</source>
        <translation>Reset Whole-Body Pose</translation>
    </message>
    <message>
        <source>左右反転コピー</source>
        <translation>Mirror to Other Side</translation>
    </message>
    <message>
        <source>ポーズを保存…</source>
        <translation>Save Pose…</translation>
    </message>
    <message>
        <source>固定</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>固定を解除</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>ファイルが壊れているか、または正常にセットアップされていません。
再セットアップが必要です。 (code:0DH)</source>
        <translation>A data file is damaged or was not set up correctly.
Please set the program up again. (code:0DH)</translation>
    </message>
    <message>
        <source>データファイル異常</source>
        <translation>Data File Error</translation>
    </message>
    <message>
        <source>VDシステム内部に矛盾(code:2)</source>
        <translation>The archive system is internally inconsistent (code:2)</translation>
    </message>
    <message>
        <source>VDシステム内部に矛盾(code:1)</source>
        <translation>The archive system is internally inconsistent (code:1)</translation>
    </message>
    <message>
        <source>CCommunicator が初期化されていません</source>
        <translation>CCommunicator has not been initialised</translation>
    </message>
    <message>
        <source>書き出しファイル名異常</source>
        <translation>Invalid output file name</translation>
    </message>
    <message>
        <source>DEBUGMODE：BUILD ARCHIVE</source>
        <translation>DEBUG MODE: BUILD ARCHIVE</translation>
    </message>
    <message>
        <source>圧縮率を計測しています。</source>
        <translation>Measuring the compression ratio.</translation>
    </message>
    <message>
        <source>ファイルが開けません</source>
        <translation>Cannot Open File</translation>
    </message>
    <message>
        <source>アーカイブを作成できません</source>
        <translation>Cannot Create Archive</translation>
    </message>
    <message>
        <source>ヘッダー領域を構築しています。</source>
        <translation>Building the header area.</translation>
    </message>
    <message>
        <source>マッピング情報を構築しています。</source>
        <translation>Building the mapping information.</translation>
    </message>
    <message>
        <source>データ領域を構築しています。</source>
        <translation>Building the data area.</translation>
    </message>
    <message>
        <source>MoldraＤＩＳＫ%sと書かれたＣＤを入れてください。</source>
        <translation>Please insert the CD labelled &quot;MoldraＤＩＳＫ%1&quot;.</translation>
    </message>
    <message>
        <source>整数を入力してください。</source>
        <translation>Please enter a whole number.</translation>
    </message>
    <message>
        <source>断面スムージングは処理に時間がかかります。
続行しますか？</source>
        <translation>Joint smoothing takes a long time.
Do you want to continue?</translation>
    </message>
    <message>
        <source>大吉(^^)</source>
        <translation>Excellent luck (^^)</translation>
    </message>
    <message>
        <source>中吉(--)</source>
        <translation>Good luck (--)</translation>
    </message>
    <message>
        <source>小吉(&gt;_&lt;)</source>
        <translation>A little luck (&gt;_&lt;)</translation>
    </message>
    <message>
        <source>凶(--;</source>
        <translation>Bad luck (--;</translation>
    </message>
    <message>
        <source>環境光</source>
        <translation>Ambient light</translation>
    </message>
</context>
</TS>
