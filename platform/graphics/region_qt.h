#pragma once
// Regions to and from Qt's, for the code that hosts canvases on Qt widgets.

#include <QRegion>

#include "platform/graphics/region.h"

namespace swivex {

// The same pixels as a region of ours.
TRegion RegionFromQRegion(const QRegion& region);

} // namespace swivex
