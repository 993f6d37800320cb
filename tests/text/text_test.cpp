#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/text/format.h"
#include "platform/text/mbstring.h"
#include "platform/text/sjis.h"

using namespace corvina::text;

namespace {

std::vector<std::string> Tokens(std::string text, const char* separators) {
    std::vector<std::string> out;
    char* state = nullptr;
    for (char* t = MbsTok(text.data(), separators, &state); t != nullptr;
         t = MbsTok(nullptr, separators, &state))
        out.emplace_back(t);
    return out;
}

}  // namespace

TEST(Sjis, ConvertsBothWaysWithCodePage932) {
    // Second bytes 0x5C and 0x7C: the classic traps for byte-wise code.
    EXPECT_EQ(Utf8ToSjis("ソ表ポ"), "\x83\x5C\x95\x5C\x83\x7C");
    EXPECT_EQ(SjisToUtf8("\x83\x5C\x95\x5C\x83\x7C"), "ソ表ポ");
    // Code page 932, not plain Shift-JIS: the wave dash and the NEC circled digits.
    EXPECT_EQ(Utf8ToSjis("～①"), "\x81\x60\x87\x40");
    EXPECT_EQ(SjisToUtf8(Utf8ToSjis("内部エラー abc")), "内部エラー abc");
}

TEST(Sjis, UnconvertibleBytesBecomeQuestionMarks) {
    EXPECT_EQ(SjisToUtf8("a\x83"), "a?");         // lead byte cut off at the end
    EXPECT_EQ(SjisToUtf8("a\xA0z"), "a?z");       // byte with no character
    EXPECT_EQ(Utf8ToSjis("a\xF0\x9F\x98\x80"), "a????");  // emoji: not in the code page
}

TEST(Sjis, LeadBytes) {
    struct Case { unsigned char c; bool lead; };
    const Case cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
                          {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}, {'\\', false}};
    for (const auto& c : cases) EXPECT_EQ(IsSjisLeadByte(c.c), c.lead) << int(c.c);
}

TEST(MbsTok, SecondByteOfADoubleByteCharacterIsNeverASeparator) {
    struct Case { std::string text; const char* seps; std::vector<std::string> tokens; };
    const std::string so = Utf8ToSjis("ソ"), hyo = Utf8ToSjis("表"), po = Utf8ToSjis("ポ");
    const Case cases[] = {
        {"a|b||c|", "|", {"a", "b", "c"}},
        {"||", "|", {}},
        {"", "|", {}},
        {po + "|" + so, "|", {po, so}},             // ポ ends in 0x7C
        {"PARTS\\" + hyo + "\\X", "\\", {"PARTS", hyo, "X"}},  // 表 ends in 0x5C
        {so + so + "\\" + hyo, "\\", {so + so, hyo}},
        {" a \t b\r\n", " \t\r\n", {"a", "b"}},
        {"x\x83", "|", {"x\x83"}},                  // lead byte at the end stays in its token
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tokens(c.text, c.seps), c.tokens);
    }
}

TEST(MbsTok, DoubleByteSeparatorMatchesOnlyWholeCharacters) {
    const std::string sep = Utf8ToSjis("、");  // 0x81 0x41
    // "A" (0x41) alone must not match the second byte of the separator.
    EXPECT_EQ(Tokens("A" + sep + "B" + sep + sep + "C", sep.c_str()),
              (std::vector<std::string>{"A", "B", "C"}));
}

TEST(MbsTok, CutsInPlaceAndResumesFromState) {
    std::string text = "one two";
    char* state = nullptr;
    char* first = MbsTok(text.data(), " ", &state);
    EXPECT_EQ(first, text.data());
    EXPECT_EQ(text[3], '\0');
    EXPECT_STREQ(MbsTok(nullptr, " ", &state), "two");
    EXPECT_EQ(MbsTok(nullptr, " ", &state), nullptr);
    EXPECT_EQ(MbsTok(nullptr, " ", &state), nullptr);
}

TEST(MbsUpper, LettersOfBothWidthsOtherCharactersUnchanged) {
    struct Case { const char* utf8; const char* upper; };
    const Case cases[] = {
        {"parts\\head.x", "PARTS\\HEAD.X"},
        {"ａｂｚ", "ＡＢＺ"},
        {"αω", "ΑΩ"},
        {"аен о я ё", "АЕН О Я Ё"},
        {"ソ表ポぁ", "ソ表ポぁ"},  // kana have no capitals; second bytes 0x5C/0x7C/0x9F stay
        {"ｱｲ", "ｱｲ"},            // half-width kana are single bytes above 0x7F
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(MbsUpper(Utf8ToSjis(c.utf8)), Utf8ToSjis(c.upper));
    }
    // The second byte of a double-byte character can be a lower-case ASCII letter.
    const std::string trailA = Utf8ToSjis("ヂ");  // 0x83 0x61
    ASSERT_EQ(trailA[1], 'a');
    EXPECT_EQ(MbsUpper(trailA), trailA);
    EXPECT_EQ(MbsUpper(std::string("x\x83", 2)), std::string("X\x83", 2));
}

TEST(Format, IntAndFloatAsTheRunTimeWritesThem) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(FormatFloat(4.0), "4.000000");
    EXPECT_EQ(FormatFloat(-0.5), "-0.500000");
    EXPECT_EQ(FormatFloat(0.1f), "0.100000");
    EXPECT_EQ(FormatFloat(1.0000005), "1.000001");
    EXPECT_EQ(FormatFloat(1e20), "100000000000000000000.000000");
    EXPECT_EQ(FormatFloat(2.5e-7), "0.000000");
}

TEST(Format, AtoIAndAtoF) {
    struct IntCase { const char* s; int v; };
    const IntCase ints[] = {{"42", 42}, {"  -7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0},
                            {"4.9", 4}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
    for (const auto& c : ints) EXPECT_EQ(AtoI(c.s), c.v) << c.s;
    struct FloatCase { const char* s; double v; };
    const FloatCase floats[] = {{"4.000000", 4.0}, {" \t-1.5e2z", -150.0}, {"+.5", 0.5},
                                {"x1", 0.0}, {"", 0.0}, {"1e-999", 0.0}, {"--1", 0.0}};
    for (const auto& c : floats) EXPECT_DOUBLE_EQ(AtoF(c.s), c.v) << c.s;
    EXPECT_TRUE(std::isinf(AtoF("1e999")));
    EXPECT_EQ(AtoI(nullptr), 0);
}
