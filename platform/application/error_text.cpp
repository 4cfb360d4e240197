#include "platform/application/error_text.h"

namespace swivex {

std::string ErrorTextWithFullStop(std::string_view message) {
    std::string text(message);
    if (text.empty()) return text;
    // A byte of 0x80 or above belongs to a multi-byte code point, which sorts after ".".
    const auto last = static_cast<unsigned char>(text.back());
    if (last > static_cast<unsigned char>('.')) text.push_back('.');
    return text;
}

} // namespace swivex
