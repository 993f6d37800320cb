/*
 * Tests TokenScanner on exact-length heap copies of model text. They check how it cuts tokens at
 * delimiter runs, writes terminators in place, skips lines and bounds element counts. TokenToInt,
 * TokenToReal and NextReal must give the same numbers as the C run-time.
 */
#include "model/token_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvina::model {
namespace {

// The text in a heap block of exactly its length, so that a read past it is caught by the
// address sanitizer.
std::unique_ptr<char[]> ExactCopy(std::string_view text) {
    // Allocating exactly text.size() bytes, with no room for a terminator, is what lets the
    // sanitizer flag a read one past the end.
    auto buffer = std::make_unique<char[]>(text.size());
    std::copy(text.begin(), text.end(), buffer.get());
    return buffer;
}

std::vector<std::string> AllTokens(std::string_view text) {
    auto buffer = ExactCopy(text);
    TokenScanner scan(buffer.get(), text.size());
    std::vector<std::string> tokens;
    // An empty view marks the end of the text, so empty tokens are never produced.
    for (std::string_view t = scan.Next(); !t.empty(); t = scan.Next()) tokens.emplace_back(t);
    return tokens;
}

TEST(TokenScanner, CutsAtRunsOfDelimitersAndKeepsBracesInTokens) {
    struct Case {
        std::string_view text;
        std::vector<std::string> tokens;
    };
    // Only spaces, tabs, line ends, ';' and ',' cut tokens: braces joined to other characters stay
    // inside one token, as "{Mat}" and "x}{y" show.
    const Case cases[] = {
        {"Frame Root {", {"Frame", "Root", "{"}},
        {"  1.0;2.0;;,\r\n\t3;", {"1.0", "2.0", "3"}},
        {"{Mat} { Mat }", {"{Mat}", "{", "Mat", "}"}},
        {"a", {"a"}},
        {";;,, \t\r\n", {}},
        {"", {}},
        {"x}{y", {"x}{y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(AllTokens(c.text), c.tokens);
    }
}

TEST(TokenScanner, WritesTerminatorsInPlaceButNeverPastTheLength) {
    std::string text = "ab;cd efg";  // the scanner is told only the first 8 bytes
    // Byte 8 ('g') lies outside the given length, so the scanner must neither read it nor
    // overwrite it.
    TokenScanner scan(text.data(), 8);
    EXPECT_EQ(scan.Next(), "ab");
    // The ';' after "ab" is replaced by '\0', so the token is also a C string inside the buffer.
    EXPECT_EQ(text[2], '\0');
    EXPECT_STREQ(text.data(), "ab");
    EXPECT_EQ(scan.Next(), "cd");
    // "ef" ends at the length with no byte left for a terminator, so it is returned cut and
    // unterminated.
    EXPECT_EQ(scan.Next(), "ef");  // cut by the length, not terminated
    EXPECT_EQ(text[8], 'g');
    EXPECT_TRUE(scan.Next().empty());
    EXPECT_TRUE(scan.AtEnd());
}

TEST(TokenScanner, SkipsFirstLineAndRestOfLine) {
    const std::string_view text = "xof 0302txt 0032\r\nA // b c\nD //\nE";
    auto buffer = ExactCopy(text);
    TokenScanner scan(buffer.get(), text.size());
    // The whole format line is skipped, including its "\r\n".
    scan.SkipFirstLine();
    EXPECT_EQ(scan.Next(), "A");
    EXPECT_EQ(scan.Next(), "//");
    // The rest of the line ("b c") is dropped up to and including the newline.
    scan.SkipRestOfLine();
    EXPECT_EQ(scan.Next(), "D");
    EXPECT_EQ(scan.Next(), "//");
    // The comment token itself ended the line: the next line is not swallowed.
    scan.SkipRestOfLine();
    EXPECT_EQ(scan.Next(), "E");
}

TEST(TokenScanner, FirstLineWithoutLineEndLeavesNothing) {
    const std::string_view text = "xof 0302txt 0032 Frame A {";
    auto buffer = ExactCopy(text);
    TokenScanner scan(buffer.get(), text.size());
    scan.SkipFirstLine();
    // With no line end, the first line runs to the end of the text, so no token is left.
    EXPECT_TRUE(scan.Next().empty());
}

TEST(TokenScanner, CouldHoldBoundsCountsByTheRestOfTheText) {
    std::string text = "1;2;3";  // 3 one-character tokens in 5 bytes
    TokenScanner scan(text.data(), text.size());
    // One group of 3 tokens fits in the 5 bytes of "1;2;3", but 2 groups would need 6 tokens, more
    // than 5 bytes can hold.
    EXPECT_TRUE(scan.CouldHold(1, 3));
    EXPECT_FALSE(scan.CouldHold(2, 3));
    // A count this large, multiplied by 3, would not fit in 32 bits, and it must still be refused.
    EXPECT_FALSE(scan.CouldHold(0xFFFFFFFFu, 3));
    // Zero groups fit in any text.
    EXPECT_TRUE(scan.CouldHold(0, 3));
}

TEST(TokenToNumber, FollowsTheRunTimeConversions) {
    struct IntCase {
        std::string_view token;
        int value;
    };
    // A sign is taken, digits are read up to the first non-digit ("4x" and "3.9" give their
    // leading digits), no digits give 0, and overflow clamps to the int limits.
    const IntCase ints[] = {{"12", 12},     {"-7", -7},       {"+3", 3},        {"4x", 4},
                            {"x4", 0},      {"", 0},          {"99999999999", 2147483647},
                            {"-99999999999", -2147483647 - 1}, {"3.9", 3}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(std::string(c.token));
        EXPECT_EQ(TokenToInt(c.token), c.value);
    }
    struct RealCase {
        std::string_view token;
        double value;
    };
    // Trailing characters such as "}" are ignored, text with no number gives 0, and underflow
    // gives 0.
    const RealCase reals[] = {{"1.5", 1.5},   {"-0.25", -0.25}, {"+2", 2.0},   {"1e3", 1000.0},
                              {"7.5}", 7.5},  {"abc", 0.0},     {"--1", 0.0},  {"", 0.0},
                              {"1e-400", 0.0}};
    for (const RealCase& c : reals) {
        SCOPED_TRACE(std::string(c.token));
        EXPECT_DOUBLE_EQ(TokenToReal(c.token), c.value);
    }
    // Overflow gives infinity, not 0.
    EXPECT_TRUE(std::isinf(TokenToReal("1e400")));
}

// Numbers taken while cutting must convert exactly as the run-time's strtod does, fast
// path or not.
TEST(TokenScanner, NumbersTakenWhileCuttingMatchTheRunTime) {
    std::string text;
    std::vector<std::string> tokens;
    // A fixed seed makes the 4000 tokens the same on every run, so a failure repeats.
    uint64_t seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits of the seed divided by 2^53 give a fraction in [0, 1); centred and
        // scaled by 10^(seed % 13 - 6), magnitudes range from about 10^-6 to 10^6.
        const double x = (static_cast<double>(seed >> 11) / 9007199254740992.0 - 0.5) *
                         std::pow(10.0, static_cast<int>(seed % 13) - 6);
        char buffer[64];
        // The formats cycle per token, so fixed, exponent and full-precision forms are all
        // exercised.
        const char* formats[] = {"%f", "%.9g", "%e", "%.17g", "%.3f"};
        std::snprintf(buffer, sizeof buffer, formats[i % 5], x);
        tokens.emplace_back(buffer);
    }
    // Edge cases: partial parses, too many digits, values past double precision, nan, inf, and an
    // exponent with no digits.
    for (const char* odd : {"1e5x", "+.5", "-.", "1.5.3", "0.0000000000000000000012345", "12345678901234567890.5",
                            "1e-30", "7e22", "9007199254740993", "--2", "nan", "-inf", "1e"}) {
        tokens.emplace_back(odd);
    }
    // Each token ends in the delimiter run ";,\n", so NextReal must skip several delimiters
    // between numbers.
    for (const std::string& t : tokens) text += t + ";,\n";
    TokenScanner scan(text.data(), text.size());
    for (const std::string& t : tokens) {
        double value = -1;
        ASSERT_TRUE(scan.NextReal(value));
        // The expected value is strtod's reading of the token alone, including any number it takes
        // from the front of an odd token.
        const double expected = std::strtod(t.c_str(), nullptr);
        // NaN never compares equal to itself, so it is checked by kind.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(value)) << t;
        } else {
            EXPECT_EQ(value, expected) << t;
        }
    }
    double value = 0;
    // Once every token is taken, NextReal reports false.
    EXPECT_FALSE(scan.NextReal(value));
}

}  // namespace
}  // namespace corvina::model
