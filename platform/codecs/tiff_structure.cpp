#include "platform/codecs/tiff_structure_p.h"

#include <algorithm>
#include <cstring>

#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/picture_size.h"

namespace swivex::codec_detail {

namespace {

// Bytes per value of a field type; 0 for a type libtiff does not know (and skips).
uint64_t TypeSize(uint32_t type) {
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;   // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                   // SHORT, SSHORT
    case 4: case 9: case 11: case 13: return 4; // LONG, SLONG, FLOAT, IFD
    case 5: case 10: case 12: return 8;         // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;
    }
}

struct Field {
    uint32_t type = 0;
    uint64_t count = 0;
    uint64_t valueAt = 0; // where the values are: inside the entry or at its offset
};

uint64_t ValueOf(const TiffBytes& r, const Field& f, uint64_t i) {
    return f.type == 3 ? r.U16(f.valueAt + 2 * i) : r.U32(f.valueAt + 4 * i);
}

// Each offset with its byte count must end inside the file.
void CheckPieces(const TiffBytes& r, const Field& offsets, const Field& counts) {
    if (offsets.count == 0 || counts.count != offsets.count || (offsets.type != 3 && offsets.type != 4) ||
        (counts.type != 3 && counts.type != 4)) {
        return; // libtiff judges these itself
    }
    for (uint64_t i = 0; i < offsets.count; ++i) {
        Require(FitsIn(r.bytes.size(), ValueOf(r, offsets, i), ValueOf(r, counts, i)));
    }
}

} // namespace

void CheckTiffFirstDirectory(std::span<const uint8_t> data) {
    Require(data.size() >= 8 && (std::memcmp(data.data(), "II*\0", 4) == 0 || std::memcmp(data.data(), "MM\0*", 4) == 0));
    const TiffBytes r{data, data[0] == 'M'};
    const uint64_t directory = r.U32(4);
    const uint64_t entries = r.U16(directory);
    Require(FitsIn(data.size(), directory, 2 + 12 * entries + 4));
    Field stripOffsets, stripCounts, tileOffsets, tileCounts;
    // The first value of each field that sizes the strips, with TIFF's defaults.
    uint64_t width = 0, height = 0, rowsPerStrip = 0xFFFFFFFF, compression = 1, bitsPerSample = 1;
    uint64_t samplesPerPixel = 1, planar = 1;
    for (uint64_t i = 0; i < entries; ++i) {
        const uint64_t entry = directory + 2 + 12 * i;
        Field f{r.U16(entry + 2), r.U32(entry + 4), entry + 8};
        const uint64_t bytes = TypeSize(f.type) * f.count;
        if (bytes > 4) {
            f.valueAt = r.U32(entry + 8);
            Require(FitsIn(data.size(), f.valueAt, bytes));
        }
        const bool number = (f.type == 3 || f.type == 4) && f.count > 0;
        switch (r.U16(entry)) {
        case 256: width = number ? ValueOf(r, f, 0) : 0; break;
        case 257: height = number ? ValueOf(r, f, 0) : 0; break;
        case 258: bitsPerSample = number ? ValueOf(r, f, 0) : 1; break;
        case 259: compression = number ? ValueOf(r, f, 0) : 1; break;
        case 277: samplesPerPixel = number ? ValueOf(r, f, 0) : 1; break;
        case 278: rowsPerStrip = number ? ValueOf(r, f, 0) : 0xFFFFFFFF; break;
        case 284: planar = number ? ValueOf(r, f, 0) : 1; break;
        case 273: stripOffsets = f; break;
        case 279: stripCounts = f; break;
        case 324: tileOffsets = f; break;
        case 325: tileCounts = f; break;
        default: break;
        }
    }
    CheckPieces(r, stripOffsets, stripCounts);
    CheckPieces(r, tileOffsets, tileCounts);
    CheckPictureSize(static_cast<int64_t>(width), static_cast<int64_t>(height)); // a too large one says so
    if (tileOffsets.count == 0 && stripOffsets.count > 0 && width > 0 && height > 0 && rowsPerStrip > 0) {
        // Enough strips for every row, and for uncompressed pixels enough bytes in them:
        // libtiff fills what is missing with nothing and reports success.
        const uint64_t planes = planar == 2 ? samplesPerPixel : 1;
        const uint64_t rows = std::min(rowsPerStrip, height);
        Require(stripOffsets.count >= (height + rows - 1) / rows * planes);
        if (compression == 1 && stripCounts.count == stripOffsets.count) {
            const uint64_t samplesPerRow = width * (planar == 2 ? 1 : samplesPerPixel);
            const uint64_t rowBytes = (samplesPerRow * bitsPerSample + 7) / 8;
            uint64_t total = 0;
            for (uint64_t i = 0; i < stripCounts.count; ++i) {
                total += ValueOf(r, stripCounts, i);
            }
            Require(total >= rowBytes * height * planes);
        }
    }
}

} // namespace swivex::codec_detail
