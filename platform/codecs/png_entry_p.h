#pragma once
// What is checked in a PNG file before Qt's reader sees it, for PNG files and for the PNG
// images inside icon files, and the decoding of such an icon image.

#include <cstdint>
#include <span>
#include <vector>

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
// The header, its size passed through CheckPictureSize, and the chunk lengths: all that is
// checked before Qt's reader sees the file.
PngHeader CheckPngStructure(std::span<const uint8_t> data);
// The file as Qt's reader is given it: without its text chunks (tEXt, zTXt, iTXt), which
// libpng would inflate and keep for Qt's text keys however many there are and which no
// picture needs, and without any colour profile (iCCP) after the first, so that the one
// compressed chunk left is inflated once, within libpng's own bound per chunk. The bytes
// as they are when there is nothing to leave out (empty result); CheckPngChunkLengths
// must have passed.
std::vector<uint8_t> PngForDecoder(std::span<const uint8_t> data);
// Qt's read (ReadWithQt) of a checked PNG file, through PngForDecoder.
DecodedImage ReadPngWithQt(std::span<const uint8_t> data);
// An icon's PNG image through the one Qt read (ReadWithQt): straight-alpha pixels, bottom
// row first, marked as having alpha like every icon image.
DecodedImage DecodePngEntry(std::span<const uint8_t> data);

} // namespace swivex::codec_detail
