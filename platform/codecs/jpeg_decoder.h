#pragma once
// JPEG pictures (baseline, progressive, arithmetic-coded; greyscale, YCbCr, RGB, CMYK and
// YCCK) decoded at full size into opaque 32-bit pixels, turned upright by the orientation
// tag of their Exif segment when they have one.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex {

// Throws EJPEG "JPEG error #<libjpeg message code>" for a file libjpeg refuses, also for
// entropy data that ends inside a scan (a truncated file), and EPictureTooLarge (before
// decoding) for a declared size beyond the limits.
DecodedImage DecodeJpeg(std::span<const uint8_t> bytes);

} // namespace swivex
