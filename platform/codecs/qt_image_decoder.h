#pragma once
// TIFF pictures, decoded by Qt's image reader once their declared size has passed
// CheckPictureSize. A broken file, also a truncated one, is refused with
// EInvalidGraphic("TIFF image is not valid") and an oversized one with EPictureTooLarge
// before any pixel exists. The orientation tag makes the picture upright.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex {

// Pixels come with straight alpha; hasAlpha tells whether the file has an alpha channel
// (without it every pixel is opaque).
DecodedImage DecodeTiff(std::span<const uint8_t> bytes);

} // namespace swivex
