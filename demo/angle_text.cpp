#include "demo/angle_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace swivex {
namespace {

constexpr int kSignificantDigits = 18;
constexpr const char* kDegreeSign = "\u00B0";

// The magnitude as 18 significant digits and the power of ten of the first one.
struct DecimalDigits {
    std::string digits; // exactly kSignificantDigits characters '0'..'9'
    int exponent10 = 0; // value = d.ddd... x 10^exponent10
};

DecimalDigits EighteenDigits(long double magnitude) {
    // glibc formats the exact binary value and rounds ties to even in the default mode.
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", kSignificantDigits - 1, magnitude);
    DecimalDigits out;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') out.digits.push_back(*p);
    }
    out.exponent10 = std::atoi(p + 1);
    return out;
}

// Adds one unit in the last place of a string of decimal digits; may grow it by one digit.
void IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

std::string FormatAngleReadout(long double angleDegrees, std::string_view decimalSeparator) {
    if (std::isnan(angleDegrees)) return "NAN";
    if (std::isinf(angleDegrees)) return angleDegrees < 0 ? "-INF" : "INF";

    const bool negative = std::signbit(angleDegrees);
    const DecimalDigits d = EighteenDigits(std::fabs(angleDegrees));

    // Lay the digits out around the decimal point: at least one integer digit and
    // two after the point (the one kept and the one that decides the rounding).
    std::string fixed = d.digits;
    int integerDigits = d.exponent10 + 1;
    if (integerDigits < 1) {
        fixed.insert(0, static_cast<std::size_t>(1 - integerDigits), '0');
        integerDigits = 1;
    }
    const std::size_t needed = static_cast<std::size_t>(integerDigits) + 2;
    if (fixed.size() < needed) fixed.append(needed - fixed.size(), '0');

    std::string kept = fixed.substr(0, static_cast<std::size_t>(integerDigits) + 1);
    if (fixed[static_cast<std::size_t>(integerDigits) + 1] >= '5') IncrementDigits(kept);

    const std::size_t firstNonZero = kept.find_first_not_of('0');
    const bool readsZero = firstNonZero == std::string::npos;
    // Leading zeros left by a small magnitude go, one integer digit stays.
    std::size_t start = std::min(firstNonZero, kept.size() - 2);

    std::string out;
    if (negative && !readsZero) out.push_back('-');
    out.append(kept, start, kept.size() - 1 - start);
    out.append(decimalSeparator);
    out.push_back(kept.back());
    out.append(kDegreeSign);
    return out;
}

} // namespace swivex
