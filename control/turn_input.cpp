#include "control/turn_input.h"

#include <Qt>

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

} // namespace swivex
