#pragma once
// PNG pictures through libpng: every colour type and bit depth (16-bit samples rounded to
// 8), palettes, transparent colours (tRNS), interlaced files. The colour profile (iCCP),
// or else the gamma and primaries (gAMA, cHRM), are turned into sRGB, and the Exif
// orientation (eXIf) makes the picture upright. A broken or truncated file is refused with
// EInvalidGraphic("PNG image is not valid"), one whose header claims too large a picture with
// EPictureTooLarge before any pixel exists.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex {

// Straight-alpha pixels; hasAlpha when the file has an alpha channel or a transparent colour.
DecodedImage DecodePng(std::span<const uint8_t> bytes);

} // namespace swivex
