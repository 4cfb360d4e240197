#pragma once
// The smooth turn written out pixel by pixel from its rule, with none of the fast path's
// tables, stepping or special cases: each destination pixel on its own, every weight from
// its overlap, every sum over all the pixels the box touches (tests only).

#include <algorithm>
#include <cstdint>

#include "core/rotation.h"
#include "core/smooth_turn.h"

namespace swivex::test {

namespace smooth_reference {

inline int64_t FloorShift16(int64_t v) { return v >= 0 ? v / 65536 : -((-v + 65535) / 65536); }

// The weight in 1/4096 of the box [p0, p0 + box) over pixel k: the floored overlap, except
// the second pixel the box touches, which takes what the others leave.
inline uint32_t Floored(int64_t p0, int64_t box, int64_t k) {
    const int64_t lo = std::max(p0, k * 65536), hi = std::min(p0 + box, (k + 1) * 65536);
    if (hi <= lo) {
        return 0;
    }
    const uint64_t inverse = (uint64_t{1} << 32) / static_cast<uint64_t>(box);
    return static_cast<uint32_t>((static_cast<uint64_t>(hi - lo) * inverse) >> 20);
}

inline uint32_t Weight(int64_t p0, int64_t box, int64_t k) {
    const int64_t first = FloorShift16(p0), last = FloorShift16(p0 + box - 1);
    if (k != first + 1) {
        return Floored(p0, box, k);
    }
    uint32_t others = 0;
    for (int64_t m = first; m <= last; ++m) {
        if (m != k) {
            others += Floored(p0, box, m);
        }
    }
    return 4096 - others;
}

inline uint32_t EdgeCoverage(int64_t d, int64_t perPixel) {
    if (d >= perPixel) {
        return 256;
    }
    if (d <= -perPixel) {
        return 0;
    }
    const int64_t screen = (d * ((int64_t{1} << 32) / perPixel)) >> 16;
    return static_cast<uint32_t>(std::clamp<int64_t>(screen + 32768, 0, 65536) / 256);
}

inline uint32_t RoundDiv255(uint32_t x) { return (2 * x + 255) / 510; }

} // namespace smooth_reference

// Destination pixel (column, row from the top) of a smooth turn of picture into a destW x
// destH rectangle.
inline uint32_t ReferenceSmoothPixel(const SmoothPicture& picture, const SmoothPyramid& pyramid,
                                     long double angleDegrees, int32_t destW, int32_t destH, int32_t column,
                                     int32_t row) {
    using namespace smooth_reference;
    const PixelBuffer32& p = *picture.pixels;
    const FixedRotation f = ComputeFixedRotation(angleDegrees);
    const RotatedSize n = ComputeRotatedSize(p.width, p.height, f.sin16, f.cos16);
    const CentreOffsets c = RotatedCentre(n.width, n.height, f.normalizedDegrees);
    const int64_t firstX = -(n.width - 1 - c.hx), firstY = -(n.height - 1 - c.hy);

    // The destination pixel's centre in the turned picture, then in the picture.
    const int64_t x = ((2 * int64_t{column} + 1) * n.width * 65536) / (2 * int64_t{destW}) - 32768 + firstX * 65536;
    const int64_t y = int64_t{n.height} * 65536 - ((2 * int64_t{row} + 1) * n.height * 65536) / (2 * int64_t{destH}) -
                      32768 + firstY * 65536;
    const int64_t sx = int64_t{p.width / 2} * 65536 + 32768 + FloorShift16(x * f.cos16 - y * f.sin16);
    const int64_t sy = int64_t{p.height / 2} * 65536 + 32768 + FloorShift16(x * f.sin16 + y * f.cos16);

    // One screen pixel's footprint, the level and the box there.
    const int64_t perPixel = std::max<int64_t>({(int64_t{n.width} * 65536) / destW,
                                                (int64_t{n.height} * 65536) / destH, 1});
    int32_t level = 0;
    while (level < pyramid.Count() && (perPixel >> (level + 1)) >= 98304) { // a box of 1.5 or more
        ++level;
    }
    // Bilinear (a box of one pixel) on the picture itself down to half size.
    const int64_t box = level == 0 && perPixel < 2 * 65536 ? 65536 : std::max<int64_t>(perPixel >> level, 65536);

    const uint32_t coverage =
        (((((EdgeCoverage(sx, perPixel) * EdgeCoverage(int64_t{p.width} * 65536 - sx, perPixel)) >> 8) *
           EdgeCoverage(sy, perPixel)) >> 8) *
         EdgeCoverage(int64_t{p.height} * 65536 - sy, perPixel)) >> 8;
    if (coverage == 0) {
        return 0;
    }

    const PixelBuffer32& from = level == 0 ? p : pyramid.Level(level);
    const PictureAlpha alpha = LevelAlpha(picture.alpha, level);
    // The level's coordinates are the picture's halved level times, rounding down.
    const int64_t cx = sx >> level, cy = sy >> level;
    const int64_t px = cx - box / 2, py = cy - box / 2;
    uint64_t sumA = 0, sum[3] = {0, 0, 0};
    for (int64_t ky = FloorShift16(py); ky <= FloorShift16(py + box - 1); ++ky) {
        for (int64_t kx = FloorShift16(px); kx <= FloorShift16(px + box - 1); ++kx) {
            const uint64_t w = uint64_t{Weight(px, box, kx)} * Weight(py, box, ky);
            const uint32_t pixel = from.at(static_cast<int32_t>(std::clamp<int64_t>(kx, 0, from.width - 1)),
                                           static_cast<int32_t>(std::clamp<int64_t>(ky, 0, from.height - 1)));
            uint32_t a = 255;
            if (alpha == PictureAlpha::ColourKey && (pixel & 0xFFFFFF) == (picture.key & 0xFFFFFF)) {
                a = 0;
            } else if (alpha == PictureAlpha::Straight) {
                a = pixel >> 24;
            }
            for (int ch = 0; ch < 3; ++ch) {
                sum[ch] += w * a * DecodeSrgb(static_cast<uint8_t>(pixel >> (8 * ch)));
            }
            sumA += w * a;
        }
    }
    if (sumA == 0) {
        return 0;
    }
    uint32_t out[3], a;
    if (alpha == PictureAlpha::Opaque) {
        // All 255: the same sums without the factor, rounded.
        for (int ch = 0; ch < 3; ++ch) {
            out[ch] = EncodeSrgb(static_cast<uint16_t>((sum[ch] / 255 + (uint64_t{1} << 23)) >> 24));
        }
        a = 255;
    } else {
        for (int ch = 0; ch < 3; ++ch) {
            out[ch] = EncodeSrgb(static_cast<uint16_t>((sum[ch] + sumA / 2) / sumA));
        }
        a = static_cast<uint32_t>((sumA + (uint64_t{1} << 23)) >> 24);
    }
    if (coverage != 256) {
        a = (a * coverage + 128) >> 8;
    }
    if (a == 0) {
        return 0;
    }
    if (a == 255) {
        return 0xFF000000u | out[2] << 16 | out[1] << 8 | out[0];
    }
    return a << 24 | RoundDiv255(out[2] * a) << 16 | RoundDiv255(out[1] * a) << 8 | RoundDiv255(out[0] * a);
}

} // namespace swivex::test
