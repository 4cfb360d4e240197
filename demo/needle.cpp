#include "demo/needle.h"

#include <cmath>
#include <numbers>

#include "core/drag_angle.h"
#include "core/rotation.h"

namespace swivex {

NeedleGeometry ComputeNeedle(int32_t dialWidth, int32_t dialHeight, long double angleDegrees) {
    const long double turns = angleDegrees / 360.0L;
    const long double fraction = turns - std::trunc(turns); // exact, keeps the sign
    const long double t = fraction * (-2.0L * std::numbers::pi_v<long double>);

    NeedleGeometry g;
    g.centre = {(dialWidth + 1) / 2, (dialHeight + 1) / 2};
    const long double radius = g.centre.X - 10;
    // rint rounds halves to even in the default rounding mode.
    const auto dx = static_cast<int32_t>(std::rint(radius * std::cos(t)));
    const auto dy = static_cast<int32_t>(std::rint(radius * std::sin(t)));
    g.end = {g.centre.X + dx, g.centre.Y + dy};
    g.hub = {g.centre.X - 2, g.centre.Y - 2, g.centre.X + 3, g.centre.Y + 3};
    return g;
}

long double NeedleDegrees(long double angleDegrees) {
    const long double normal = NormalizeAngle(angleDegrees);
    return normal < 0 ? normal + 360.0L : normal;
}

namespace {
// The pointer angle (clockwise on screen, in [-pi, pi]) of a direction given in degrees
// counter-clockwise, as PointerAngleRadians gives it for a point that way from the centre.
long double PointerAngleOf(long double degrees) {
    const long double radians = degrees * std::numbers::pi_v<long double> / 180.0L;
    return std::atan2(-std::sin(radians), std::cos(radians));
}
} // namespace

long double DialDragAngle(long double needleDegrees, long double targetDegrees, long double pictureAngleDegrees) {
    return DragAngleDegrees(PointerAngleOf(needleDegrees), PointerAngleOf(targetDegrees), pictureAngleDegrees);
}

} // namespace swivex
