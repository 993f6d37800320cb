#include "model/token_scanner.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace corvina::model {

void TokenScanner::SkipRestOfLine() {
    if (m_lastDelimiter == '\r' || m_lastDelimiter == '\n') return;
    while (m_pos < m_length) {
        const char c = m_text[m_pos++];
        if (c == '\r' || c == '\n') return;
    }
}

void TokenScanner::SkipFirstLine() {
    m_lastDelimiter = 0;
    SkipRestOfLine();
}

int TokenToInt(std::string_view token) {
    const char* s = token.data();
    const char* end = s + token.size();
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) negative = (*s++ == '-');
    long long value = 0;
    for (; s < end && *s >= '0' && *s <= '9'; ++s) {
        value = value * 10 + (*s - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double TokenToReal(std::string_view token) {
    const char* s = token.data();
    const char* end = s + token.size();
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) negative = (*s++ == '-');
    if (s < end && (*s == '+' || *s == '-')) return 0.0;
    double value = 0.0;
    const auto r = std::from_chars(s, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the exponent's sign, as strtod reports them.
        bool tiny = false;
        for (const char* e = s; e < r.ptr; ++e) {
            if ((*e == 'e' || *e == 'E') && e + 1 < r.ptr && e[1] == '-') tiny = true;
        }
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace corvina::model
