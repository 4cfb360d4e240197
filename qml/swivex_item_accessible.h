#pragma once
// What assistive technology learns of a SwivexItem: a graphic named by the item's
// Accessible.name or else by its source's file, described by the picture's size and angle
// (or Accessible.description), with the angle as a value a reader sets while the item is
// interactive, and events when the angle or the picture changes.

class SwivexItem;

namespace swivex {

// Puts the item into Qt Quick's accessibility tree (as "Accessible.role: Accessible.Graphic"
// would), and makes Qt ask us for its interface. Called once the component is complete.
void PublishItemAccessibility(SwivexItem& item);

} // namespace swivex
