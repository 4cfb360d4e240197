// Writing a bitmap file: an uncompressed 32-bit file, bottom row first, as stored.
#include <cstring>

#include "platform/graphics/bitmap.h"

namespace swivex {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

} // namespace

std::vector<uint8_t> TBitmap::SaveToStream() const {
    constexpr uint32_t kHeaders = 14 + 40;
    const uint32_t imageBytes = static_cast<uint32_t>(pixels_.pixels.size() * 4);
    std::vector<uint8_t> out;
    out.reserve(kHeaders + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, kHeaders + imageBytes);
    Put32(out, 0);
    Put32(out, kHeaders);
    Put32(out, 40); // information header
    Put32(out, static_cast<uint32_t>(pixels_.width));
    Put32(out, static_cast<uint32_t>(pixels_.height)); // positive: bottom row first
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0); // no compression
    Put32(out, imageBytes);
    Put32(out, 3780); // 96 dots per inch
    Put32(out, 3780);
    Put32(out, 0);
    Put32(out, 0);
    const std::size_t at = out.size();
    out.resize(at + imageBytes);
    if (imageBytes != 0) {
        std::memcpy(out.data() + at, pixels_.pixels.data(), imageBytes);
    }
    return out;
}

} // namespace swivex
