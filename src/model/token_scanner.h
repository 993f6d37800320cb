#pragma once
// The token layer under the model reader. A model text is cut into tokens in place: the
// delimiter that ends a token is overwritten with a zero byte, so a token's characters
// can be handed on as a C string. The scanner is given the text's length and never looks
// at a byte past it, whatever the text holds: the last token of a text that does not end
// in a delimiter is simply not terminated (its view carries its length).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvina::model {

namespace detail {
// Space, semicolon, comma, tab, CR and LF separate tokens; braces do not.
struct DelimiterTable {
    bool is[256] = {};
    constexpr DelimiterTable() {
        for (unsigned char c : {' ', ';', ',', '\t', '\r', '\n'}) is[c] = true;
    }
};
inline constexpr DelimiterTable kDelimiterTable{};
}  // namespace detail

class TokenScanner {
public:
    TokenScanner() = default;
    TokenScanner(char* text, size_t length) : m_text(text), m_length(length) {}

    // The next token, or an empty view when the text has run out. Tokens are never empty:
    // a run of delimiters separates two tokens.
    std::string_view Next();

    // The next token converted as atof / atoi would convert it; false when the text has run
    // out. Same cutting as Next.
    bool NextReal(double& value);
    bool NextInt(int& value);

    // Skips the rest of the current line (up to and including the next CR or LF). When the
    // last token already ended at a line break, the line is over and nothing is skipped.
    void SkipRestOfLine();
    // Skips the first line of the text unread (the format line).
    void SkipFirstLine();

    bool AtEnd() const { return m_pos >= m_length; }
    // Offset of the start of the last token taken.
    size_t TokenOffset() const { return m_tokenStart; }
    size_t Offset() const { return m_pos; }
    size_t Length() const { return m_length; }
    size_t Remaining() const { return m_length - m_pos; }

    // Whether the rest of the text could hold `count` items of `tokensPerItem` tokens:
    // every token takes at least one character and one delimiter. Lets a reader refuse a
    // count before it allocates for it.
    bool CouldHold(uint64_t count, uint64_t tokensPerItem) const {
        if (tokensPerItem == 0 || count == 0) return true;
        const uint64_t remaining = Remaining();
        // 2 bytes per token, the very last one may go without its delimiter.
        return count <= (remaining + 1) / (2 * tokensPerItem);
    }

    static bool IsDelimiter(unsigned char c) { return detail::kDelimiterTable.is[c]; }

private:
    size_t SkipDelimiters() const;
    size_t TokenEnd(size_t start) const;
    void Finish(size_t start, size_t end);


    char* m_text = nullptr;
    size_t m_length = 0;
    size_t m_pos = 0;
    size_t m_tokenStart = 0;
    char m_lastDelimiter = 0;
};

// The run-time decimal conversions on a token (atoi / atof): an optional sign, digits as
// far as they go, 0 when there is no number; integers saturate at the 32-bit limits.
int TokenToInt(std::string_view token);
double TokenToReal(std::string_view token);

}  // namespace corvina::model
