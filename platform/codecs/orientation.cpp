/*
 * Finds the orientation value in Exif data and rearranges a picture's pixels by it.
 * ExifChunkOrientation and ExifOrientation only deal with the six-byte header; both end in
 * TiffOrientation, which searches the first directory and answers 1 for anything it cannot use.
 * Orient takes that answer and copies the pixels into a new buffer, or hands them back untouched
 * when there is nothing to turn.
 */
#include "platform/codecs/orientation.h"

#include <cstring>
#include <utility>

#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/picture_size.h"

namespace swivex {

namespace {

using codec_detail::MalformedData;
using codec_detail::Slice;

using codec_detail::TiffBytes;

constexpr uint32_t kOrientationTag = 0x0112;
constexpr uint32_t kShortType = 3;

} // namespace

int ExifOrientation(std::span<const uint8_t> app1) {
    // 14 bytes are the six of the header plus the eight of the smallest TIFF header.
    if (app1.size() < 14 || std::memcmp(app1.data(), "Exif\0\0", 6) != 0) {
        return 1;
    }
    return TiffOrientation(app1.subspan(6));
}

int ExifChunkOrientation(std::span<const uint8_t> chunk) {
    if (chunk.size() >= 6 && std::memcmp(chunk.data(), "Exif\0\0", 6) == 0) {
        return ExifOrientation(chunk);
    }
    return TiffOrientation(chunk);
}

int TiffOrientation(std::span<const uint8_t> tiff) {
    if (tiff.size() < 8 || (std::memcmp(tiff.data(), "II", 2) != 0 && std::memcmp(tiff.data(), "MM", 2) != 0)) {
        return 1;
    }
    const TiffBytes r{tiff, tiff[0] == 'M'};
    try {
        if (r.U16(2) != 42) {
            return 1;
        }
        const uint64_t ifd = r.U32(4);
        const uint32_t entries = r.U16(ifd);
        for (uint32_t i = 0; i < entries; ++i) {
            // A directory is a two-byte count, then 12-byte entries: with ifd 8, entry 1 starts at
            // 22. The sum is 64-bit, so an offset near 2^32 cannot wrap round to the start.
            const uint64_t entry = ifd + 2 + uint64_t{12} * i;
            if (r.U16(entry) == kOrientationTag) {
                // A short fills the first two bytes of the four-byte value field in either byte
                // order. The first entry with this tag decides, even when its type, count or value
                // is unusable.
                const uint32_t value = r.U16(entry + 8);
                return r.U16(entry + 2) == kShortType && r.U32(entry + 4) == 1 && value >= 1 && value <= 8
                           ? static_cast<int>(value)
                           : 1;
            }
        }
    } catch (const MalformedData&) {
    }
    return 1;
}

PixelBuffer32 Orient(PixelBuffer32 pixels, int orientation) {
    if (orientation < 2 || orientation > 8) {
        return pixels;
    }
    const int64_t w = pixels.width, h = pixels.height;
    const bool swaps = orientation >= 5;
    PixelBuffer32 out;
    out.width = static_cast<int32_t>(swaps ? h : w);
    out.height = static_cast<int32_t>(swaps ? w : h);
    out.pixels = AllocatePicturePixels(out.width, out.height, 0);
    // Coordinates from the top-left corner; rows are stored bottom row first.
    const auto at = [&](int64_t x, int64_t y) { return pixels.pixels[std::size_t((h - 1 - y) * w + x)]; };
    for (int64_t y = 0; y < out.height; ++y) {
        uint32_t* row = out.pixels.data() + std::size_t((out.height - 1 - y) * out.width);
        for (int64_t x = 0; x < out.width; ++x) {
            switch (orientation) {
            case 2: row[x] = at(w - 1 - x, y); break;
            case 3: row[x] = at(w - 1 - x, h - 1 - y); break;
            case 4: row[x] = at(x, h - 1 - y); break;
            case 5: row[x] = at(y, x); break;
            // For 4 x 3 pixels the result is 3 x 4: its top-left pixel comes from (0, 2), the old
            // bottom-left corner.
            case 6: row[x] = at(y, h - 1 - x); break;
            case 7: row[x] = at(w - 1 - y, h - 1 - x); break;
            default: row[x] = at(w - 1 - y, x); break; // 8
            }
        }
    }
    return out;
}

} // namespace swivex
