#pragma once
// Turning a bitmap: the platform wrapper around RotatePixels.

#include <memory>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"

namespace swivex {

// A new 32-bit bitmap holding source turned by angleDegrees (counter-clockwise on screen)
// with nearest-pixel sampling; pixels the source does not cover get the fill colour
// (converted with ColorToRGB; bits 24 to 31 become the fourth byte). Empty when the turned
// width or height is 0. The source is only read. Throws EOutOfMemory when memory runs out
// and EPictureTooLarge for a source whose diagonal reaches 32768 pixels; then no bitmap is
// made and no device context stays.
std::unique_ptr<TBitmap> RotateBitmap(const TBitmap& source, TColor fill, long double angleDegrees);

} // namespace swivex
