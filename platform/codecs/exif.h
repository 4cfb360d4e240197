#pragma once
// A picture file's Exif block, carried over to a file made from it.

#include <cstdint>
#include <span>
#include <vector>

namespace swivex {

// The Exif TIFF structure (what follows "Exif\0\0") of a JPEG file's first Exif APP1 segment,
// a PNG file's eXIf chunk or a WebP file's EXIF chunk; empty for other files, for one without
// Exif and for one whose structure cannot be walked that far. Never throws for bad bytes.
std::vector<uint8_t> ExifOfFile(std::span<const uint8_t> file);

// A copy of a TIFF structure whose first directory's orientation tag (0x0112, one SHORT) says
// 1, upright as stored: for pixels already turned upright. Every other byte is kept; a block
// without the tag, or one that cannot be read, is copied as it is.
std::vector<uint8_t> UprightExif(std::span<const uint8_t> tiff);

} // namespace swivex
