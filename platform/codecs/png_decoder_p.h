#pragma once
// The PNG decoder's parts that the icon decoder shares: the header for choosing among an
// icon's images, and the decoding of a PNG image inside an icon.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex::codec_detail {

struct PngHeader {
    int64_t width = 0;
    int64_t height = 0;
    int bitsPerPixel = 0;
};

bool IsPng(std::span<const uint8_t> data);
// The IHDR chunk's size and depth, read without decoding; throws MalformedData when it is
// missing or invalid.
PngHeader ReadPngHeader(std::span<const uint8_t> data);
// DecodePng's picture, but MalformedData for a broken file, so that the caller names its
// own kind.
DecodedImage ReadPng(std::span<const uint8_t> data);
// An icon's PNG image: ReadPng's picture, marked as having alpha like every icon image.
DecodedImage DecodePngEntry(std::span<const uint8_t> data);

} // namespace swivex::codec_detail
