#pragma once
// Device-independent bitmaps as metafiles carry them: a BITMAPINFO (core, info, V4 or V5
// header, optional bit-field masks, colour table) and the pixel bits, at every depth
// (1, 4, 8, 16, 24, 32), uncompressed, with bit fields, or RLE4/RLE8 compressed.

#include <cstdint>
#include <span>
#include <vector>

#include <QImage>

namespace swivex::metafile {

// How a colour table is to be read: RGB quads, or 16-bit indexes into the logical palette.
enum class DibColorUsage { Rgb, PaletteIndexes };
// Whether the fourth byte of 32-bit pixels is alpha (AlphaBlend) or ignored.
enum class DibAlpha { Ignore, Use };

struct DibHeader {
    int64_t width = 0;
    int64_t height = 0; // always positive
    bool topDown = false;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint64_t infoBytes = 0; // header, masks and colour table
    uint64_t colorCount = 0;
    uint64_t StrideBytes() const { return ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4; }
};

// Reads and checks the header of info (which may go on into the bits, as in WMF records);
// throws "Metafile is not valid" when the header is broken or its colour table is not there.
DibHeader ReadDibHeader(std::span<const uint8_t> info, DibColorUsage usage);

// The picture, top row first, ARGB32 premultiplied. Rows the bits do not hold and pixels an
// RLE stream skips stay transparent. A null image when the bitmap exceeds the size limits
// or uses a compression this player does not draw (JPEG, PNG): the blit is then skipped.
QImage DecodeDib(std::span<const uint8_t> info, std::span<const uint8_t> bits, DibColorUsage usage,
                 const std::vector<uint32_t>& palette, DibAlpha alpha);

// The work of decoding: a bitmap beyond the limits is skipped, so it costs one unit.
uint64_t DibWorkUnits(const DibHeader& header);

// Splits a packed DIB (info followed by bits) after its header and colour table.
struct PackedDib {
    std::span<const uint8_t> info;
    std::span<const uint8_t> bits;
};
PackedDib SplitPackedDib(std::span<const uint8_t> packed, DibColorUsage usage);

} // namespace swivex::metafile
