#pragma once
// The one place where a picture's declared size is checked before its pixels exist.

#include <cstdint>

#include "core/pixels.h"

namespace swivex {

// Throws EPictureTooLarge, naming the size, when the diagonal reaches 32768 pixels (the
// rotation's limit, which also keeps width^2 + height^2 below 2^31); EInvalidGraphic for a
// negative side. 64-bit arithmetic. Memory is the only other limit: see below.
void CheckPictureSize(int64_t width, int64_t height);

// width x height pixels set to value, after CheckPictureSize; a failed allocation becomes
// EOutOfMemory naming the size.
PixelVector AllocatePicturePixels(int64_t width, int64_t height, uint32_t value);

} // namespace swivex
