#pragma once
// What assistive technology learns of a SwivexWidget: a graphic named by the application's
// accessibleName or else by its picture's file, described by the picture's size and angle,
// with the angle as its value (set by a reader while the widget is interactive, as a drag
// would), and events when the angle or the picture changes.

class SwivexWidget;

namespace swivex {

// Makes Qt's accessibility ask us for SwivexWidget's interface. Idempotent; it answers for
// SwivexWidget alone, so the program's other widgets keep theirs.
void InstallSwivexWidgetAccessibility();

} // namespace swivex
