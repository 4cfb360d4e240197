/*
 * Reads the directory of an icon file, probes the header of each image it points to, and decodes
 * only the winner of that comparison. A Candidate carries the chosen bytes and their format from
 * the probing loop to either the PNG or the DIB path. The DIB path decodes the colour rows first,
 * then settles opacity from the pixels' own alpha or from the mask stored behind them. Malformed
 * data found on the way surfaces as one icon error.
 */
#include "platform/codecs/ico_decoder.h"

#include <vector>

#include "platform/errors.h"
#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/dib_reader_p.h"
#include "platform/codecs/picture_size.h"
#include "platform/codecs/png_decoder_p.h"

namespace swivex {

using namespace codec_detail;

namespace {

constexpr uint64_t kDirectoryAt = 6;
constexpr uint64_t kEntryBytes = 16;

struct Candidate {
    std::span<const uint8_t> data;
    bool png = false;
    int64_t pixels = 0;
    int bitsPerPixel = 0;
};

Candidate Probe(std::span<const uint8_t> data) {
    Candidate c{data};
    if (IsPng(data)) {
        const PngHeader png = ReadPngHeader(data);
        c.png = true;
        c.pixels = png.width * png.height;
        c.bitsPerPixel = png.bitsPerPixel;
        return c;
    }
    const DibHeader h = ReadDibHeader(data, 0, DibHeightField::ImageAndMaskRows);
    c.pixels = h.width * h.height;
    c.bitsPerPixel = h.bitsPerPixel;
    return c;
}

// Strict on both keys, so a full tie returns false and the earlier directory entry stays chosen.
bool Better(const Candidate& a, const Candidate& b) {
    return a.pixels != b.pixels ? a.pixels > b.pixels : a.bitsPerPixel > b.bitsPerPixel;
}

bool AnyAlpha(const PixelBuffer32& p) {
    for (uint32_t px : p.pixels) {
        if ((px >> 24) != 0) {
            return true;
        }
    }
    return false;
}

DecodedImage DecodeDibEntry(std::span<const uint8_t> data) {
    DibHeader h = ReadDibHeader(data, 0, DibHeightField::ImageAndMaskRows);
    Require(h.compression == DibCompression::Rgb);
    CheckPictureSize(h.width, h.height); // before the lengths, so a huge size says so
    if (h.bitsPerPixel == 32) {
        // Makes the top byte count as alpha, so that AnyAlpha can tell real transparency from a
        // byte left at zero.
        h.alpha = ChannelMask{0xFF000000u, 24, 8};
    }
    const uint64_t colourBytes = DibStride(h.width, h.bitsPerPixel) * static_cast<uint64_t>(h.height);
    // The mask follows the colour rows directly. A 32 x 32 image at 24 bits has 32 rows of 96
    // bytes, so its mask starts 3072 bytes after the colour table, with 4 bytes a row.
    const uint64_t maskAt = h.endOfColourTable + colourBytes;
    const uint64_t maskStride = DibStride(h.width, 1);
    // Both halves must be there before the pixels are allocated.
    const auto mask = Slice(data, maskAt, maskStride * static_cast<uint64_t>(h.height));
    DecodedImage image = DecodeDibPixels(h, data, h.endOfColourTable);
    image.monochrome = false;
    if (h.bitsPerPixel == 32 && AnyAlpha(image.pixels)) {
        image.hasAlpha = true;
        return image;
    }
    for (int64_t y = 0; y < h.height; ++y) {
        const uint8_t* maskRow = mask.data() + y * maskStride;
        uint32_t* row = image.pixels.pixels.data() + y * h.width;
        for (int64_t x = 0; x < h.width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            const bool transparent = (maskRow[x / 8] >> (7 - x % 8)) & 1;
            row[x] = (row[x] & 0x00FFFFFFu) | (transparent ? 0u : 0xFF000000u);
        }
    }
    image.hasAlpha = true;
    return image;
}

DecodedImage DecodeIcoFile(std::span<const uint8_t> bytes) {
    Require(ReadU16(bytes, 0) == 0 && ReadU16(bytes, 2) == 1);
    const uint16_t count = ReadU16(bytes, 4);
    Require(count > 0);
    Require(FitsIn(bytes.size(), kDirectoryAt, count * kEntryBytes));
    Candidate best;
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t entry = kDirectoryAt + i * kEntryBytes;
        const Candidate c = Probe(Slice(bytes, ReadU32(bytes, entry + 12), ReadU32(bytes, entry + 8)));
        // The first entry is taken unconditionally, since best holds no data until then.
        if (i == 0 || Better(c, best)) {
            best = c;
        }
    }
    DecodedImage image = best.png ? DecodePngEntry(best.data) : DecodeDibEntry(best.data);
    return image;
}

} // namespace

DecodedImage DecodeIco(std::span<const uint8_t> bytes) {
    try {
        return DecodeIcoFile(bytes);
    } catch (const MalformedData&) {
        throw EInvalidGraphic("Icon image is not valid");
    }
}

} // namespace swivex
