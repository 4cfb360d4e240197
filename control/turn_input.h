#pragma once
// How the widget and the item turn their picture by pointer and keys, while interactive: a
// left-button drag turns it about the area's centre as the pointer goes round it (core's
// DragTurn), and keys by KeyTurnDegrees.

#include <optional>

#include <QPoint>
#include <QSize>
#include <Qt>

#include "core/drag_angle.h"

namespace swivex {

// The degrees a key turns the picture by (Qt::Key values): Left and Up +1, Right and Down
// -1, Page Up +15, Page Down -15; 0 for any other key.
int KeyTurnDegrees(int key);

class TurnInput {
public:
    bool Interactive() const { return interactive_; }
    // Switching ends a drag in progress.
    void SetInteractive(bool on);

    // A press at `at` on an area of `area` (logical pixels) whose picture stands at
    // angleDegrees: true when it starts a drag, so the event is taken.
    bool Press(Qt::MouseButton button, QPoint at, QSize area, long double angleDegrees);
    // The angle the picture follows the pointer to while a drag is on; nothing otherwise.
    std::optional<long double> Move(QPoint at, QSize area) const;
    // True when the release ends a drag, so the event is taken.
    bool Release(Qt::MouseButton button);
    // The angle a key turns the picture to from angleDegrees (Home: back to 0); nothing when
    // not interactive or when the key turns nothing.
    std::optional<long double> Key(int key, long double angleDegrees) const;

private:
    DragTurn drag_;
    bool dragging_ = false;
    bool interactive_ = false;
};

} // namespace swivex
