#pragma once
// Straightening by a line: where a point of the control lies in the picture, through the turn
// and the placement shown, and the angle that makes a line of the picture level or upright.
// Standard library only.

#include <optional>

#include "core/geometry.h"
#include "core/placement.h"

namespace swivex {

// A point between pixels: x to the right, y downwards, pixel (i, j) covering [i, i + 1) x
// [j, j + 1); extended precision.
struct PointF {
    long double x = 0;
    long double y = 0;
};

// What a control shows: the part `shown` of the turned picture (frame.turnedWidth x
// frame.turnedHeight, pixels from its top-left corner) stretched into `dest` (control
// coordinates), as TSwivex's ShownPart and GetDestRect give them.
struct ShownTurn {
    RotationFrame frame;
    TRect shown;
    TRect dest;
};

// The point of the picture (its own pixels from its top-left corner) shown at `control`, not
// rounded: the stretch of the shown part undone, then the turn, about the centres the outline
// uses (MapToRotated). Points beyond the picture map beyond it. Nothing when dest or shown is
// empty or the angle is not finite.
std::optional<PointF> PicturePointOf(const ShownTurn& view, PointF control);
// The inverse: where the control shows the picture's point `picture`.
std::optional<PointF> ControlPointOf(const ShownTurn& view, PointF picture);

// What straightening by a line makes of it.
enum class StraightLine { Level, Upright };
struct Straightening {
    long double degrees = 0; // the angle to show the picture at
    StraightLine line = StraightLine::Level;
};

// The angle (degrees, counter-clockwise positive, not normalised) that makes the line of the
// picture from a to b level or upright as the picture is shown at currentDegrees: level when
// the line as shown lies within 45 degrees of horizontal (45 included), else upright. The
// angle differs from currentDegrees by at most 45 degrees. Nothing for a line of no length
// or an angle that is not finite.
std::optional<Straightening> StraightenedAngle(PointF a, PointF b, long double currentDegrees);

} // namespace swivex
