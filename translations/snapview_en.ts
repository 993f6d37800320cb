<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Snapview</name>
    <message>
        <source>%1
通常のファイルではないため、開くことができません。</source>
        <translation>%1
This is not a regular file, so it cannot be opened.</translation>
    </message>
    <message>
        <source>%1
このファイルを開くことができません。</source>
        <translation>%1
This file cannot be opened.</translation>
    </message>
    <message>
        <source>Snapview ﾌｧｲﾙ (*.bmp)</source>
        <translation>Snapview files (*.bmp)</translation>
    </message>
    <message>
        <source>PNG ﾌｧｲﾙ (*.png)</source>
        <translation>PNG files (*.png)</translation>
    </message>
</context>
</TS>
