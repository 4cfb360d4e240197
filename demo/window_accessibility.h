#pragma once
// What the window's painted parts tell assistive technology, and the keys of the picture
// area: a rotating picture is a graphic named by its file, with its angle as a value a
// screen reader may set; the dial is a slider whose value is the needle's direction.

#include <Qt>

namespace swivex {

class TPaintBox;
class TSwivex;

// Describes every TSwivex: role graphic, its name (its file's, set by the window), its
// size and angle as description, the angle (degrees, unnormalised) as a settable value,
// and the keys while it is enabled.
void RegisterPictureAccessibility();

// The degrees an arrow key turns the enabled picture by: Left and Up +1 (counter-clockwise),
// Right and Down -1, ten times that with Shift; 0 for any other key.
int PictureAreaKeyDegrees(int key, Qt::KeyboardModifiers modifiers);

} // namespace swivex
