#pragma once
// Cropping a turned picture to the picture: the largest upright rectangle with the picture's own
// proportions that lies wholly inside it, as photo editors show a picture while straightening.
// Standard library only.

#include <cstdint>

#include "core/geometry.h"

namespace swivex {

// The closed form, in picture pixels: a w x h picture turned by angleDegrees holds, centred, an
// upright k w x k h rectangle with k = min(w / (w |cos a| + h |sin a|), h / (w |sin a| + h |cos a|))
// (its corners, turned back, lie on the picture's edges). Sines and cosines in extended precision
// of the normalised angle; 0 x 0 for an empty picture or an angle that is not finite.
struct CropExtent {
    long double width = 0;
    long double height = 0;
};
CropExtent CropExtentOf(int32_t width, int32_t height, long double angleDegrees);

// The crop in the nearest-pixel turn's own pixels (RotatePixels's NW x NH picture, columns from
// the left, rows from the top): every pixel in it samples the picture by the turn's exact 16.16
// rule, its sides are whole pixels of the closed form (never more, at most a pixel less: the
// largest that the rule admits, as near the picture's centre as it lands), and none is left out
// of the turned bitmap. Empty when the closed form holds no whole pixel on a side, the turn is
// empty or the angle is not finite.
TRect CropRect(int32_t width, int32_t height, long double angleDegrees);

} // namespace swivex
