#pragma once
// HEIC and AVIF pictures decoded with libheif: the file's primary image, turned and mirrored
// as the file says (its irot and imir boxes), cropped by its clean aperture, in sRGB (an
// embedded ICC profile or the nclx primaries applied) and with straight alpha.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex {

// Each throws EInvalidGraphic with its kind's message ("HEIC image is not valid", "AVIF image
// is not valid") for a file that is not of its kind or that libheif cannot decode (a
// truncated one among them), and EPictureTooLarge, before any pixel is decoded, for a
// picture beyond the limits. hasAlpha tells whether the image has an alpha plane.
DecodedImage DecodeHeic(std::span<const uint8_t> bytes);
DecodedImage DecodeAvif(std::span<const uint8_t> bytes);

} // namespace swivex
