<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Fixture</name>
    <message>
        <source>開く(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>%1
このファイルを開くことができません。</source>
        <translation>%1
This file cannot be opened.</translation>
    </message>
    <message>
        <source>新規作成(&amp;N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>上書き保存(&amp;S)</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>%1
通常のファイルではないため、開くことができません。</source>
        <translation>This is not a regular file.</translation>
    </message>
    <message>
        <source>レディ</source>
        <translation></translation>
    </message>
</context>
</TS>
