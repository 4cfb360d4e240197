#pragma once
// The one place where bitmap sizes are checked before their pixels are allocated.

#include <cstdint>

#include "core/pixels.h"

namespace swivex {

// Largest number of pixels one bitmap may hold: a picture turned inside the rotation's
// diagonal limit (32768) needs at most a square of that side. Beyond this, memory decides.
inline constexpr int64_t kMaxBitmapPixels = int64_t{1} << 30;

// Throws EInvalidGraphic for a negative side and EPictureTooLarge (naming the size) for a
// bitmap above kMaxBitmapPixels.
void CheckBitmapSize(int64_t width, int64_t height);

// width x height pixels, each set to value; the size is checked first, and a failed
// allocation becomes EOutOfMemory naming the size.
PixelVector AllocatePixels(int32_t width, int32_t height, uint32_t value);
// The same with the pixels left unwritten, for a buffer the caller fills at once.
PixelVector AllocatePixels(int32_t width, int32_t height);

} // namespace swivex
