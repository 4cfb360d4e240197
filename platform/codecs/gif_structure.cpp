#include "platform/codecs/gif_structure_p.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/codecs/byte_reader_p.h"

namespace swivex::codec_detail {

namespace {

// A colour table's size in bytes from a packed field: 3 x 2^(n + 1) when present.
uint64_t ColourTableBytes(uint8_t packed) { return (packed & 0x80) ? 3u * (2u << (packed & 7)) : 0; }

// Data sub-blocks (a length byte, then that many bytes) up to the empty one; returns the
// offset after it.
uint64_t SkipSubBlocks(std::span<const uint8_t> data, uint64_t at) {
    for (;;) {
        const uint8_t length = Slice(data, at, 1)[0];
        ++at;
        if (length == 0) {
            return at;
        }
        Require(FitsIn(data.size(), at, length));
        at += length;
    }
}

// The data of the sub-blocks from `at` up to the empty one, joined.
std::vector<uint8_t> JoinSubBlocks(std::span<const uint8_t> data, uint64_t at) {
    std::vector<uint8_t> joined;
    for (uint8_t length = Slice(data, at, 1)[0]; length != 0; length = Slice(data, at, 1)[0]) {
        const auto block = Slice(data, at + 1, length);
        joined.insert(joined.end(), block.begin(), block.end());
        at += 1 + length;
    }
    return joined;
}

// How many pixels the LZW codes produce up to the end code, the end of the data or the
// first code no decoder can know. Only the lengths of the strings are tracked.
uint64_t CountLzwPixels(const std::vector<uint8_t>& codes, int minimumCodeSize) {
    constexpr uint32_t kMaxCodes = 4096;
    const uint32_t clear = 1u << minimumCodeSize, end = clear + 1;
    std::array<uint32_t, kMaxCodes> length{};
    std::fill_n(length.begin(), clear, 1u);
    int codeSize = minimumCodeSize + 1;
    uint32_t next = clear + 2;
    int64_t previous = -1;
    uint64_t pixels = 0, bit = 0;
    while (bit + codeSize <= uint64_t{codes.size()} * 8) {
        uint32_t code = 0;
        for (int i = 0; i < codeSize; ++i, ++bit) {
            code |= uint32_t((codes[bit / 8] >> (bit % 8)) & 1) << i;
        }
        if (code == clear) {
            codeSize = minimumCodeSize + 1, next = clear + 2, previous = -1;
            continue;
        }
        if (code == end || (previous < 0 && code >= clear) || code > next) {
            break;
        }
        if (previous >= 0) {
            const uint32_t added = length[previous] + 1;
            if (next < kMaxCodes) {
                length[next++] = added;
            }
            if (next == (1u << codeSize) && codeSize < 12) {
                ++codeSize;
            }
        }
        pixels += length[code];
        previous = code;
    }
    return pixels;
}

} // namespace

GifSize CheckGifFirstFrame(std::span<const uint8_t> data) {
    Require(data.size() >= 13 && (std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0));
    GifSize size{ReadU16(data, 6), ReadU16(data, 8)};
    uint64_t at = 13 + ColourTableBytes(data[10]);
    Require(FitsIn(data.size(), 0, at));
    for (;;) {
        const uint8_t introducer = Slice(data, at, 1)[0];
        if (introducer == 0x21) { // extension: a label, then sub-blocks
            Slice(data, at + 1, 1);
            at = SkipSubBlocks(data, at + 2);
        } else if (introducer == 0x2C) { // image descriptor
            const int64_t left = ReadU16(data, at + 1), top = ReadU16(data, at + 3);
            const int64_t width = ReadU16(data, at + 5), height = ReadU16(data, at + 7);
            Require(width > 0 && height > 0);
            const uint8_t packed = Slice(data, at + 9, 1)[0];
            at += 10 + ColourTableBytes(packed);
            const uint8_t minimumCodeSize = Slice(data, at, 1)[0];
            Require(minimumCodeSize >= 1 && minimumCodeSize <= 11);
            SkipSubBlocks(data, at + 1);
            // The frame's data must fill it: Qt's reader would show a partly drawn frame.
            Require(CountLzwPixels(JoinSubBlocks(data, at + 1), minimumCodeSize) >= uint64_t(width * height));
            size.width = std::max(size.width, left + width);
            size.height = std::max(size.height, top + height);
            size.frameLeft = left;
            size.frameTop = top;
            size.frameWidth = width;
            size.frameHeight = height;
            return size;
        } else {
            Malformed(); // the trailer, or anything else, before the first image
        }
    }
}

} // namespace swivex::codec_detail
