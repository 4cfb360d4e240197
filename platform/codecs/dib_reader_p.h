#pragma once
// The device-independent bitmap inside BMP files and icon entries: its information header
// (12-byte core, 40-byte and the 52/56/108/124-byte versions), colour masks, colour table
// and pixels. Shared by the BMP and ICO decoders; throws MalformedData on bad data and
// EPictureTooLarge (through CheckPictureSize) before allocating an oversized picture.

#include <array>
#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex::codec_detail {

enum class DibCompression : uint32_t {
    Rgb = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    AlphaBitFields = 6,
};

// One colour channel of a 16- or 32-bit pixel: its contiguous mask, where it starts and
// how many bits it has (0 bits: the channel is absent).
struct ChannelMask {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

// The height field of an icon entry counts the colour rows and the mask rows together.
enum class DibHeightField { ImageRows, ImageAndMaskRows };

struct DibHeader {
    uint32_t headerBytes = 0;
    int64_t width = 0;
    int64_t height = 0; // rows of the picture, always positive
    bool topDown = false;
    int bitsPerPixel = 0;
    DibCompression compression = DibCompression::Rgb;
    ChannelMask red, green, blue, alpha;
    std::array<uint32_t, 256> palette{}; // 0xFFRRGGBB; indices past the table read black
    uint64_t endOfColourTable = 0;        // offset just after header, masks and colour table
};

// Reads the header at headerAt and what follows it up to the pixels; every field is
// checked against the bytes there.
DibHeader ReadDibHeader(std::span<const uint8_t> bytes, uint64_t headerAt, DibHeightField heightField);

// Bytes per stored row (rows are padded to 4 bytes), or 0 when the row would not fit 32 bits.
uint64_t DibStride(int64_t width, int bitsPerPixel);

// Decodes the pixels that start at pixelsAt. Checks the size with CheckPictureSize, then
// that the pixels are really there (RLE: runs and escapes stay inside the bytes), then
// allocates.
DecodedImage DecodeDibPixels(const DibHeader& header, std::span<const uint8_t> bytes, uint64_t pixelsAt);

} // namespace swivex::codec_detail
