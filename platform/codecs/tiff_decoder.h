#pragma once
// TIFF pictures (classic and BigTIFF; the first page of a multi-page file) decoded with
// libtiff: grey, palette, RGB, CMYK and YCbCr pixels of 1 to 16 bits a sample, in strips or
// tiles, with their planes together or apart, with associated or unassociated alpha. The
// pixels come out upright (the orientation tag applied), in sRGB (an embedded ICC profile
// applied) and with straight alpha.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex {

// Throws EInvalidGraphic "TIFF image is not valid" for a file libtiff refuses or reports an
// error on (a truncated one among them) and EPictureTooLarge, before any pixel exists, for a
// declared size beyond the limits. hasAlpha tells whether the file has an alpha sample.
DecodedImage DecodeTiff(std::span<const uint8_t> bytes);

} // namespace swivex
