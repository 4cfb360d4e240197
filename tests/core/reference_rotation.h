#pragma once
// The sampling rule written out pixel by pixel, as plainly as possible: the straightforward
// version that the fast RotatePixels must match bit for bit. Shared by the tests and the
// benchmarks, which report the speed-up over it.

#include <cstdint>

#include "core/geometry.h"
#include "core/rotation.h"

namespace swivex::reference {

// The centre rule with the quarter-turn mend: adjust at exactly 0, -90 and 270 (x),
// and at exactly 0, 90 and -270 (y), for even turned sides only.
inline CentreOffsets Centre(int32_t nw, int32_t nh, long double a) {
    CentreOffsets c{nw / 2, nh / 2};
    if (nw % 2 == 0 && (a == 0 || a == -90 || a == 270)) {
        c.hx -= 1;
    }
    if (nh % 2 == 0 && (a == 0 || a == 90 || a == -270)) {
        c.hy -= 1;
    }
    return c;
}

// For a finite angle and a source within the size limit. Sums are 64-bit so that the
// reference cannot overflow even where the fast version relies on the size limit.
inline PixelBuffer32 RotatePixels(const PixelBuffer32& source, long double angle, uint32_t fill) {
    const FixedRotation f = ComputeFixedRotation(angle);
    const int64_t S = f.sin16, C = f.cos16;
    const int64_t absS = S < 0 ? -S : S, absC = C < 0 ? -C : C;
    const int64_t W = source.width, H = source.height;
    const int64_t nw = (absC * W + absS * H) >> 16;
    const int64_t nh = (absS * W + absC * H) >> 16;
    if (nw == 0 || nh == 0) {
        return {};
    }
    const CentreOffsets centre =
        Centre(static_cast<int32_t>(nw), static_cast<int32_t>(nh), f.normalizedDegrees);

    PixelBuffer32 result;
    result.width = static_cast<int32_t>(nw);
    result.height = static_cast<int32_t>(nh);
    result.pixels.resize(static_cast<size_t>(nw * nh));
    uint32_t* out = result.pixels.data();
    for (int64_t r = 0; r < nh; ++r) {
        const int64_t y = r - (nh - 1 - centre.hy);
        const int64_t yS = y * S, yC = y * C;
        for (int64_t c = 0; c < nw; ++c) {
            const int64_t x = c - (nw - 1 - centre.hx);
            // Arithmetic shifts: division by 65536 rounding toward minus infinity.
            const uint64_t sx = static_cast<uint64_t>(((x * C - yS) >> 16) + W / 2);
            const uint64_t sy = static_cast<uint64_t>(((x * S + yC) >> 16) + H / 2);
            *out++ = (sx < static_cast<uint64_t>(W) && sy < static_cast<uint64_t>(H))
                         ? source.pixels[sy * static_cast<uint64_t>(W) + sx]
                         : fill;
        }
    }
    return result;
}

// Which pixels of RotatePixels(source, angle, fill) for a source of width x height show the
// source rather than the fill: 1 there, 0 elsewhere.
inline PixelBuffer32 TurnedInside(int32_t width, int32_t height, long double angle) {
    PixelBuffer32 ones;
    ones.width = width;
    ones.height = height;
    ones.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 1u);
    return reference::RotatePixels(ones, angle, 0u);
}

// The window (destination pixels from the rectangle's top-left corner, clipped to it) of a
// nearest-pixel stretch of turned into a destWidth x destHeight rectangle: pixel (i, j) shows
// turned column (2i + 1) * NW / (2 * destWidth) and row (2j + 1) * NH / (2 * destHeight) from
// the top. Bottom row first, like every PixelBuffer32.
inline PixelBuffer32 StretchWindow(const PixelBuffer32& turned, int32_t destWidth, int32_t destHeight, TRect window) {
    window = window.Intersected({0, 0, destWidth, destHeight});
    if (turned.empty() || window.Empty()) {
        return {};
    }
    PixelBuffer32 result;
    result.width = window.Width();
    result.height = window.Height();
    result.pixels.resize(static_cast<size_t>(result.width) * static_cast<size_t>(result.height));
    for (int64_t j = window.Top; j < window.Bottom; ++j) {
        const int64_t fromTop = ((2 * j + 1) * turned.height) / (2 * int64_t{destHeight});
        for (int64_t i = window.Left; i < window.Right; ++i) {
            const int64_t column = ((2 * i + 1) * turned.width) / (2 * int64_t{destWidth});
            result.at(static_cast<int32_t>(i - window.Left), static_cast<int32_t>(window.Bottom - 1 - j)) =
                turned.at(static_cast<int32_t>(column), static_cast<int32_t>(turned.height - 1 - fromTop));
        }
    }
    return result;
}

// The window of the turn sampled at the destination pixels' own centres
// (StretchSampling::DeviceCentres), written out from the rule: pixel (i, j) of a destWidth x
// destHeight rectangle lies at the fractional turned position X = part.Left + (2i + 1) NW /
// (2 destWidth) - 1/2, Y = part.Top + (2j + 1) NH / (2 destHeight) - 1/2 (NW x NH: the part, or
// the whole turn when part is empty); x = X - (turned width - 1 - hx) and y = hy - Y; u =
// (floor(x C) + floor(-y S) + 32768) >> 16, v = (floor(x S) + floor(y C) + 32768) >> 16; the
// source pixel (u + W/2, v + H/2) or fill. Exact: every product is taken over the common
// denominator in 128 bits.
inline PixelBuffer32 DeviceCentresWindow(const PixelBuffer32& source, long double angle, uint32_t fill,
                                         int32_t destWidth, int32_t destHeight, TRect window, TRect part = {}) {
    using Wide = __int128;
    const auto floorDiv = [](Wide a, Wide b) { return static_cast<int64_t>(a / b - ((a % b != 0) && ((a < 0) != (b < 0)))); };
    const FixedRotation f = ComputeFixedRotation(angle);
    const int64_t S = f.sin16, C = f.cos16;
    const int64_t W = source.width, H = source.height;
    const int64_t nw = ((S < 0 ? -S : S) * H + (C < 0 ? -C : C) * W) >> 16;
    const int64_t nh = ((S < 0 ? -S : S) * W + (C < 0 ? -C : C) * H) >> 16;
    window = window.Intersected({0, 0, destWidth, destHeight});
    if (nw == 0 || nh == 0 || window.Empty()) {
        return {};
    }
    const CentreOffsets centre = Centre(static_cast<int32_t>(nw), static_cast<int32_t>(nh), f.normalizedDegrees);
    if (part.Empty()) {
        part = {0, 0, static_cast<int32_t>(nw), static_cast<int32_t>(nh)};
    }
    PixelBuffer32 result;
    result.width = window.Width();
    result.height = window.Height();
    result.pixels.resize(static_cast<size_t>(result.width) * static_cast<size_t>(result.height));
    const Wide dw = destWidth, dh = destHeight;
    for (int64_t j = window.Top; j < window.Bottom; ++j) {
        // y = hy - Y and x = X - (NW - 1 - hx), each times twice the rectangle's side.
        const Wide y2 = 2 * dh * centre.hy - (2 * dh * part.Top + (2 * j + 1) * part.Height() - dh);
        for (int64_t i = window.Left; i < window.Right; ++i) {
            const Wide x2 = 2 * dw * part.Left + (2 * i + 1) * part.Width() - dw - 2 * dw * (nw - 1 - centre.hx);
            const int64_t u = (floorDiv(x2 * C, 2 * dw) + floorDiv(-y2 * S, 2 * dh) + 32768) >> 16;
            const int64_t v = (floorDiv(x2 * S, 2 * dw) + floorDiv(y2 * C, 2 * dh) + 32768) >> 16;
            const int64_t sx = u + W / 2, sy = v + H / 2;
            result.at(static_cast<int32_t>(i - window.Left), static_cast<int32_t>(window.Bottom - 1 - j)) =
                (sx >= 0 && sx < W && sy >= 0 && sy < H) ? source.pixels[static_cast<size_t>(sy * W + sx)] : fill;
        }
    }
    return result;
}

} // namespace swivex::reference
