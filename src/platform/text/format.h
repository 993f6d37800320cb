#pragma once
// Numbers as text, the way the C run-time writes and reads them, independent of the
// process locale (a GUI may set one with a decimal comma).
#include <string>
#include <string_view>

namespace corvina::text {

std::string FormatInt(int value);      // "%d"
std::string FormatFloat(double value); // "%f": fixed point, six decimals

// atoi / atof: leading blanks skipped, conversion stops at the first character that does
// not fit, no number gives 0. Out-of-range integers saturate.
// The string_view forms read no further than the view (tokens cut from a larger text).
int AtoI(const char* s);
double AtoF(const char* s);
int AtoI(std::string_view s);
double AtoF(std::string_view s);

// A real read from outside data (model text, settings, scene files) as a float: 0 when it is
// not a finite float ("inf", "nan", or beyond the float range), so that no later step scales,
// divides or normalises by it.
float FiniteFloat(double value);

}  // namespace corvina::text
