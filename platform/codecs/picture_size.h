#pragma once
// How large a picture or a bitmap may be: the one place that states the limits, checks a
// size against them before any pixel exists, and names the size when memory runs out.
// Every decoder and every bitmap takes its pixels here. (It sits with the decoders because
// they are the lowest layer that needs it; the bitmaps of the graphics layer use it too.)

#include <cstdint>

#include "core/pixels.h"
#include "core/rotation.h"

namespace swivex {

// A picture (anything loaded, decoded or handed to the control) must be one the rotation can
// turn: its diagonal below kMaxDiagonalExclusive (32768) pixels, which also keeps
// width^2 + height^2 below 2^31. Throws EInvalidGraphic for a negative side and
// EPictureTooLarge, naming the size, for a larger one; 64-bit arithmetic. Memory is the
// only other limit.
void CheckPictureSize(int64_t width, int64_t height);

// A bitmap holds a picture or what a turn makes of one, which needs at most a square of the
// picture's diagonal: kMaxBitmapPixels pixels (a bitmap may be wider than a picture, say
// 32768 x 1, and then cannot be turned).
inline constexpr int64_t kMaxBitmapPixels = kMaxDiagonalExclusive * kMaxDiagonalExclusive;
// Throws EInvalidGraphic for a negative side and EPictureTooLarge, naming the size, for a
// bitmap above kMaxBitmapPixels.
void CheckBitmapSize(int64_t width, int64_t height);

// width x height pixels after CheckPictureSize (or CheckBitmapSize), left unwritten for a
// buffer the caller fills at once, or each set to value. A failed allocation becomes
// EOutOfMemory naming the size.
PixelVector AllocatePicturePixels(int64_t width, int64_t height);
PixelVector AllocatePicturePixels(int64_t width, int64_t height, uint32_t value);
PixelVector AllocateBitmapPixels(int64_t width, int64_t height);
PixelVector AllocateBitmapPixels(int64_t width, int64_t height, uint32_t value);

} // namespace swivex
