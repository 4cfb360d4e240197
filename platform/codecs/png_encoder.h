#pragma once
// Writing PNG files through libpng, row band by row band as the bytes are made: 8 bits a
// sample, straight alpha kept (RGBA when any pixel is not opaque, else RGB), the colour
// declared sRGB, an Exif block carried in an eXIf chunk. Compression favours speed: a photo's
// rows are filtered adaptively and deflated by zlib's run-length strategy, a picture whose rows
// repeat (as a probe of its middle rows shows) gets the Up filter and zlib's level 6, and both
// run on two threads (png_image_data_p.h); bench/codecs/encode_bench compares them with Qt's
// writer.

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
