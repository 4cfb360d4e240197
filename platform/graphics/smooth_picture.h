#pragma once
// A bitmap as the smooth turn reads it: the one rule for what in it is see-through.

#include "core/smooth_turn.h"

namespace swivex {

class TBitmap;

// Straight alpha when the picture has alpha of its own (hasAlpha: a PNG's or a bitmap's
// with AlphaFormat afDefined), else keyed by the transparent colour when the bitmap is
// transparent, else opaque. The bitmap's pixels must outlive what is made from the result.
SmoothPicture SmoothPictureOf(const TBitmap& bitmap, bool hasAlpha);
// As the bitmap's own alpha format says.
SmoothPicture SmoothPictureOf(const TBitmap& bitmap);

} // namespace swivex
