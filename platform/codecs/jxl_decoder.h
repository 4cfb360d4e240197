#pragma once
// JPEG XL pictures decoded with libjxl: the first frame (an animation's, composed), upright
// (the orientation field applied by libjxl), in sRGB (libjxl renders its own XYB colour
// straight into sRGB; other files' profiles are applied) and with straight alpha.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex {

// Throws EInvalidGraphic "JPEG XL image is not valid" for a file libjxl refuses, also one
// that ends before its first frame does, and EPictureTooLarge, before any pixel exists, for a
// declared size beyond the limits. hasAlpha tells whether the file has an alpha channel.
DecodedImage DecodeJxl(std::span<const uint8_t> bytes);

} // namespace swivex
