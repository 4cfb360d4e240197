#pragma once
// Writing BMP files that DecodeBmp (and every other BMP reader) reads back.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/pixels.h"

namespace swivex {

enum class BmpDepth {
    Monochrome1, // black and white colour table; a pixel is white when its luma is 128 or more
    Indexed4,    // a table of the picture's own colours, at most 16 (see ColourTable)
    Indexed8,    // the same, at most 256
    Rgb555,      // five bits a channel, the top bits of each kept
    Rgb565,      // five bits of red and blue, six of green, with the masks that say so
    Rgb24,       // the fourth byte is dropped
    Rgb32,       // the fourth byte is written as stored, without a mask that gives it meaning
};

// The colour table of an indexed file: the pixels' colours (the fourth byte left out) in
// the order they first appear, bottom row first, or nothing when there are more than
// maxColours of them.
std::optional<std::vector<uint32_t>> ColourTable(const PixelBuffer32& pixels, std::size_t maxColours);

// A complete file with the 40-byte header, bottom row first, 96 dots per inch. An indexed
// depth needs a picture whose colours fit its table; with more it throws
// std::invalid_argument, as writing would lose colours.
std::vector<uint8_t> EncodeBmp(const PixelBuffer32& pixels, BmpDepth depth);

// EncodeBmp at an indexed depth (Indexed4 or Indexed8) when the picture's colours fit its
// table, else nothing: the table is built once, for the choice and the file. Throws
// std::invalid_argument for a depth that has no table of the picture's colours.
std::optional<std::vector<uint8_t>> EncodeIndexedBmp(const PixelBuffer32& pixels, BmpDepth depth);

} // namespace swivex
