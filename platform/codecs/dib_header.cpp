// Reading a DIB's information header, masks and colour table.
#include <bit>

#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/dib_reader_p.h"

namespace swivex::codec_detail {

namespace {

constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kInfoHeader = 40;

bool KnownHeaderSize(uint32_t size) {
    return size == kCoreHeader || size == kInfoHeader || size == 52 || size == 56 || size == 108 ||
           size == 124;
}

// A zero mask gives a channel with 0 bits, which means absent. Otherwise shift is the position of
// the lowest set bit and bits is the length of the run: 0x03E0 gives shift 5 and, from 0x1F, 5
// bits.
ChannelMask MakeMask(uint32_t mask) {
    ChannelMask m;
    if (mask == 0) {
        return m;
    }
    m.mask = mask;
    m.shift = std::countr_zero(mask);
    const uint32_t shifted = mask >> m.shift;
    // Bit 0 of shifted is set here, so adding 1 carries through an unbroken run and leaves no bit
    // in common: 0x1F and 0x20 share none, while 5 (101) and 6 (110) share bit 2 and are refused.
    Require((shifted & (shifted + 1)) == 0); // one run of set bits
    m.bits = std::popcount(shifted);
    return m;
}

bool ValidDepth(int bits, bool core) {
    switch (bits) {
    case 1: case 4: case 8: case 24: return true;
    case 16: case 32: return !core;
    default: return false;
    }
}

// The compression value is cast straight from the file, so it may match no enumerator; such values
// fall out of the switch and are refused. Run-length streams are decoded from the bottom row up,
// hence no top-down ones.
bool ValidCompression(const DibHeader& h) {
    switch (h.compression) {
    case DibCompression::Rgb: return true;
    case DibCompression::Rle8: return h.bitsPerPixel == 8 && !h.topDown;
    case DibCompression::Rle4: return h.bitsPerPixel == 4 && !h.topDown;
    case DibCompression::BitFields:
    case DibCompression::AlphaBitFields: return h.bitsPerPixel == 16 || h.bitsPerPixel == 32;
    }
    return false;
}

// On entry next is the offset just past the header. It moves only for a 40-byte header, whose
// masks lie outside headerBytes; in longer headers the same offsets are already counted.
void ReadMasks(std::span<const uint8_t> bytes, uint64_t headerAt, DibHeader& h, uint64_t& next) {
    const bool bitFields = h.compression == DibCompression::BitFields ||
                           h.compression == DibCompression::AlphaBitFields;
    if (!bitFields) {
        // Without stored masks, 16 bits means 5-5-5 with the top bit unused. Alpha stays absent in
        // both defaults.
        if (h.bitsPerPixel == 16) {
            h.red = MakeMask(0x7C00), h.green = MakeMask(0x03E0), h.blue = MakeMask(0x001F);
        } else if (h.bitsPerPixel == 32) {
            h.red = MakeMask(0xFF0000), h.green = MakeMask(0xFF00), h.blue = MakeMask(0xFF);
        }
        return;
    }
    // From version 2 on the masks are part of the header; a 40-byte header is followed by them.
    const uint64_t at = headerAt + kInfoHeader;
    // The fourth mask occupies bytes 52 to 55, so a 52-byte header has no room for it.
    const bool alphaInHeader = h.headerBytes >= 56;
    const bool alphaAfter = h.headerBytes == kInfoHeader && h.compression == DibCompression::AlphaBitFields;
    h.red = MakeMask(ReadU32(bytes, at));
    h.green = MakeMask(ReadU32(bytes, at + 4));
    h.blue = MakeMask(ReadU32(bytes, at + 8));
    if (alphaInHeader || alphaAfter) {
        h.alpha = MakeMask(ReadU32(bytes, at + 12));
    }
    if (h.headerBytes == kInfoHeader) {
        next += alphaAfter ? 16 : 12;
    }
}

void ReadColourTable(std::span<const uint8_t> bytes, uint32_t usedColours, DibHeader& h, uint64_t& next) {
    if (h.bitsPerPixel > 8) {
        // A colour table beside true-colour pixels only helps palette devices; skip it.
        next += uint64_t{usedColours} * 4;
        Require(FitsIn(bytes.size(), next, 0));
        return;
    }
    const uint32_t maxColours = 1u << h.bitsPerPixel;
    // A count of 0 stands for the full table, for example 16 entries at 4 bits.
    const uint32_t declared = usedColours == 0 ? maxColours : usedColours;
    const uint32_t entryBytes = h.headerBytes == kCoreHeader ? 3 : 4;
    // The whole declared table must be present, even entries that no pixel can index. With 300
    // declared at 8 bits, 4-byte entries take 1200 bytes, 256 are stored and next moves past all
    // 300.
    const auto table = Slice(bytes, next, uint64_t{declared} * entryBytes);
    const uint32_t used = declared < maxColours ? declared : maxColours;
    h.palette.fill(0xFF000000u);
    for (uint32_t i = 0; i < used; ++i) {
        const uint8_t* e = &table[i * entryBytes];
        h.palette[i] = 0xFF000000u | (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
    }
    next += table.size();
}

} // namespace

uint64_t DibStride(int64_t width, int bitsPerPixel) {
    if (width <= 0 || width > 0x7FFFFFFF) {
        return 0;
    }
    // Rounds the bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 151 / 32 = 4
    // words, or 16 bytes.
    return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel) + 31) / 32 * 4;
}

DibHeader ReadDibHeader(std::span<const uint8_t> bytes, uint64_t headerAt, DibHeightField heightField) {
    DibHeader h;
    h.headerBytes = ReadU32(bytes, headerAt);
    Require(KnownHeaderSize(h.headerBytes));
    Require(FitsIn(bytes.size(), headerAt, h.headerBytes));
    const bool core = h.headerBytes == kCoreHeader;
    int64_t height = 0;
    uint32_t usedColours = 0;
    if (core) {
        h.width = ReadU16(bytes, headerAt + 4);
        height = ReadU16(bytes, headerAt + 6);
        h.bitsPerPixel = ReadU16(bytes, headerAt + 10);
    } else {
        h.width = ReadI32(bytes, headerAt + 4);
        height = ReadI32(bytes, headerAt + 8);
        h.bitsPerPixel = ReadU16(bytes, headerAt + 14);
        h.compression = static_cast<DibCompression>(ReadU32(bytes, headerAt + 16));
        usedColours = ReadU32(bytes, headerAt + 32);
    }
    // The height is held in 64 bits, so negating the lowest 32-bit value does not overflow.
    h.topDown = height < 0;
    h.height = h.topDown ? -height : height;
    if (heightField == DibHeightField::ImageAndMaskRows) {
        Require(!h.topDown);
        h.height /= 2;
    }
    // Tested after the halving, so an icon entry with a height field of 1 is refused as having no
    // rows.
    Require(h.width > 0 && h.height > 0);
    // Must come before ReadColourTable, which shifts by the depth to size the table.
    Require(ValidDepth(h.bitsPerPixel, core));
    Require(ValidCompression(h));
    uint64_t next = headerAt + h.headerBytes;
    ReadMasks(bytes, headerAt, h, next);
    ReadColourTable(bytes, usedColours, h, next);
    h.endOfColourTable = next;
    return h;
}

} // namespace swivex::codec_detail
