#pragma once
// Where the dial draws its needle and hub for an angle.

#include <cstdint>

#include "core/geometry.h"

namespace swivex {

struct NeedleGeometry {
    TPoint centre; // ((width + 1) div 2, (height + 1) div 2)
    TPoint end;    // centre plus the rounded offsets of a needle of centre.X - 10 pixels
    TRect hub;     // the 5 x 5 disc around the centre, right and bottom exclusive
};

// Angle 0 points right, 90 up, 180 left, 270 down (counter-clockwise as the angle grows),
// any angle taken modulo 360 with the extended fractional part. Each offset is rounded to
// the nearest integer, halves to even.
NeedleGeometry ComputeNeedle(int32_t dialWidth, int32_t dialHeight, long double angleDegrees);

} // namespace swivex
