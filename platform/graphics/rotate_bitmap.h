#pragma once
// Turning a bitmap: the platform wrapper around RotatePixels.

#include <memory>

#include "core/rotation.h"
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

// The size of RotateBitmap's result for a finite angle, without turning; throws
// EPictureTooLarge as RotateBitmap does.
RotatedSize RotatedBitmapSize(const TBitmap& source, long double angleDegrees);

// The pixel that RotateBitmap writes for a fill colour: blue from bits 16 to 23, green from 8
// to 15, red from 0 to 7 and the fourth byte from 24 to 31 of ColorToRGB(fill).
uint32_t FillPixelOf(TColor fill);

} // namespace swivex
