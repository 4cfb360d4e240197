#pragma once
// The user's number format as the platform last read it: at start-up and again whenever
// the system announces a change of locale (TApplication listens for that).

#include <string>

namespace swivex {

// The decimal separator, UTF-8 (for example "." or ","). Reads the system's locale on
// first use.
const std::string& DecimalSeparator();

// Reads the system's locale again.
void RereadFormatSettings();

} // namespace swivex
