#include "model/token_scanner.h"

#include "platform/text/format.h"

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace corvina::model {

namespace {

// Powers of ten a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The fast path for the numbers models are made of ("-0.309017", "96.078430", "1e-3"): at
// most 19 significant digits and a power of ten a double holds exactly, so one product or
// quotient of two exact values gives the correctly rounded result, as strtod would
// (Clinger's fast path). Anything else: false, and the general conversion takes over.
constexpr uint64_t kPowers10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// A run of decimal digits into `mantissa`, eight bytes at a time where eight are left
// before `end`: the first non-digit byte is found with a mask instead of a branch per
// character, and the digits are combined in three multiplications.
[[gnu::always_inline]] inline void ReadDigits(const char*& p, const char* end, uint64_t& mantissa, int& digits) {
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if constexpr (std::endian::native != std::endian::little) break;
        // The top bit of a byte is set when it is not '0'..'9'. Borrows and carries only run
        // upwards from bytes that are not digits, so the lowest flagged byte is exact.
        const uint64_t flags =
            ((word + 0x4646464646464646ull) | (word - 0x3030303030303030ull) | word) & 0x8080808080808080ull;
        const int n = flags == 0 ? 8 : std::countr_zero(flags) / 8;
        if (n == 0) return;
        // Keep the n digits, moved to the top so the bytes below count as leading zeros.
        uint64_t v = (word - 0x3030303030303030ull) << (8 * (8 - n));
        v = (v * 10) + (v >> 8);
        v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
             (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
            32;
        mantissa = mantissa * kPowers10[n] + v;
        digits += n;
        p += n;
        if (n < 8) return;
    }
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits) mantissa = mantissa * 10 + uint64_t(*p - '0');
}

[[gnu::always_inline]] inline bool FastReal(const char* s, const char* end, double& value, const char** stop) {
    uint64_t mantissa = 0;
    int digits = 0;
    int exponent = 0;
    const char* p = s;
    ReadDigits(p, end, mantissa, digits);
    if (p < end && *p == '.') {
        ++p;
        const int before = digits;
        ReadDigits(p, end, mantissa, digits);
        exponent -= digits - before;
    }
    if (digits == 0 || digits > 19) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool negative = false;
        if (q < end && (*q == '+' || *q == '-')) negative = (*q++ == '-');
        if (q < end && *q >= '0' && *q <= '9') {
            int e = 0;
            for (; q < end && *q >= '0' && *q <= '9'; ++q) {
                if (e > 1000) return false;
                e = e * 10 + (*q - '0');
            }
            exponent += negative ? -e : e;
            p = q;
        }
    }
    if (mantissa > (uint64_t(1) << 53) || exponent < -22 || exponent > 22) return false;
    const double m = static_cast<double>(mantissa);
    value = exponent < 0 ? m / kExactPowers[-exponent] : m * kExactPowers[exponent];
    *stop = p;
    return true;
}

}  // namespace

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

[[gnu::always_inline]] inline void TokenScanner::Finish(size_t start, size_t end) {
    m_lastDelimiter = 0;
    if (end < m_length) {
        m_lastDelimiter = m_text[end];
        m_text[end] = '\0';
        ++end;
    }
    m_pos = end;
    m_tokenStart = start;
}

[[gnu::always_inline]] inline size_t TokenScanner::SkipDelimiters() const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(m_text);
    size_t pos = m_pos;
#ifdef __SSE2__
    // Sixteen bytes at a time while sixteen are left: model texts put a run of ";,", a line
    // break and indentation between most tokens.
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i semicolon = _mm_set1_epi8(';');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (m_length - pos >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
        const __m128i delimiters = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, semicolon)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, tab))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
        const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(delimiters)) & 0xFFFFu;
        if (others != 0) return pos + static_cast<size_t>(std::countr_zero(others));
        pos += 16;
    }
#endif
    while (pos < m_length && IsDelimiter(p[pos])) ++pos;
    return pos;
}

[[gnu::always_inline]] inline size_t TokenScanner::TokenEnd(size_t start) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(m_text);
    while (start < m_length && !IsDelimiter(p[start])) ++start;
    return start;
}

std::string_view TokenScanner::Next() {
    const size_t start = SkipDelimiters();
    const size_t end = TokenEnd(start);
    Finish(start, end);
    return std::string_view(m_text + start, end - start);
}

// Numbers are converted while they are cut: one pass over their characters. A token that
// is more than a plain number goes through the general conversion, which gives the same
// value the run-time would.
bool TokenScanner::NextReal(double& value) {
    const size_t start = SkipDelimiters();
    if (start >= m_length) {
        m_pos = m_length;
        return false;
    }
    const char* s = m_text + start;
    const char* limit = m_text + m_length;
    const char* p = s;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* stop = nullptr;
    size_t end = 0;
    if (FastReal(p, limit, value, &stop) && (stop == limit || IsDelimiter(static_cast<unsigned char>(*stop)))) {
        if (negative) value = -value;
        end = static_cast<size_t>(stop - m_text);
    } else {
        end = TokenEnd(start);
        value = TokenToReal(std::string_view(s, end - start));
    }
    Finish(start, end);
    return true;
}

bool TokenScanner::NextInt(int& value) {
    const size_t start = SkipDelimiters();
    if (start >= m_length) {
        m_pos = m_length;
        return false;
    }
    // Plain digits with an optional sign are converted here; anything else as atoi does.
    const char* s = m_text + start;
    const char* limit = m_text + m_length;
    const char* p = s;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    uint64_t magnitude = 0;
    int digits = 0;
    const char* stop = p;
    ReadDigits(stop, limit, magnitude, digits);
    size_t end = 0;
    if (digits > 0 && digits <= 9 && (stop == limit || IsDelimiter(static_cast<unsigned char>(*stop)))) {
        value = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
        end = static_cast<size_t>(stop - m_text);
    } else {
        end = TokenEnd(start);
        value = TokenToInt(std::string_view(s, end - start));
    }
    Finish(start, end);
    return true;
}

int TokenToInt(std::string_view token) { return text::AtoI(token); }

double TokenToReal(std::string_view token) {
    const char* s = token.data();
    const char* end = s + token.size();
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) negative = (*s++ == '-');
    double value = 0.0;
    const char* stop = nullptr;
    if (s < end && *s != '+' && *s != '-' && FastReal(s, end, value, &stop)) return negative ? -value : value;
    return text::AtoF(token);
}

}  // namespace corvina::model
