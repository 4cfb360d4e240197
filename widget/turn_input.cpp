/*
 * Turns pointer positions and key codes into angles in degrees; Start must store the press before
 * AngleAt can measure from it.
 */
#include "widget/turn_input.h"

#include <Qt>

#include "core/drag_angle.h"

namespace swivex {

void DragTurn::Start(int32_t width, int32_t height, int32_t x, int32_t y, long double angleDegrees) {
    // AngleAt keeps using this size, so resizing mid-drag does not shift the centre.
    width_ = width;
    height_ = height;
    startTheta_ = PointerAngleRadians(width, height, x, y);
    startAngle_ = angleDegrees;
}

long double DragTurn::AngleAt(int32_t x, int32_t y) const {
    return DragAngleDegrees(startTheta_, PointerAngleRadians(width_, height_, x, y), startAngle_);
}

int KeyTurnDegrees(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up: return 1;
    case Qt::Key_Right:
    case Qt::Key_Down: return -1;
    case Qt::Key_PageUp: return 15;
    case Qt::Key_PageDown: return -15;
    // Home lands here too: its turn depends on the current angle, not a fixed step.
    default: return 0;
    }
}

} // namespace swivex
