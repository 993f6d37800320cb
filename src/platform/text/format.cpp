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

int AtoI(const char* s) {
    if (s == nullptr) return 0;
    while (IsBlank(*s)) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = (*s++ == '-');
    long long value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        value = value * 10 + (*s - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

double AtoF(const char* s) {
    if (s == nullptr) return 0.0;
    while (IsBlank(*s)) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = (*s++ == '-');
    if (*s == '+' || *s == '-') return 0.0;  // "--1" and "+-1" are not numbers
    const char* end = s + std::strlen(s);
    double value = 0.0;
    auto r = std::from_chars(s, end, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the exponent's sign.
        const char* e = std::strpbrk(s, "eE");
        bool tiny = e != nullptr && e < r.ptr && e[1] == '-';
        value = tiny ? 0.0 : HUGE_VAL;
    } else if (r.ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace corvina::text
