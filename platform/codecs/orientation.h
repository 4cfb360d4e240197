#pragma once
// A camera's orientation tag (Exif tag 0x0112) and turning pixels upright by it.

#include <cstdint>
#include <span>

#include "core/pixels.h"

namespace swivex {

// The orientation (1 to 8) from the bytes of an APP1 segment ("Exif\0\0" and a TIFF
// structure); 1, upright as stored, when there is no tag or it cannot be read.
int ExifOrientation(std::span<const uint8_t> app1);
// The same from the TIFF structure alone (what follows "Exif\0\0").
int TiffOrientation(std::span<const uint8_t> tiff);
// The same from a PNG eXIf or WebP EXIF chunk, which should hold the TIFF structure alone
// but sometimes carries the "Exif\0\0" header in front of it too.
int ExifChunkOrientation(std::span<const uint8_t> chunk);

// The picture as it is meant to be seen for an orientation tag: 2 mirrors left-right,
// 3 turns by a half, 4 mirrors top-bottom, 5 swaps rows and columns, 6 turns a quarter
// clockwise, 7 swaps across the other diagonal, 8 turns a quarter anticlockwise; 1 and any
// other value return the pixels as they are. Bottom row first in and out.
PixelBuffer32 Orient(PixelBuffer32 pixels, int orientation);

} // namespace swivex
