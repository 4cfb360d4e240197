#pragma once
// Identifiers of stored descriptions: component, class, property and handler names.

#include <string>
#include <string_view>

namespace swivex {

// A letter or underscore, then letters, digits or underscores (ASCII).
bool IsValidIdent(std::string_view text);
// Identifiers compare without regard to ASCII case.
bool SameIdent(std::string_view a, std::string_view b);
// The identifier in lower case: equal for exactly the names SameIdent finds the same.
std::string FoldedIdent(std::string_view text);
// Dotted property paths (Font.Name) compare the same way.
bool SameIdentPath(std::string_view a, std::string_view b);

} // namespace swivex
