#pragma once
// What every picture decoder gives back: pixels with no graphic class attached.

#include <array>
#include <cstdint>

#include "core/pixels.h"

namespace swivex {

struct DecodedImage {
    // Bottom row first; a pixel is 0xAARRGGBB (bytes B, G, R, A). Without hasAlpha the
    // top byte carries no meaning: it is 0xFF, or the file's own fourth byte where a 32-bit
    // BMP stores one.
    PixelBuffer32 pixels;
    bool monochrome = false; // a 1-bit picture: the transparent-colour rule reads white
    bool hasAlpha = false;   // the top byte is straight (not premultiplied) opacity
    int sourceBitsPerPixel = 32;
    // Bits of red, green and blue in a 16- or 32-bit BMP (0 for other files).
    std::array<uint8_t, 3> sourceChannelBits{};
};

} // namespace swivex
