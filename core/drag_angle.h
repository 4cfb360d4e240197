#pragma once
// Turning a picture by dragging: the drag itself (DragTurn, what the demo and the widget
// both use), the pointer's angle about a control's centre, and the picture angle that
// follows it. Extended precision throughout.

#include <cstdint>

namespace swivex {

// A left-button drag: the picture follows the pointer round its control's centre
// (width / 2, height / 2, halves kept), from the angle it had at the press.
class DragTurn {
public:
    // The press at (x, y) on a control of width x height whose picture stands at angleDegrees.
    void Start(int32_t width, int32_t height, int32_t x, int32_t y, long double angleDegrees);
    // The angle for the pointer at (x, y) on the control as it is now, width x height (one
    // that sizes itself to its turned picture moves its centre during the drag): the start
    // angle plus how far the pointer went round the centre, counter-clockwise positive, not
    // normalised.
    long double AngleAt(int32_t width, int32_t height, int32_t x, int32_t y) const;

private:
    long double startTheta_ = 0;
    long double startAngle_ = 0;
};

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
