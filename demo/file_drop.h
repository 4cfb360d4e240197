#pragma once
// Files dropped on a windowed control of the demo window.

#include <functional>
#include <string>

namespace swivex {

class TWidgetControl;

// Lets control take drops of files: the first local file of a drop goes to open, once the
// drop has ended (so that an error's message box does not appear while the drag is still
// going on), with its errors shown like those of any handler. A drop of anything else is
// refused. Drops over the control's child controls count as drops on it.
void AcceptFileDrops(TWidgetControl& control, std::function<void(const std::string& fileName)> open);

} // namespace swivex
