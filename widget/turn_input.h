#pragma once
// How the widget's drag and keys turn its picture. Extended precision throughout.

#include <cstdint>

namespace swivex {

// A left-button drag: the picture follows the pointer round the widget's centre
// (width / 2, height / 2, halves kept), keeping the angle it had at the press.
class DragTurn {
public:
    void Start(int32_t width, int32_t height, int32_t x, int32_t y, long double angleDegrees);
    // The angle for the pointer at (x, y): the start angle plus how far the pointer went
    // round the centre, counter-clockwise positive, not normalised.
    long double AngleAt(int32_t x, int32_t y) const;

private:
    int32_t width_ = 0, height_ = 0;
    long double startTheta_ = 0;
    long double startAngle_ = 0;
};

// The degrees a key turns the picture by (Qt::Key values): Left and Up +1, Right and Down
// -1, Page Up +15, Page Down -15; 0 for any other key.
int KeyTurnDegrees(int key);

} // namespace swivex
