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

using Wide = __int128;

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

// floor(sqrt(v)), bit by bit.
inline Wide SquareRoot(Wide v) {
    Wide root = 0;
    for (int bit = 63; bit >= 0; --bit) {
        const Wide trial = root | (Wide{1} << bit);
        if (trial * trial <= v) {
            root = trial;
        }
    }
    return root;
}

// Across a pair of edges whose coordinate moves by along * NW / dW (16.16 factor) per screen
// column and across * NH / dH per screen row, one screen pixel reaches
// g = sqrt((along NW / dW)^2 + (across NH / dH)^2) / 65536 picture pixels. The rule keeps
// it as ceil(65536 g) (at least 1) and floor(2^32 / g) (at most 2^48).
struct Scale {
    int64_t near16, screenPer32;
};
inline Scale ScaleOf(int64_t along, int64_t across, int64_t nw, int64_t nh, int64_t dw, int64_t dh) {
    const Wide a = Wide{along < 0 ? -along : along} * nw * dh, b = Wide{across < 0 ? -across : across} * nh * dw;
    Wide root = SquareRoot(a * a + b * b);
    root = root < 1 ? 1 : root;
    const Wide near = (root + dw * dh - 1) / (dw * dh), per = (Wide{dw * dh} << 48) / root;
    return {static_cast<int64_t>(near < 1 ? 1 : near), static_cast<int64_t>(per > (Wide{1} << 48) ? Wide{1} << 48 : per)};
}

// The share (0 .. 65536) of a pixel inside one edge: the centre's distance from it in screen
// pixels plus one half, clamped.
inline int64_t Share(int64_t d, const Scale& s) {
    const Wide product = Wide{d} * s.screenPer32;
    const Wide screen = product >= 0 ? product >> 32 : -((-product + ((Wide{1} << 32) - 1)) >> 32);
    return static_cast<int64_t>(std::clamp<Wide>(screen + 32768, 0, 65536));
}

// Between the edges 0 and side.
inline int64_t Band(int64_t s, int64_t side, const Scale& scale) {
    return std::max<int64_t>(Share(s, scale) + Share(side - s, scale) - 65536, 0);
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

    // The destination pixel's centre in the turned picture, from the turned size's centre,
    // then in the picture, whose centre it is.
    const int64_t x = ((2 * int64_t{column} + 1) * n.width * 65536) / (2 * int64_t{destW}) - int64_t{n.width} * 32768;
    const int64_t y = int64_t{n.height} * 32768 - ((2 * int64_t{row} + 1) * n.height * 65536) / (2 * int64_t{destH});
    const int64_t sx = int64_t{p.width} * 32768 + FloorShift16(x * f.cos16 - y * f.sin16);
    const int64_t sy = int64_t{p.height} * 32768 + FloorShift16(x * f.sin16 + y * f.cos16);

    // One screen pixel's footprint, the level and the box there.
    const int64_t perPixel = std::max<int64_t>({(int64_t{n.width} * 65536) / destW,
                                                (int64_t{n.height} * 65536) / destH, 1});
    int32_t level = 0;
    while (level < pyramid.Count() && (perPixel >> (level + 1)) >= 98304) { // a box of 1.5 or more
        ++level;
    }
    // Bilinear (a box of one pixel) on the picture itself down to half size.
    const int64_t box = level == 0 && perPixel < 2 * 65536 ? 65536 : std::max<int64_t>(perPixel >> level, 65536);

    // The rim: x moves by C per turned column and S per turned row, y by S and C.
    const Scale acrossX = ScaleOf(f.cos16, f.sin16, n.width, n.height, destW, destH);
    const Scale acrossY = ScaleOf(f.sin16, f.cos16, n.width, n.height, destW, destH);
    const int64_t coverage =
        (Band(sx, int64_t{p.width} * 65536, acrossX) * Band(sy, int64_t{p.height} * 65536, acrossY) + 32768) >> 16;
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
    if (coverage != 65536) {
        a = static_cast<uint32_t>((a * coverage + 32768) >> 16);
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
