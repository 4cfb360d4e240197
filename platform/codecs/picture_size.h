#pragma once
// The one place where a picture's declared size is checked before its pixels exist.

#include <cstdint>

#include "core/pixels.h"

namespace swivex {

// Largest number of pixels one decoded picture may hold: the same bound as a bitmap's
// (1 GiB of 32-bit pixels), so nothing is decoded that could not become a bitmap.
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 28;

// Throws EPictureTooLarge, naming the size, when width^2 + height^2 reaches 2^31, the
// diagonal reaches 32768 pixels (the rotation's limit) or the picture holds more than
// kMaxPicturePixels pixels; EInvalidGraphic for a negative side. 64-bit arithmetic.
void CheckPictureSize(int64_t width, int64_t height);

// width x height pixels set to value, after CheckPictureSize; a failed allocation becomes
// EOutOfMemory.
PixelVector AllocatePicturePixels(int64_t width, int64_t height, uint32_t value);

} // namespace swivex
