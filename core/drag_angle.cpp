/*
 * Converts pointer positions into picture angles. Start stores the pointer's direction and the
 * picture's angle, and AngleAt measures later positions against that pair, so Start must come
 * first.
 */
#include "core/drag_angle.h"

#include <cmath>
#include <numbers>

namespace swivex {

void DragTurn::Start(int32_t width, int32_t height, int32_t x, int32_t y, long double angleDegrees) {
    startTheta_ = PointerAngleRadians(width, height, x, y);
    startAngle_ = angleDegrees;
}

long double DragTurn::AngleAt(int32_t width, int32_t height, int32_t x, int32_t y) const {
    return DragAngleDegrees(startTheta_, PointerAngleRadians(width, height, x, y), startAngle_);
}

long double PointerAngleRadians(int32_t controlWidth, int32_t controlHeight, int32_t x, int32_t y) {
    const long double cx = static_cast<long double>(controlWidth) / 2;
    const long double cy = static_cast<long double>(controlHeight) / 2;
    const long double px = x;
    const long double py = y;
    // The pointer exactly on the centre also skips atan2 and gets +pi/2.
    if (px != cx) return std::atan2(py - cy, px - cx);
    constexpr long double halfPi = std::numbers::pi_v<long double> / 2;
    return py < cy ? -halfPi : halfPi;
}

long double DragAngleDegrees(long double startThetaRadians, long double thetaRadians,
                             long double startAngleDegrees) {
    // On a 100 x 100 control, dragging from (100, 50) to (50, 0) takes theta from 0 to -pi/2, so a
    // start angle of 10 becomes 100.
    const long double turned = (startThetaRadians - thetaRadians) * 180.0L;
    return turned / std::numbers::pi_v<long double> + startAngleDegrees;
}

} // namespace swivex
