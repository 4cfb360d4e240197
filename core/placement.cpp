/*
 * Finds where a turned picture lands in its control and carries the source's corners through the
 * same turn and stretch. The rectangle from ComputeDestRect is what OutlinePoints expects as its
 * destRect, so the outline follows the drawn bitmap. Corners are turned first and scaled second,
 * rounded to whole pixels after each step. Nothing is kept between calls.
 */
#include "core/placement.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/rotation.h"

namespace swivex {

namespace {

// Nearest integer, exact halves to the even neighbour (the default rounding mode).
int32_t Nearest(long double v) {
    // The rounded value must fit 32 bits, as the cast does not check it.
    return static_cast<int32_t>(std::nearbyint(v));
}

} // namespace

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) {
        return -1;
    }
    const int64_t product = static_cast<int64_t>(a) * b;
    int64_t quotient = product / c;
    const int64_t remainder = product % c;
    // Division truncates, so a remainder of at least half the divisor moves the quotient one away
    // from zero: 7 * 1 / 2 gives 3, then 4. The sign comes from the operands because the quotient
    // may be 0, as in -1 * 1 / 2, which gives -1.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<int64_t>(c))) {
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    }
    if (quotient > std::numeric_limits<int32_t>::max() ||
        quotient < std::numeric_limits<int32_t>::min()) {
        return -1;
    }
    return static_cast<int32_t>(quotient);
}

void OffsetRect(TRect& r, int32_t dx, int32_t dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

TRect ComputeDestRect(const DestRectInput& in) {
    const DisplayFlags& f = in.flags;
    const int32_t d = in.diagonalSize;
    int32_t w = f.uniqueSize ? d : in.turnedWidth;
    int32_t h = f.uniqueSize ? d : in.turnedHeight;
    int32_t cutX = 0, cutY = 0;

    // Proportional alone only shrinks a picture that does not fit; stretch also enlarges.
    const bool tooBig = in.clientWidth < w || in.clientHeight < h;
    if (f.stretch || (f.proportional && tooBig)) {
        if (!f.proportional || w <= 0 || h <= 0) {
            w = in.clientWidth;
            h = in.clientHeight;
        } else {
            const long double heightRatio = static_cast<long double>(in.clientHeight) / h;
            const long double widthRatio = static_cast<long double>(in.clientWidth) / w;
            // The smaller ratio decides, so both sides fit: 400 x 200 in a 200 x 200 client has
            // ratios 1 and 0.5, giving 200 x 100.
            if (heightRatio > widthRatio) {
                h = MulDiv(h, in.clientWidth, w);
                w = in.clientWidth;
            } else {
                w = MulDiv(w, in.clientHeight, h);
                h = in.clientHeight;
            }
        }
    }
    // With d 500, a turned size of 400 x 300 and a square scaled to 250, the cuts are 50 and 100,
    // leaving 200 x 150. A zero d must stay out, since MulDiv would return -1 and enlarge the
    // rectangle.
    if (f.uniqueSize && d != 0) {
        // Cut the square down to the turned picture's share of it.
        cutX = MulDiv(d - in.turnedWidth, w, d);
        cutY = MulDiv(d - in.turnedHeight, h, d);
        w -= cutX;
        h -= cutY;
    }
    TRect r{0, 0, w, h};
    if (f.center) {
        OffsetRect(r, (in.clientWidth - w) / 2, (in.clientHeight - h) / 2);
    } else if (f.uniqueSize && d > 0) {
        // Half of each cut keeps the picture in the middle of its square.
        OffsetRect(r, cutX / 2, cutY / 2);
    }
    return r;
}

void MapToRotated(std::span<TPoint> points, const RotationFrame& frame) {
    const FixedRotation f = ComputeFixedRotation(frame.angleDegrees);
    const CentreOffsets centre =
        RotatedCentre(frame.turnedWidth, frame.turnedHeight, f.normalizedDegrees);
    const int32_t cx = frame.pictureWidth / 2;
    const int32_t cy = frame.pictureHeight / 2;
    for (TPoint& p : points) {
        // Both distances are taken before p.X is overwritten, as each new coordinate needs both.
        const long double dx = p.X - cx;
        const long double dy = p.Y - cy;
        p.X = centre.hx + Nearest(dx * f.cosTheta - dy * f.sinTheta);
        p.Y = centre.hy + Nearest(dx * f.sinTheta + dy * f.cosTheta);
    }
}

void ScaleAndOffset(std::span<TPoint> points, const TPointTransform& t) {
    for (TPoint& p : points) {
        p.X = Nearest(static_cast<long double>(p.X) * t.eM11 + t.eDx);
        p.Y = Nearest(static_cast<long double>(p.Y) * t.eM22 + t.eDy);
    }
}

TPointTransform OutlineTransform(const TRect& destRect, int32_t turnedWidth, int32_t turnedHeight,
                                 int32_t left, int32_t top) {
    const int32_t destWidth = destRect.Width();
    const int32_t destHeight = destRect.Height();
    TPointTransform t;
    t.eM11 = static_cast<float>(static_cast<long double>(destWidth) / turnedWidth);
    t.eM22 = static_cast<float>(static_cast<long double>(destHeight) / turnedHeight);
    // The halved term is only what the single-precision scale leaves over.
    t.eDx = static_cast<float>((left + destRect.Left) -
                               (destWidth - static_cast<long double>(turnedWidth) * t.eM11) / 2);
    t.eDy = static_cast<float>((top + destRect.Top) -
                               (destHeight - static_cast<long double>(turnedHeight) * t.eM22) / 2);
    return t;
}

std::array<TPoint, 4> OutlinePoints(const OutlineInput& in) {
    std::array<TPoint, 4> corners{{{0, 0},
                                   {in.sourceWidth, 0},
                                   {in.sourceWidth, in.sourceHeight},
                                   {0, in.sourceHeight}}};
    // This order matters: the transform expects turned-bitmap coordinates.
    MapToRotated(corners, in.frame);
    ScaleAndOffset(corners, OutlineTransform(in.destRect, in.frame.turnedWidth,
                                             in.frame.turnedHeight, in.left, in.top));
    return corners;
}

} // namespace swivex
