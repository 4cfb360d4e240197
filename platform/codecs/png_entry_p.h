#pragma once
// PNG-compressed icon images, decoded by Qt's PNG reader after our own size check.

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
// The IHDR chunk's size and depth; throws MalformedData when it is missing or invalid.
PngHeader ReadPngHeader(std::span<const uint8_t> data);
// Every chunk's length fits in the bytes that follow it and an IEND chunk ends the image;
// throws MalformedData otherwise.
void CheckPngChunkLengths(std::span<const uint8_t> data);
// Straight-alpha pixels, bottom row first.
DecodedImage DecodePngEntry(std::span<const uint8_t> data);

} // namespace swivex::codec_detail
