#pragma once
// The image data of a PNG file (what its IDAT chunks hold): the rows filtered as PNG defines
// them and deflated into one zlib stream, band by band, two bands at a time on two threads.
// Each band's deflate starts from the 32 KiB of filtered bytes before it (at most a band's rows)
// as its dictionary and
// ends byte-aligned (a sync flush), so the bands' bytes, laid end to end, are one stream; their
// Adler-32 sums are combined into the stream's. Private to the PNG encoder.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/codecs/picture_encoding.h"

namespace swivex::png_detail {

// How the rows are filtered and deflated. Photo: each row's filter chosen as libpng's adaptive
// heuristic does (least sum of absolute differences), then zlib's run-length strategy: noise
// leaves deflate few long matches to find, and a photo's differences compress as well without
// the search. Patterns: the Up filter, then zlib's level 6 search, for pictures whose repeats
// reach across rows (drawings, screenshots, regular textures).
enum class Compression { Photo, Patterns };

// The compression for this picture: both are tried on a few rows in its middle, and Patterns
// is taken only when it makes them clearly smaller.
Compression ChooseCompression(const PictureRows& picture, int channels);

// The rows from the top, each as the file holds it: R, G, B and, with 4 channels, A.
void FileBytesOfRow(const uint32_t* row, int32_t width, int channels, uint8_t* out);

// One filtered row (filter type byte first, then width x channels bytes): `row` filtered
// against `prior` (the row above; zeros above the first), the filter as `compression` says.
void FilterRow(const uint8_t* prior, const uint8_t* row, std::size_t length, int channels,
               Compression compression, uint8_t* out);

// Deflates the picture's image data, giving the bytes to `emit` in order, one run per band of
// kEncodeBandRows rows (the zlib header leads the first, the check sum ends the last),
// and calling `progressed` with the fraction of rows done after each pair of bands. Either may
// throw to stop; they are called only while no helper thread runs. Throws std::bad_alloc when
// memory runs out.
void DeflateImageData(const PictureRows& picture, int channels, Compression compression,
                      const std::function<void(std::span<const uint8_t>)>& emit,
                      const std::function<void(double)>& progressed);

} // namespace swivex::png_detail
