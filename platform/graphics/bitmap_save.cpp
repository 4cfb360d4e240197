// Writing a bitmap file through the codecs' BMP writer, at the depth the pixel format keeps.
#include <algorithm>

#include "platform/codecs/bmp_encoder.h"
#include "platform/graphics/bitmap.h"

namespace swivex {

namespace {

bool AnyFourthByte(const PixelBuffer32& pixels) {
    return std::any_of(pixels.pixels.begin(), pixels.pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
}

// The file that gives back the same pixels and pixel format when read again. The format
// rules have already made the pixels of a 1-, 15-, 16- or 24-bit bitmap what such a file
// holds. A 4- or 8-bit bitmap keeps any colour in memory (it has no palette): when its
// colours do not fit the file's colour table, or a fourth byte is set, which an indexed file
// cannot hold, it is written at 24 or 32 bits, so that no pixel changes, and reads back so.
std::vector<uint8_t> EncodeKeepingPixels(TPixelFormat format, const PixelBuffer32& pixels) {
    switch (format) {
    case pf1bit: return EncodeBmp(pixels, BmpDepth::Monochrome1);
    case pf15bit: return EncodeBmp(pixels, BmpDepth::Rgb555);
    case pf16bit: return EncodeBmp(pixels, BmpDepth::Rgb565);
    case pf24bit: return EncodeBmp(pixels, BmpDepth::Rgb24);
    case pf4bit:
    case pf8bit: {
        if (AnyFourthByte(pixels)) {
            return EncodeBmp(pixels, BmpDepth::Rgb32);
        }
        auto indexed = EncodeIndexedBmp(pixels, format == pf4bit ? BmpDepth::Indexed4 : BmpDepth::Indexed8);
        return indexed ? std::move(*indexed) : EncodeBmp(pixels, BmpDepth::Rgb24);
    }
    case pf32bit:
    case pfDevice: return EncodeBmp(pixels, BmpDepth::Rgb32);
    }
    return EncodeBmp(pixels, BmpDepth::Rgb32);
}

} // namespace

std::vector<uint8_t> TBitmap::SaveToStream() const { return EncodeKeepingPixels(format_, pixels_); }

} // namespace swivex
