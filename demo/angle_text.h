#pragma once
// The read-out's text for an angle: "%.1f" followed by the degree sign.

#include <string>
#include <string_view>

namespace swivex {

// Fixed notation with one decimal, unnormalised, then "°" (UTF-8). The magnitude is first
// written with 18 significant digits (ties to even); that decimal string is then cut after
// its first decimal, a following digit of 5 or more rounding up (37.25 -> "37.3").
// A negative value gets a minus sign unless it reads 0.0. Infinities and NaN read "INF",
// "-INF" and "NAN". decimalSeparator is the user's, e.g. "." or ",".
std::string FormatAngleReadout(long double angleDegrees, std::string_view decimalSeparator);

} // namespace swivex
