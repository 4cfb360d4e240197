#pragma once
// Writing BMP files that DecodeBmp (and every other BMP reader) reads back.

#include <cstdint>
#include <vector>

#include "core/pixels.h"

namespace swivex {

enum class BmpDepth {
    Monochrome1, // black and white colour table; a pixel is white when its luma is 128 or more
    Rgb24,       // the fourth byte is dropped
    Rgb32,       // the fourth byte is written as stored, without a mask that gives it meaning
};

// A complete file with the 40-byte header, bottom row first, 96 dots per inch.
std::vector<uint8_t> EncodeBmp(const PixelBuffer32& pixels, BmpDepth depth);

} // namespace swivex
