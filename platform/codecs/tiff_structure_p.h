#pragma once
// The first directory of a TIFF file and the data it points at, checked before Qt's reader
// sees the file: libtiff skips a tag whose value lies past the end and goes on, so a
// truncated file would otherwise load as if nothing were missing.

#include <cstdint>
#include <span>

namespace swivex::codec_detail {

// Checks the header (classic TIFF, either byte order), that the first directory lies
// whole in the file, that every value stored outside it does too, and that every strip or
// tile it lists (offsets with their byte counts) ends inside the file, that the strips
// cover every row, and that uncompressed strips hold every row's bytes; throws
// MalformedData otherwise. A size beyond the limits is refused first (EPictureTooLarge).
void CheckTiffFirstDirectory(std::span<const uint8_t> data);

} // namespace swivex::codec_detail
