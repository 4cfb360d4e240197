// How each pixel format constrains the stored 32-bit pixels.
//   pf1bit:  white when the luma 0.299 R + 0.587 G + 0.114 B is at least 128, else black.
//   pf15bit: five bits of each channel, widened again by repeating the top bits.
//   pf16bit: five bits of red and blue, six of green, widened the same way.
//   pf24bit: the fourth byte is cleared.
//   pf4bit, pf8bit, pf32bit, pfDevice: pixels are kept as they are (there is no palette).
#include "platform/graphics/bitmap.h"

namespace swivex {

namespace {

uint32_t Widen(uint32_t value, int bits) {
    const uint32_t v = value >> (8 - bits);
    return (v << (8 - bits)) | (v >> (2 * bits - 8));
}

uint32_t Quantize(uint32_t p, int redBits, int greenBits, int blueBits) {
    return (Widen((p >> 16) & 0xFFu, redBits) << 16) | (Widen((p >> 8) & 0xFFu, greenBits) << 8) |
           Widen(p & 0xFFu, blueBits);
}

} // namespace

void TBitmap::ApplyFormatRule() {
    auto& px = pixels_.pixels;
    switch (format_) {
    case pf1bit:
        for (uint32_t& p : px) {
            const uint32_t luma = 299 * ((p >> 16) & 0xFFu) + 587 * ((p >> 8) & 0xFFu) + 114 * (p & 0xFFu);
            p = luma >= 128000 ? 0xFFFFFFu : 0u;
        }
        break;
    case pf15bit:
        for (uint32_t& p : px) {
            p = Quantize(p, 5, 5, 5);
        }
        break;
    case pf16bit:
        for (uint32_t& p : px) {
            p = Quantize(p, 5, 6, 5);
        }
        break;
    case pf24bit:
        for (uint32_t& p : px) {
            p &= 0xFFFFFFu;
        }
        break;
    case pf4bit:
    case pf8bit:
    case pf32bit:
    case pfDevice:
        break;
    }
}

} // namespace swivex
