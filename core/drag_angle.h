#pragma once
// Turning a picture by dragging: the pointer's angle about a control's centre, and the
// picture angle that follows it. Extended precision throughout.

#include <cstdint>

namespace swivex {

// The pointer's angle in radians about the centre (width / 2, height / 2, halves kept) of
// a control, from the four-quadrant arc tangent: 0 straight right, growing clockwise on
// screen since y grows downwards, in [-pi, pi]. On the vertical centre line (only possible
// for an even width) it is -pi/2 above the centre and +pi/2 at or below it.
long double PointerAngleRadians(int32_t controlWidth, int32_t controlHeight, int32_t x, int32_t y);

// The picture's new angle in degrees: (startTheta - theta) * 180 / pi + startAngle,
// evaluated left to right, not normalised. The picture follows the pointer.
long double DragAngleDegrees(long double startThetaRadians, long double thetaRadians,
                             long double startAngleDegrees);

} // namespace swivex
