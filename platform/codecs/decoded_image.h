#pragma once
// What every picture decoder gives back: pixels with no graphic class attached.

#include <cstdint>

#include "core/pixels.h"

namespace swivex {

struct DecodedImage {
    // Bottom row first; a pixel is 0xAARRGGBB (bytes B, G, R, A). Without hasAlpha the
    // top byte is 0xFF and carries no meaning.
    PixelBuffer32 pixels;
    bool monochrome = false; // a 1-bit picture: the transparent-colour rule reads white
    bool hasAlpha = false;   // the top byte is straight (not premultiplied) opacity
    int sourceBitsPerPixel = 32;
};

} // namespace swivex
