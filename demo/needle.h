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

// The direction the needle shows for an angle, in [0, 360) degrees.
long double NeedleDegrees(long double angleDegrees);
// The angle a drag on the dial gives a picture standing at pictureAngleDegrees when the
// pointer goes from the needle's direction (needleDegrees) to targetDegrees: the drag's own
// arithmetic with the pointer angles of those two directions, so the picture turns by the
// same amount, not normalised.
long double DialDragAngle(long double needleDegrees, long double targetDegrees, long double pictureAngleDegrees);

} // namespace swivex
