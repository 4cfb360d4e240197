#pragma once
// The one read through Qt's image reader, shared by the decoders of PNG, GIF and WebP
// files and of the PNG images inside icon files.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex::codec_detail {

// Reads the picture with Qt's reader for `format` alone (no guessing from the content) once
// the reader's declared size has passed CheckPictureSize, under kQtReaderAllocationLimitMiB.
// Pixels come with straight alpha, bottom row first; hasAlpha tells whether the picture has
// an alpha channel or a transparent colour (without it every pixel is opaque). Throws
// MalformedData for what Qt cannot read, EPictureTooLarge for an oversized declared size and
// EOutOfMemory naming the size.
DecodedImage ReadWithQt(std::span<const uint8_t> data, const char* format);

} // namespace swivex::codec_detail
