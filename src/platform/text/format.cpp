/*
 * Numbers are written and read with std::to_chars and std::from_chars, which ignore the process
 * locale. The atoi and atof forms add, by hand, the C run-time's blank skipping, sign handling and
 * range behaviour around those calls.
 */
#include "platform/text/format.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace corvina::text {
namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string FormatInt(int value) {
    // Sixteen bytes hold the longest 32-bit int, "-2147483648", which is eleven characters.
    char buffer[16];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

std::string FormatFloat(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[400];  // DBL_MAX has 309 integer digits
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, r.ptr);
}

float FiniteFloat(double value) {
    const float f = static_cast<float>(value);
    return std::isfinite(f) ? f : 0.0f;
}

int AtoI(const char* s) { return s == nullptr ? 0 : AtoI(std::string_view(s)); }

double AtoF(const char* s) { return s == nullptr ? 0.0 : AtoF(std::string_view(s)); }

int AtoI(std::string_view text) {
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end && IsBlank(*s)) ++s;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) negative = (*s++ == '-');
    long long value = 0;
    for (; s < end && *s >= '0' && *s <= '9'; ++s) {
        value = value * 10 + (*s - '0');
        // Capping at INT_MAX + 1 keeps the long long from overflowing on long runs of digits. It
        // still lets "-2147483648" reach INT_MIN exactly, while "99999999999" ends as INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double AtoF(std::string_view text) {
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end && IsBlank(*s)) ++s;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) negative = (*s++ == '-');
    // from_chars itself accepts a leading '-', so without this check "+-1" would read as -1.
    if (s < end && (*s == '+' || *s == '-')) return 0.0;  // "--1" and "+-1" are not numbers
    double value = 0.0;
    auto r = std::from_chars(s, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the exponent's sign, as strtod reports them.
        bool tiny = false;
        // For "1e-400" the loop finds "e-" and the result is 0.0. For "1e400" the result is
        // HUGE_VAL, and the sign is applied afterwards.
        for (const char* e = s; e + 1 < r.ptr; ++e) {
            if ((*e == 'e' || *e == 'E') && e[1] == '-') tiny = true;
        }
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc()) {
        // Text with no number at all, such as "abc", gives 0.0.
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace corvina::text
