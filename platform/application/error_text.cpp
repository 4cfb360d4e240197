#include "platform/application/error_text.h"

#include <algorithm>

namespace swivex {

std::string ErrorTextWithFullStop(std::string_view message) {
    const std::size_t lineEnd = std::min(message.find('\n'), message.size());
    std::string text(message.substr(0, lineEnd));
    if (!text.empty()) {
        // A byte of 0x80 or above belongs to a multi-byte code point, which sorts after ".".
        const auto last = static_cast<unsigned char>(text.back());
        if (last > static_cast<unsigned char>('.')) text.push_back('.');
    }
    text += message.substr(lineEnd);
    return text;
}

} // namespace swivex
