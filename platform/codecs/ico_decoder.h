#pragma once
// Icon files: one or more images, each a DIB (1, 4, 8, 16, 24 or 32 bits with its AND
// mask) or a PNG file.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex {

// Decodes one image of the file: the one with the most pixels, among those the deepest
// (bits per pixel), among those the first in the directory. Sizes and depths are read from
// each image's own header, not from the directory, which real files often get wrong.
// Pixels come with straight alpha: a 32-bit image's own alpha when any pixel has some,
// otherwise opaque where the AND mask is clear and transparent where it is set (an AND bit
// that would invert the screen shows as transparent). Throws EInvalidGraphic "Icon image is
// not valid", or EPictureTooLarge before allocating an oversized picture.
DecodedImage DecodeIco(std::span<const uint8_t> bytes);

} // namespace swivex
