#pragma once
// BMP files: 1-, 4- and 8-bit colour tables, RLE4 and RLE8, 16-bit (555, 565 and other bit
// fields), 24-bit, 32-bit with and without bit fields and alpha; bottom-up and top-down
// rows; the 12-byte core header and the 40-, 52-, 56-, 108- and 124-byte headers.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex {

// Throws EInvalidGraphic "Bitmap image is not valid" for anything that is not such a file
// or is shorter than its headers say, and EPictureTooLarge before allocating an oversized
// picture. A 1-bit file comes back monochrome; alpha only where a bit-field mask names it.
// A 32-bit file without an alpha mask keeps its fourth byte as stored; pixels of every
// other file get 0xFF there.
DecodedImage DecodeBmp(std::span<const uint8_t> bytes);

} // namespace swivex
