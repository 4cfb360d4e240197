#pragma once
// How the widget's keys turn its picture (its drag is core/drag_angle.h's DragTurn).

namespace swivex {

// The degrees a key turns the picture by (Qt::Key values): Left and Up +1, Right and Down
// -1, Page Up +15, Page Down -15; 0 for any other key.
int KeyTurnDegrees(int key);

} // namespace swivex
