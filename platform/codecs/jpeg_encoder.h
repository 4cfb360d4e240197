#pragma once
// Writing JPEG files through libjpeg(-turbo), row band by row band as the bytes are made:
// baseline YCbCr at 4:2:0, as cameras store photos. JPEG has no alpha: every pixel is laid on
// white by its opacity, so see-through corners come out white. The colour is sRGB, as a file
// without a profile is read; an Exif block goes in an APP1 segment in place of the JFIF one.

#include <cstdint>
#include <span>

#include "platform/codecs/picture_encoding.h"

namespace swivex {

inline constexpr int kDefaultJpegQuality = 92;

struct JpegOptions {
    int quality = kDefaultJpegQuality; // 0 to 100, libjpeg's scale
    // An Exif TIFF structure (UprightExif first for pixels turned upright); none when empty,
    // and left out when it is too long for one segment (65527 bytes).
    std::span<const uint8_t> exif;
    EncodeProgress progress;
};

// Writes the whole file to sink. Throws std::invalid_argument for a quality outside 0 to 100,
// EInvalidGraphic for an empty picture, EPictureTooLarge for one beyond the bitmap limits or
// JPEG's 65500 pixels a side, EAbort when progress says stop, the sink's own error when it
// fails, and EJPEG "JPEG error #<code>" when libjpeg fails.
void EncodeJpeg(const PictureRows& picture, const ByteSink& sink, const JpegOptions& options = {});

} // namespace swivex
