/*
 * Turns pointer and key events into picture angles, which it returns to the caller and does not
 * keep. A left press while interactive starts drag_, Move reads angles from it, and a left release
 * ends it.
 */
#include "control/turn_input.h"

namespace swivex {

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

void TurnInput::SetInteractive(bool on) {
    interactive_ = on;
    // Cleared whichever way the switch goes, so even repeating the current setting ends a drag.
    dragging_ = false;
}

bool TurnInput::Press(Qt::MouseButton button, QPoint at, QSize area, long double angleDegrees) {
    if (!interactive_ || button != Qt::LeftButton) {
        return false;
    }
    drag_.Start(area.width(), area.height(), at.x(), at.y(), angleDegrees);
    dragging_ = true;
    return true;
}

std::optional<long double> TurnInput::Move(QPoint at, QSize area) const {
    // Testing dragging_ is enough: only an interactive Press sets it.
    if (!dragging_) {
        return std::nullopt;
    }
    return drag_.AngleAt(area.width(), area.height(), at.x(), at.y());
}

bool TurnInput::Release(Qt::MouseButton button) {
    if (!dragging_ || button != Qt::LeftButton) {
        return false;
    }
    dragging_ = false;
    return true;
}

std::optional<long double> TurnInput::Key(int key, long double angleDegrees) const {
    // Home is handled first because KeyTurnDegrees gives 0 for it, which below means no turn.
    if (interactive_ && key == Qt::Key_Home) {
        return 0.0L;
    }
    const int step = interactive_ ? KeyTurnDegrees(key) : 0;
    if (step == 0) {
        return std::nullopt;
    }
    return angleDegrees + step;
}

} // namespace swivex
