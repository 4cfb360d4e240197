#include "widget/turn_input.h"

#include <cmath>
#include <numbers>

#include <Qt>

namespace swivex {

namespace {

// Radians from the four-quadrant arc tangent: 0 straight right, growing clockwise on screen
// since y grows downwards. On the vertical centre line: -pi/2 above the centre, else +pi/2.
long double PointerTheta(int32_t width, int32_t height, int32_t x, int32_t y) {
    const long double cx = static_cast<long double>(width) / 2;
    const long double cy = static_cast<long double>(height) / 2;
    const long double px = x, py = y;
    if (px != cx) return std::atan2(py - cy, px - cx);
    constexpr long double halfPi = std::numbers::pi_v<long double> / 2;
    return py < cy ? -halfPi : halfPi;
}

} // namespace

void DragTurn::Start(int32_t width, int32_t height, int32_t x, int32_t y, long double angleDegrees) {
    width_ = width;
    height_ = height;
    startTheta_ = PointerTheta(width, height, x, y);
    startAngle_ = angleDegrees;
}

long double DragTurn::AngleAt(int32_t x, int32_t y) const {
    const long double turned = (startTheta_ - PointerTheta(width_, height_, x, y)) * 180.0L;
    return turned / std::numbers::pi_v<long double> + startAngle_;
}

int KeyTurnDegrees(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up: return 1;
    case Qt::Key_Right:
    case Qt::Key_Down: return -1;
    case Qt::Key_PageUp: return 15;
    case Qt::Key_PageDown: return -15;
    default: return 0;
    }
}

} // namespace swivex
