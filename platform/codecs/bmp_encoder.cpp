/*
 * Turns a pixel buffer into the bytes of a BMP file at a chosen depth. EncodeBmp sends the indexed
 * depths through EncodeIndexedBmp, which collects the picture's colours with ColourTable and gives
 * up when they don't fit; the other depths go straight on with a fixed or empty table. Both paths
 * call CheckPictureSize before Encode, whose 32-bit size fields rely on it. Encode writes the
 * headers, masks and table, then lets PutRow append the rows in buffer order, with a TableIndex
 * turning colours into table positions.
 */
#include "platform/codecs/bmp_encoder.h"

#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "platform/errors.h"
#include "platform/codecs/dib_reader_p.h"
#include "platform/codecs/picture_size.h"

namespace swivex {

namespace {

constexpr uint32_t kRgb = 0xFFFFFFu;

// Low byte first, as BMP fields are stored; bits above the sixteenth are dropped, so callers may
// pass a wider value.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

int Bits(BmpDepth depth) {
    switch (depth) {
    case BmpDepth::Monochrome1: return 1;
    case BmpDepth::Indexed4: return 4;
    case BmpDepth::Indexed8: return 8;
    case BmpDepth::Rgb555:
    case BmpDepth::Rgb565: return 16;
    case BmpDepth::Rgb24: return 24;
    case BmpDepth::Rgb32: return 32;
    }
    return 32;
}

// Luma in whole numbers: the weights add up to 1000, so the threshold is scaled by 1000 too. Pure
// green gives 255 * 587 = 149685 and is white; pure red gives 76245 and is black.
bool IsWhite(uint32_t pixel) {
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r * 299 + g * 587 + b * 114 >= 128 * 1000;
}

// The top bits of each channel; the decoder widens them again by repeating them.
uint32_t Pack16(uint32_t pixel, int greenBits) {
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    // With 6 green bits, 0xFF8040 becomes 31 << 11 | 32 << 5 | 8 = 0xFC08; with 5, red moves down
    // to bit 10 and the top bit stays 0.
    return ((r >> 3) << (5 + greenBits)) | ((g >> (8 - greenBits)) << 5) | (b >> 3);
}

// Where each colour of the table sits, looked up once per run of equal colours.
class TableIndex {
public:
    explicit TableIndex(const std::vector<uint32_t>& table) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            // The position must fit a byte, so a table may hold at most 256 colours.
            index_.emplace(table[i], static_cast<uint8_t>(i));
        }
    }
    uint8_t operator()(uint32_t pixel) {
        const uint32_t colour = pixel & kRgb;
        if (colour != lastColour_) {
            lastColour_ = colour;
            // Throws std::out_of_range for a colour not in the table, so the table must come from
            // the same pixels.
            lastIndex_ = index_.at(colour);
        }
        return lastIndex_;
    }

private:
    std::unordered_map<uint32_t, uint8_t> index_;
    uint32_t lastColour_ = ~0u; // never a colour: the fourth byte is left out
    uint8_t lastIndex_ = 0;
};

// Appends one row of exactly stride bytes. index must not be null at the indexed depths and is not
// touched at the others.
void PutRow(std::vector<uint8_t>& out, const uint32_t* row, int32_t width, BmpDepth depth, uint64_t stride,
            TableIndex* index) {
    const std::size_t start = out.size();
    switch (depth) {
    case BmpDepth::Monochrome1:
        for (int32_t x = 0; x < width; x += 8) {
            uint8_t byte = 0;
            // The leftmost pixel takes the top bit. A row 10 pixels wide gives two bytes, the
            // second with its pixels in bits 7 and 6 and the rest 0.
            for (int32_t bit = 0; bit < 8 && x + bit < width; ++bit) {
                byte |= static_cast<uint8_t>(IsWhite(row[x + bit]) ? 0x80 >> bit : 0);
            }
            out.push_back(byte);
        }
        break;
    case BmpDepth::Indexed4:
        for (int32_t x = 0; x < width; x += 2) {
            const uint8_t high = (*index)(row[x]);
            // An odd width leaves the last low nibble without a pixel; it is 0.
            const uint8_t low = x + 1 < width ? (*index)(row[x + 1]) : 0;
            out.push_back(static_cast<uint8_t>(high << 4 | low));
        }
        break;
    case BmpDepth::Indexed8:
        for (int32_t x = 0; x < width; ++x) {
            out.push_back((*index)(row[x]));
        }
        break;
    case BmpDepth::Rgb555:
    case BmpDepth::Rgb565:
        for (int32_t x = 0; x < width; ++x) {
            Put16(out, Pack16(row[x], depth == BmpDepth::Rgb565 ? 6 : 5));
        }
        break;
    case BmpDepth::Rgb24:
        for (int32_t x = 0; x < width; ++x) {
            out.push_back(static_cast<uint8_t>(row[x]));
            out.push_back(static_cast<uint8_t>(row[x] >> 8));
            out.push_back(static_cast<uint8_t>(row[x] >> 16));
        }
        break;
    case BmpDepth::Rgb32:
        for (int32_t x = 0; x < width; ++x) {
            Put32(out, row[x]);
        }
        break;
    }
    // Pads the row with zeros, as BMP rows end on a four-byte boundary: 3 pixels at 24 bits write
    // 9 bytes and grow to 12.
    out.resize(start + stride, 0);
}

bool IsIndexed(BmpDepth depth) { return depth == BmpDepth::Indexed4 || depth == BmpDepth::Indexed8; }

// The file, once its size is checked and its colour table (if the depth has one) is known.
std::vector<uint8_t> Encode(const PixelBuffer32& pixels, BmpDepth depth, const std::vector<uint32_t>& table) {
    const int bits = Bits(depth);
    const uint64_t stride = codec_detail::DibStride(pixels.width, bits);
    const bool masks = depth == BmpDepth::Rgb565; // 555 is what a 16-bit file means without them
    const auto tableBytes = static_cast<uint32_t>(4 * table.size() + (masks ? 12 : 0));
    // Also the offset of the first pixel, so it must count everything written before the rows: 14
    // + 40 + 64 = 118 with 16 colours, 66 with the three masks of 565.
    const uint32_t headers = 14 + 40 + tableBytes;
    // Within the picture limits a file stays far below 4 GiB.
    const auto imageBytes = static_cast<uint32_t>(stride * static_cast<uint64_t>(pixels.height));
    std::vector<uint8_t> out;
    out.reserve(headers + imageBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, headers + imageBytes);
    Put32(out, 0);
    Put32(out, headers);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(pixels.width));
    Put32(out, static_cast<uint32_t>(pixels.height)); // positive: bottom row first
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bits));
    Put32(out, masks ? 3 : 0); // bit fields, or no compression
    Put32(out, imageBytes);
    Put32(out, 3780); // 96 dots per inch
    Put32(out, 3780);
    Put32(out, static_cast<uint32_t>(table.size()));
    Put32(out, 0);
    if (masks) {
        Put32(out, 0xF800);
        Put32(out, 0x07E0);
        Put32(out, 0x001F);
    }
    for (uint32_t colour : table) {
        Put32(out, colour); // blue, green, red and a zero byte
    }
    std::optional<TableIndex> index;
    if (IsIndexed(depth)) {
        index.emplace(table);
    }
    // The buffer already has its bottom row first, which is what the positive height announces, so
    // no row is flipped.
    for (int32_t y = 0; y < pixels.height; ++y) {
        PutRow(out, pixels.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width),
               pixels.width, depth, stride, index ? &*index : nullptr);
    }
    return out;
}

} // namespace

std::optional<std::vector<uint32_t>> ColourTable(const PixelBuffer32& pixels, std::size_t maxColours) {
    std::vector<uint32_t> table;
    std::unordered_set<uint32_t> seen;
    uint32_t last = ~0u;
    for (uint32_t p : pixels.pixels) {
        const uint32_t colour = p & kRgb;
        // Skips the set look-up within a run of equal colours; the starting value has its fourth
        // byte set, so no masked colour equals it.
        if (colour == last) {
            continue;
        }
        last = colour;
        if (seen.insert(colour).second) {
            // Tested before adding, so exactly maxColours colours still pass and the next new one
            // ends the search.
            if (table.size() == maxColours) {
                return std::nullopt;
            }
            table.push_back(colour);
        }
    }
    return table;
}

std::vector<uint8_t> EncodeBmp(const PixelBuffer32& pixels, BmpDepth depth) {
    if (IsIndexed(depth)) {
        auto file = EncodeIndexedBmp(pixels, depth);
        if (!file) {
            throw std::invalid_argument("the picture has more colours than the file's colour table holds");
        }
        return std::move(*file);
    }
    CheckPictureSize(pixels.width, pixels.height);
    if (depth == BmpDepth::Monochrome1) {
        // Black must come first: PutRow writes a 0 bit for black and a 1 bit for white without
        // consulting the table.
        return Encode(pixels, depth, {0x000000u, kRgb});
    }
    return Encode(pixels, depth, {});
}

std::optional<std::vector<uint8_t>> EncodeIndexedBmp(const PixelBuffer32& pixels, BmpDepth depth) {
    if (!IsIndexed(depth)) {
        throw std::invalid_argument("only a 4- or 8-bit file has a table of the picture's colours");
    }
    CheckPictureSize(pixels.width, pixels.height);
    // 16 colours for 4 bits, 256 for 8, so positions fit the nibble or byte that PutRow writes.
    auto table = ColourTable(pixels, std::size_t{1} << Bits(depth));
    if (!table) {
        return std::nullopt;
    }
    // A count of 0 in the header would mean a full table: an empty picture gets one colour.
    if (table->empty()) {
        table->push_back(0);
    }
    return Encode(pixels, depth, *table);
}

} // namespace swivex
