// Decoding a DIB's pixels: palette rows, 16/24/32-bit rows and the RLE4/RLE8 streams.
#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/dib_reader_p.h"
#include "platform/codecs/picture_size.h"

namespace swivex::codec_detail {

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

// Widens a channel to 8 bits by repeating its bits (5-bit 0x1F gives 0xFF, 0x10 gives 0x84);
// wider channels keep their top 8 bits.
uint32_t Channel(uint32_t pixel, const ChannelMask& m) {
    if (m.bits == 0) {
        return 0;
    }
    const uint32_t v = (pixel & m.mask) >> m.shift;
    if (m.bits >= 8) {
        return v >> (m.bits - 8);
    }
    uint32_t out = 0;
    int filled = 0;
    while (filled < 8) {
        out = (out << m.bits) | v;
        filled += m.bits;
    }
    return (out >> (filled - 8)) & 0xFF;
}

uint32_t MaskedPixel(uint32_t raw, const DibHeader& h) {
    const uint32_t alpha = h.alpha.bits != 0 ? Channel(raw, h.alpha) : 0xFF;
    return (alpha << 24) | (Channel(raw, h.red) << 16) | (Channel(raw, h.green) << 8) | Channel(raw, h.blue);
}

void DecodeRow(const DibHeader& h, const uint8_t* in, uint32_t* out) {
    const int64_t w = h.width;
    switch (h.bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        const int bpp = h.bitsPerPixel;
        const int perByte = 8 / bpp;
        const uint32_t mask = (1u << bpp) - 1;
        for (int64_t x = 0; x < w; ++x) {
            const int shift = 8 - bpp * static_cast<int>(x % perByte + 1);
            out[x] = h.palette[(in[x / perByte] >> shift) & mask];
        }
        break;
    }
    case 16:
        for (int64_t x = 0; x < w; ++x) {
            out[x] = MaskedPixel(uint32_t{in[2 * x]} | (uint32_t{in[2 * x + 1]} << 8), h);
        }
        break;
    case 24:
        for (int64_t x = 0; x < w; ++x) {
            const uint8_t* p = in + 3 * x;
            out[x] = kOpaqueBlack | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        }
        break;
    case 32: {
        // Without an alpha mask, a top byte that no colour uses is kept as stored: the
        // platform's bitmaps carry their fourth byte along, through files too.
        const bool keepsTopByte = h.alpha.bits == 0 && ((h.red.mask | h.green.mask | h.blue.mask) >> 24) == 0;
        for (int64_t x = 0; x < w; ++x) {
            const uint8_t* p = in + 4 * x;
            const uint32_t raw = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                 (uint32_t{p[3]} << 24);
            const uint32_t pixel = MaskedPixel(raw, h);
            out[x] = keepsTopByte ? (raw & 0xFF000000u) | (pixel & 0xFFFFFFu) : pixel;
        }
        break;
    }
    }
}

void DecodeRows(const DibHeader& h, std::span<const uint8_t> bytes, uint64_t pixelsAt, PixelBuffer32& out) {
    const uint64_t stride = DibStride(h.width, h.bitsPerPixel);
    const auto data = Slice(bytes, pixelsAt, stride * static_cast<uint64_t>(h.height));
    for (int64_t row = 0; row < h.height; ++row) {
        const int64_t fromBottom = h.topDown ? h.height - 1 - row : row;
        DecodeRow(h, data.data() + row * stride, out.pixels.data() + fromBottom * h.width);
    }
}

// Run-length streams start at the bottom row. Pixels that the stream skips (delta, end of
// line, end of bitmap) keep colour 0 of the table. Runs past the right edge are clipped.
void DecodeRle(const DibHeader& h, std::span<const uint8_t> bytes, uint64_t pixelsAt, PixelBuffer32& out) {
    Require(pixelsAt <= bytes.size());
    const auto in = bytes.subspan(static_cast<std::size_t>(pixelsAt));
    const bool four = h.compression == DibCompression::Rle4;
    int64_t x = 0, y = 0;
    auto put = [&](uint32_t index) {
        if (x < h.width && y < h.height) {
            out.pixels[static_cast<std::size_t>(y * h.width + x)] = h.palette[index];
        }
        ++x;
    };
    std::size_t i = 0;
    while (y < h.height) {
        Require(i + 2 <= in.size()); // the stream ends before its last row: truncated
        const uint8_t count = in[i], value = in[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k) {
                put(four ? (k % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            }
        } else if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            return;
        } else if (value == 2) { // delta
            Require(i + 2 <= in.size());
            x += in[i];
            y += in[i + 1];
            i += 2;
        } else { // a literal run of `value` pixels, padded to 16 bits
            const std::size_t runBytes = four ? (value + 1u) / 2 : value;
            Require(runBytes <= in.size() - i);
            for (int k = 0; k < value; ++k) {
                put(four ? (k % 2 == 0 ? in[i + k / 2] >> 4 : in[i + k / 2] & 0x0F) : in[i + k]);
            }
            i += runBytes + (runBytes & 1);
        }
    }
}

} // namespace

DecodedImage DecodeDibPixels(const DibHeader& h, std::span<const uint8_t> bytes, uint64_t pixelsAt) {
    CheckPictureSize(h.width, h.height);
    const bool rle = h.compression == DibCompression::Rle8 || h.compression == DibCompression::Rle4;
    if (!rle) {
        // Before allocating: the rows must really be there.
        Require(FitsIn(bytes.size(), pixelsAt, DibStride(h.width, h.bitsPerPixel) * static_cast<uint64_t>(h.height)));
    }
    DecodedImage image;
    image.pixels.width = static_cast<int32_t>(h.width);
    image.pixels.height = static_cast<int32_t>(h.height);
    image.pixels.pixels = AllocatePicturePixels(h.width, h.height, rle ? h.palette[0] : kOpaqueBlack);
    if (rle) {
        DecodeRle(h, bytes, pixelsAt, image.pixels);
    } else {
        DecodeRows(h, bytes, pixelsAt, image.pixels);
    }
    image.monochrome = h.bitsPerPixel == 1;
    image.hasAlpha = h.alpha.bits != 0;
    image.sourceBitsPerPixel = h.bitsPerPixel;
    if (h.bitsPerPixel > 8) {
        image.sourceChannelBits = {static_cast<uint8_t>(h.red.bits), static_cast<uint8_t>(h.green.bits),
                                   static_cast<uint8_t>(h.blue.bits)};
    }
    return image;
}

} // namespace swivex::codec_detail
