#pragma once
// WebP pictures through libwebp: lossy, lossless and with alpha; of an animation, its first
// frame composed on the canvas (see-through where no frame covers it). The colour profile
// (ICCP chunk) is turned into sRGB and the Exif orientation (EXIF chunk) makes the picture
// upright. A broken or truncated file is refused with EInvalidGraphic("WebP image is not
// valid"), one whose canvas is too large with EPictureTooLarge before any pixel exists.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex {

// Straight-alpha pixels; hasAlpha when the picture has alpha (for an animation: when some
// pixel of its first composed frame is not opaque).
DecodedImage DecodeWebp(std::span<const uint8_t> bytes);

} // namespace swivex
