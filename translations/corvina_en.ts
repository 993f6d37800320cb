<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Artwork</name>
    <message>
        <source>ポーズをつけて、レンダリング</source>
        <translation>Pose it, then render it</translation>
    </message>
    <message>
        <source>キャラクタ ポーズ スタジオ</source>
        <translation>Character Pose Studio</translation>
    </message>
</context>
<context>
    <name>corvina::gui::C3DViewWidget</name>
    <message>
        <source>関節の回転  X %1°  Y %2°  Z %3°</source>
        <translation>Joint turn  X %1°  Y %2°  Z %3°</translation>
    </message>
</context>
<context>
    <name>corvina::gui::CAboutDialog</name>
    <message>
        <source>ﾊﾞｰｼﾞｮﾝ情報</source>
        <translation>About Corvina</translation>
    </message>
</context>
<context>
    <name>corvina::gui::CCollectionWindow</name>
    <message>
        <source>自分のポーズ</source>
        <translation>My Poses</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>左右反転して適用</source>
        <translation>Apply Mirrored</translation>
    </message>
    <message>
        <source>名前の変更…</source>
        <translation>Rename…</translation>
    </message>
    <message>
        <source>削除…</source>
        <translation>Delete…</translation>
    </message>
</context>
<context>
    <name>corvina::gui::CMainFrame</name>
    <message>
        <source>新規作成(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>新しいシーンを作成します。</source>
        <translation>Start a new scene.</translation>
    </message>
    <message>
        <source>新規作成</source>
        <translation>New</translation>
    </message>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>保存したシーンを開きます。</source>
        <translation>Open a saved scene.</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>上書き保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>シーンを上書き保存します。</source>
        <translation>Save the scene.</translation>
    </message>
    <message>
        <source>上書き保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>名前を付けて保存(&amp;A)...</source>
        <translation>Save &amp;As...</translation>
    </message>
    <message>
        <source>シーンに名前を付けて保存します。</source>
        <translation>Save the scene under a new name.</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>アプリケーションの終了(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Corvina を終了します。</source>
        <translation>Quit Corvina.</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>ツール バー(&amp;T)</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>ツール バーの表示と非表示を切り替えます。</source>
        <translation>Show or hide the toolbar.</translation>
    </message>
    <message>
        <source>ツール バー</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>Corvina のﾊﾞｰｼﾞｮﾝ情報(&amp;A)...</source>
        <translation>&amp;About Corvina...</translation>
    </message>
    <message>
        <source>プログラムの情報とバージョンを表示します。</source>
        <translation>Show the program information and version.</translation>
    </message>
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>レンダリング(&amp;R)</source>
        <translation>&amp;Render...</translation>
    </message>
    <message>
        <source>現在のｼｰﾝをﾚﾝﾀﾞﾘﾝｸﾞします。</source>
        <translation>Render the current scene to a picture.</translation>
    </message>
    <message>
        <source>ﾚﾝﾀﾞﾘﾝｸﾞ</source>
        <translation>Render</translation>
    </message>
    <message>
        <source>自由に編集。</source>
        <translation>Move freely.</translation>
    </message>
    <message>
        <source>自由に編集</source>
        <translation>Free</translation>
    </message>
    <message>
        <source>Ｘ軸方向のみの編集。</source>
        <translation>Move along the X axis only.</translation>
    </message>
    <message>
        <source>Ｘ軸のみ</source>
        <translation>X axis only</translation>
    </message>
    <message>
        <source>Ｙ軸方向のみの編集。</source>
        <translation>Move along the Y axis only.</translation>
    </message>
    <message>
        <source>Ｙ軸のみ</source>
        <translation>Y axis only</translation>
    </message>
    <message>
        <source>Ｚ軸のみの編集。</source>
        <translation>Move along the Z axis only.</translation>
    </message>
    <message>
        <source>Ｚ軸のみ</source>
        <translation>Z axis only</translation>
    </message>
    <message>
        <source>ﾎﾟﾘｺﾞﾝの頂点のみを表示します／ﾚﾝﾀﾞﾘﾝｸﾞされた画像にも反映されます。</source>
        <translation>Show only the vertices of the polygons; the rendered picture shows them too.</translation>
    </message>
    <message>
        <source>ﾎﾟｲﾝﾄ表示</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>ﾜｲﾔｰﾌﾚｰﾑで表示します／ﾚﾝﾀﾞﾘﾝｸﾞにも反映されます。</source>
        <translation>Show a wireframe; the rendered picture shows it too.</translation>
    </message>
    <message>
        <source>ﾜｲﾔｰﾙﾚｰﾑ表示</source>
        <translation>Wireframe</translation>
    </message>
    <message>
        <source>ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞで表示します／ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞされた画像にも反映されます。</source>
        <translation>Show with flat shading; the rendered picture is flat-shaded too.</translation>
    </message>
    <message>
        <source>ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞ表示</source>
        <translation>Flat shading</translation>
    </message>
    <message>
        <source>ｸﾞｰﾛｰｼｪｰﾃﾞｨﾝｸﾞで表示します／ﾚﾝﾀﾞﾘﾝｸﾞされた画像にも反映されます。</source>
        <translation>Show with Gouraud shading; the rendered picture shows it too.</translation>
    </message>
    <message>
        <source>ｸﾞｰﾛｰｼｪｰﾃﾞｨﾝｸﾞ表示</source>
        <translation>Gouraud shading</translation>
    </message>
    <message>
        <source>各ｵﾌﾞｼﾞｪｸﾄの接合部を補完して滑らかなデータにします。（時間のかかることがあります）</source>
        <translation>Smooth the joins between the parts. (This can take a while.)</translation>
    </message>
    <message>
        <source>ｽﾑｰｼﾞﾝｸﾞ</source>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>編集時にオブジェクトをバウンディング ボックス表示にします。</source>
        <translation>Show the parts as bounding boxes while editing.</translation>
    </message>
    <message>
        <source>簡易表示</source>
        <translation>Simple display</translation>
    </message>
    <message>
        <source>実際にﾚﾝﾀﾞﾘﾝｸﾞされる画面の比率で表示します。</source>
        <translation>Show the view in the proportions of the rendered picture.</translation>
    </message>
    <message>
        <source>ﾚﾝﾀﾞﾘﾝｸﾞｻｲｽﾞの表示</source>
        <translation>Show render frame</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟを表示します。</source>
        <translation>Show the help.</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>ｺﾚｸｼｮﾝｳｨﾝﾄﾞｳの選択されたﾃﾞｰﾀをｼｰﾝに適用します。</source>
        <translation>Put the model chosen on the Models tab into the scene.</translation>
    </message>
    <message>
        <source>ｺﾚｸｼｮﾝを適用</source>
        <translation>Apply the chosen model</translation>
    </message>
    <message>
        <source>選択したﾊﾟｰﾂを関節で曲げる編集。（Ctrlｷｰを押しながらのﾄﾞﾗｯｸﾞでも曲げられます）</source>
        <translation>Bend the selected part at its joint. (Dragging with Ctrl held bends it too.)</translation>
    </message>
    <message>
        <source>関節</source>
        <translation>Joints</translation>
    </message>
    <message>
        <source>ヘルプファイルが見つかりません。</source>
        <translation>The help file cannot be found.</translation>
    </message>
    <message>
        <source>HTMLブラウザが正常にセットアップされていません。</source>
        <translation>No web browser is set up to open the help.</translation>
    </message>
    <message>
        <source>レディ</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>ﾌｧｲﾙ(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>最近使ったファイル</source>
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>表示(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>ﾍﾙﾌﾟ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>ポーズを保存…</source>
        <translation>Save Pose…</translation>
    </message>
    <message>
        <source>キャラクタのポーズに名前を付けて、ポーズの一覧に保存します。</source>
        <translation>Names the character's pose and keeps it in the list of poses.</translation>
    </message>
    <message>
        <source>ポーズを保存</source>
        <translation>Save Pose</translation>
    </message>
    <message>
        <source>ポーズファイルを開く…</source>
        <translation>Open Pose File…</translation>
    </message>
    <message>
        <source>ポーズファイルのポーズをキャラクタに適用します。</source>
        <translation>Puts the pose of a pose file on the character.</translation>
    </message>
    <message>
        <source>ポーズファイルを開く</source>
        <translation>Open Pose File</translation>
    </message>
    <message>
        <source>関節を曲げられる範囲で止めます。（Altｷｰを押しながらのﾄﾞﾗｯｸﾞでは範囲を越えられます）</source>
        <translation>Stop joints at the range they can bend. (Dragging with Alt held passes it.)</translation>
    </message>
    <message>
        <source>制限</source>
        <translation>Limits</translation>
    </message>
</context>
<context>
    <name>corvina::gui::CMainView</name>
    <message>
        <source>ｺﾚｸｼｮﾝ</source>
        <translation>Models</translation>
    </message>
    <message>
        <source>ｶﾗｰ</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>ﾗｲﾄ</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>ｵﾌﾟｼｮﾝ</source>
        <translation>Options</translation>
    </message>
</context>
<context>
    <name>corvina::gui::CMaterialNameDialog</name>
    <message>
        <source>ｷｬﾝｾﾙ</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>質感の保存</source>
        <translation>Save Material</translation>
    </message>
    <message>
        <source>名称を入力してください</source>
        <translation>Enter a name for the material:</translation>
    </message>
</context>
<context>
    <name>corvina::gui::CMaterialPanel</name>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>読込</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>ｵﾌﾞｼﾞｪｸﾄ</source>
        <translation>Surface</translation>
    </message>
    <message>
        <source>発光</source>
        <translation>Glow</translation>
    </message>
    <message>
        <source>反射ﾊｲﾗｲﾄ</source>
        <translation>Highlight</translation>
    </message>
    <message>
        <source>ﾊｲﾗｲﾄの強さ</source>
        <translation>Highlight strength</translation>
    </message>
    <message>
        <source>強い</source>
        <translation>Strong</translation>
    </message>
    <message>
        <source>弱い</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>パレット&#x3000;質感の保存</source>
        <translation>Palette of materials</translation>
    </message>
</context>
<context>
    <name>corvina::gui::COptionsPanel</name>
    <message>
        <source>レンズの種類</source>
        <translation>Lens</translation>
    </message>
    <message>
        <source>背景画像</source>
        <translation>Background picture</translation>
    </message>
    <message>
        <source>ﾚﾝﾀﾞﾘﾝｸﾞに使用</source>
        <translation>For rendering</translation>
    </message>
    <message>
        <source>編集時に使用</source>
        <translation>For editing</translation>
    </message>
    <message>
        <source>左目テクスチャー</source>
        <translation>Left eye texture</translation>
    </message>
    <message>
        <source>読み込み</source>
        <translation>Load...</translation>
    </message>
    <message>
        <source>右目テクスチャー</source>
        <translation>Right eye texture</translation>
    </message>
    <message>
        <source>ﾊｰﾄﾞｳｪｱｱｸｾﾗﾚｰﾀを使う</source>
        <translation>Use 3D hardware</translation>
    </message>
    <message>
        <source>平行投影</source>
        <translation>Parallel</translation>
    </message>
    <message>
        <source>地面の影</source>
        <translation>Ground shadow</translation>
    </message>
</context>
<context>
    <name>corvina::gui::CRenderDialog</name>
    <message>
        <source>レンダリング</source>
        <translation>Render</translation>
    </message>
    <message>
        <source>レンダリング出力</source>
        <translation>Output file</translation>
    </message>
    <message>
        <source>出力イメージサイズ</source>
        <translation>Picture size</translation>
    </message>
    <message>
        <source>オプション</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>幅</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>アンチエイリアシング</source>
        <translation>Antialiasing</translation>
    </message>
    <message>
        <source>接続面スムージング</source>
        <translation>Joint smoothing</translation>
    </message>
    <message>
        <source>背景を透過</source>
        <translation>Transparent background</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>フィギュアのない部分を透明にしたPNGファイルを書き出します。</source>
        <translation>Writes a PNG file in which everything the figure does not cover is transparent.</translation>
    </message>
    <message>
        <source>透過できるのはPNGファイル（.png）だけです。</source>
        <translation>Only a PNG file (.png) can have a transparent background.</translation>
    </message>
    <message>
        <source>レンダリングに背景画像を使う設定になっているため、透過できません。
オプションの「ﾚﾝﾀﾞﾘﾝｸﾞに使用」を外すと透過できます。</source>
        <translation>The background picture is set to be rendered, so the background cannot be transparent.
Untick “For rendering” under Background picture on the Options tab to allow it.</translation>
    </message>
    <message>
        <source>描画スタイル</source>
        <translation>Drawing style</translation>
    </message>
    <message>
        <source>シェーディング</source>
        <translation>Shaded</translation>
    </message>
    <message>
        <source>線画</source>
        <translation>Line art</translation>
    </message>
    <message>
        <source>トゥーン</source>
        <translation>Toon</translation>
    </message>
    <message>
        <source>明暗</source>
        <translation>Value study</translation>
    </message>
    <message>
        <source>パーツ色分け</source>
        <translation>Part colours</translation>
    </message>
    <message>
        <source>奥行き</source>
        <translation>Depth</translation>
    </message>
    <message>
        <source>線の太さ</source>
        <translation>Line width</translation>
    </message>
    <message>
        <source>影の段数</source>
        <translation>Light bands</translation>
    </message>
    <message>
        <source>明暗の数</source>
        <translation>Greys</translation>
    </message>
    <message>
        <source>ターンアラウンド</source>
        <translation>Turnaround</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>2面（前・後）</source>
        <translation>2 views (front, back)</translation>
    </message>
    <message>
        <source>3面（前・横・後）</source>
        <translation>3 views (front, side, back)</translation>
    </message>
    <message>
        <source>4面</source>
        <translation>4 views</translation>
    </message>
    <message>
        <source>8面</source>
        <translation>8 views</translation>
    </message>
    <message>
        <source>地面の影</source>
        <translation>Ground shadow</translation>
    </message>
</context>
<context>
    <name>corvina::gui::DocumentController</name>
    <message>
        <source>ｼｰﾝﾌｧｲﾙ(*.cvn)</source>
        <translation>Scene files (*.cvn)</translation>
    </message>
    <message>
        <source>ポーズの名前:</source>
        <translation>Pose name:</translation>
    </message>
    <message>
        <source>ポーズを保存</source>
        <translation>Save Pose</translation>
    </message>
    <message>
        <source>ﾎﾟｰｽﾞﾌｧｲﾙ(*.cvp)</source>
        <translation>Pose files (*.cvp)</translation>
    </message>
    <message>
        <source>ポーズ</source>
        <translation>Pose</translation>
    </message>
    <message>
        <source>ポーズ「%1」を自分のポーズに加えますか？</source>
        <translation>Add the pose &quot;%1&quot; to My Poses?</translation>
    </message>
    <message>
        <source>名前の変更</source>
        <translation>Rename</translation>
    </message>
</context>
<context>
    <name>corvina::gui::InstanceChannel</name>
    <message>
        <source>Corvina は既に起動していますが、応答がありません。
しばらく待ってから、もう一度起動してください。</source>
        <translation>Corvina is already running but does not answer.
Wait a moment, then start it again.</translation>
    </message>
</context>
</TS>
