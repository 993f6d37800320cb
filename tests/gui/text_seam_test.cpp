// The one crossing between Shift-JIS and QString, with texts the program really shows.
#include <QTest>

#include "gui/text_seam.h"

using corvina::gui::FromSjis;
using corvina::gui::ToSjis;

class TextSeamTest : public QObject {
    Q_OBJECT
private slots:
    void RoundTrip_data();
    void RoundTrip();
    void KnownBytes();
    void UnmappableBecomesQuestionMark();
};

void TextSeamTest::RoundTrip_data() {
    QTest::addColumn<QString>("text");
    // Full-width and half-width katakana, kanji, full-width Latin, the wave dash and the
    // full-width minus of code page 932, and plain ASCII.
    const char* const texts[] = {
        "ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞで表示します／ﾌﾗｯﾄｼｪｰﾃﾞｨﾝｸﾞされた画像にも反映されます。",
        "Ｘ軸方向のみの編集。",
        "各ｵﾌﾞｼﾞｪｸﾄの接合部を補完して滑らかなデータにします。（時間のかかることがあります）",
        "ヘルプファイルが見つかりません。",
        "Corvina のﾊﾞｰｼﾞｮﾝ情報(&A)...",
        "ｺﾚｸｼｮﾝ", "ｶﾗｰ", "ﾗｲﾄ", "ｵﾌﾟｼｮﾝ", "キャラクタ", "処理中", "～－",
        "DEBUGMODE：BUILD ARCHIVE", "Moldravol.1", "",
    };
    for (const char* t : texts) QTest::newRow(t) << QString::fromUtf8(t);
}

void TextSeamTest::RoundTrip() {
    QFETCH(QString, text);
    const std::string sjis = ToSjis(text);
    QCOMPARE(FromSjis(sjis), text);
}

void TextSeamTest::KnownBytes() {
    // "表示" is 0x95 0x5C 0x8E 0xA6: its second byte is an ASCII backslash, the classic trap.
    QCOMPARE(ToSjis(QString::fromUtf8("表示")), std::string("\x95\x5c\x8e\xa6"));
    QCOMPARE(FromSjis("\x95\x5c\x8e\xa6"), QString::fromUtf8("表示"));
    // Half-width katakana are single bytes.
    QCOMPARE(ToSjis(QString::fromUtf8("ｶﾗｰ")), std::string("\xb6\xd7\xb0"));
    QCOMPARE(ToSjis(QStringLiteral("Corvin")), std::string("Corvin"));
}

void TextSeamTest::UnmappableBecomesQuestionMark() {
    // An emoji has no code page 932 counterpart: it is marked with "?", the rest survives.
    const QString back = FromSjis(ToSjis(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")));
    QVERIFY(back.startsWith(QLatin1Char('a')) && back.endsWith(QLatin1Char('b')));
    QVERIFY(back.contains(QLatin1Char('?')));
    QCOMPARE(back.count(QLatin1Char('?')), back.size() - 2);
}

QTEST_GUILESS_MAIN(TextSeamTest)
#include "text_seam_test.moc"
