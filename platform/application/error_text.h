#pragma once
// The text the default error handler shows for an error's message.

#include <string>
#include <string_view>

namespace swivex {

// The message with a full stop added unless its last character (a UTF-8 code point)
// sorts at or before "." (so ")" and "." get none); an empty message stays empty.
std::string ErrorTextWithFullStop(std::string_view message);

} // namespace swivex
