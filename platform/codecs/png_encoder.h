#pragma once
// Writing PNG files through libpng, row band by row band as the bytes are made: 8 bits a
// sample, straight alpha kept (RGBA when any pixel is not opaque, else RGB), the colour
// declared sRGB, an Exif block carried in an eXIf chunk. Compression favours speed: zlib's
// level 2 over the Up filter keeps a photo within a few percent of the default settings' size
// at a fraction of their time.

#include <cstdint>
#include <span>

#include "platform/codecs/picture_encoding.h"

namespace swivex {

struct PngOptions {
    // An Exif TIFF structure written as it is (UprightExif first for pixels turned upright);
    // none when empty.
    std::span<const uint8_t> exif;
    EncodeProgress progress;
};

// Writes the whole file to sink. Throws EInvalidGraphic for an empty picture, EPictureTooLarge
// for one beyond the bitmap limits, EAbort when progress says stop, the sink's own error when
// it fails, and EInvalidGraphic("PNG image could not be written") when libpng fails.
void EncodePng(const PictureRows& picture, const ByteSink& sink, const PngOptions& options = {});

} // namespace swivex
