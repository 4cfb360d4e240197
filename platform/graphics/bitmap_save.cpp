// Writing a bitmap file through the codecs' BMP writer, at the depth the pixel format keeps.
#include "platform/codecs/bmp_encoder.h"
#include "platform/graphics/bitmap.h"

namespace swivex {

namespace {

// The file depth that gives back the same pixels and pixel format when read again:
// black and white in one bit, the fourth byte cleared in 24; the rest keeps all 32.
BmpDepth DepthOf(TPixelFormat format) {
    switch (format) {
    case pf1bit: return BmpDepth::Monochrome1;
    case pf24bit: return BmpDepth::Rgb24;
    default: return BmpDepth::Rgb32;
    }
}

} // namespace

std::vector<uint8_t> TBitmap::SaveToStream() const { return EncodeBmp(pixels_, DepthOf(format_)); }

} // namespace swivex
