#pragma once
// The text the default error handler shows for an error's message.

#include <string>
#include <string_view>

namespace swivex {

// The message with a full stop added to its first line unless that line's last character
// (a UTF-8 code point) sorts at or before "." (so ")" and "." get none); the lines after it,
// such as a file's name, stay as they are. An empty message stays empty.
std::string ErrorTextWithFullStop(std::string_view message);

} // namespace swivex
