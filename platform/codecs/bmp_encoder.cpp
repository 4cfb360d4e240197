#include "platform/codecs/bmp_encoder.h"

#include "platform/errors.h"
#include "platform/codecs/dib_reader_p.h"
#include "platform/codecs/picture_size.h"

namespace swivex {

namespace {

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
    case BmpDepth::Rgb24: return 24;
    case BmpDepth::Rgb32: return 32;
    }
    return 32;
}

bool IsWhite(uint32_t pixel) {
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return r * 299 + g * 587 + b * 114 >= 128 * 1000;
}

void PutRow(std::vector<uint8_t>& out, const uint32_t* row, int32_t width, BmpDepth depth, uint64_t stride) {
    const std::size_t start = out.size();
    switch (depth) {
    case BmpDepth::Monochrome1:
        for (int32_t x = 0; x < width; x += 8) {
            uint8_t byte = 0;
            for (int32_t bit = 0; bit < 8 && x + bit < width; ++bit) {
                byte |= static_cast<uint8_t>(IsWhite(row[x + bit]) ? 0x80 >> bit : 0);
            }
            out.push_back(byte);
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
    out.resize(start + stride, 0);
}

} // namespace

std::vector<uint8_t> EncodeBmp(const PixelBuffer32& pixels, BmpDepth depth) {
    CheckPictureSize(pixels.width, pixels.height);
    const int bits = Bits(depth);
    const uint64_t stride = codec_detail::DibStride(pixels.width, bits);
    const uint32_t tableBytes = depth == BmpDepth::Monochrome1 ? 8 : 0;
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
    Put32(out, 0); // no compression
    Put32(out, imageBytes);
    Put32(out, 3780); // 96 dots per inch
    Put32(out, 3780);
    Put32(out, depth == BmpDepth::Monochrome1 ? 2 : 0);
    Put32(out, 0);
    if (depth == BmpDepth::Monochrome1) {
        Put32(out, 0x00000000);
        Put32(out, 0x00FFFFFF);
    }
    for (int32_t y = 0; y < pixels.height; ++y) {
        PutRow(out, pixels.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.width),
               pixels.width, depth, stride);
    }
    return out;
}

} // namespace swivex
