/*
 * Checks a size, then allocates its pixels, so a refused size never reaches the allocator.
 * Pictures are bound by their diagonal, bitmaps by their pixel count. Each allocating function
 * pairs one of these checks with AllocateChecked, which passes on the fill value, if there is one,
 * and turns bad_alloc into an error that carries the size.
 */
#include "platform/codecs/picture_size.h"

#include <new>
#include <string>

#include "platform/errors.h"

namespace swivex {

namespace {

#ifdef SWIVEX_FUZZING_MAX_PIXELS
constexpr int64_t kFuzzingPixelLimit = SWIVEX_FUZZING_MAX_PIXELS; // fuzz builds only
#endif

std::string SizeText(int64_t width, int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The sizes have passed their check, so width x height fits in 64 bits.
template <class... Fill>
PixelVector AllocateChecked(int64_t width, int64_t height, Fill... fill) {
    try {
        return AllocatePixels(width, height, fill...);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(width, height);
    }
}

} // namespace

void CheckPictureSize(int64_t width, int64_t height) {
    if (width < 0 || height < 0) {
        throw EInvalidGraphic("Invalid picture size (" + SizeText(width, height) + " pixels)");
    }
    // Sides beyond the diagonal limit are refused before they are squared, so no product
    // below can overflow.
    const bool fits = width < kMaxDiagonalExclusive && height < kMaxDiagonalExclusive &&
                      width * width + height * height < kMaxDiagonalExclusive * kMaxDiagonalExclusive;
    // 30000 x 13000 fits (1069000000 is below 32768 squared, 1073741824); 30000 x 14000 gives
    // 1096000000 and is refused.
    if (!fits) {
        throw EPictureTooLarge("Picture too large (" + SizeText(width, height) +
                               " pixels; its diagonal must stay below 32768 pixels)");
    }
#ifdef SWIVEX_FUZZING_MAX_PIXELS
    if (width * height > kFuzzingPixelLimit) {
        throw EPictureTooLarge("Picture too large for a fuzz build (" + SizeText(width, height) + " pixels)");
    }
#endif
}

void CheckBitmapSize(int64_t width, int64_t height) {
    if (width < 0 || height < 0) {
        throw EInvalidGraphic("Invalid bitmap size " + SizeText(width, height));
    }
    // Dividing avoids a product that could overflow, and rounding down loses nothing for whole
    // widths: at height 32768 the quotient is 32768, so that width passes and 32769 does not.
    // Height 0 must skip the division.
    if (height != 0 && width > kMaxBitmapPixels / height) {
        throw EPictureTooLarge("Bitmap of " + SizeText(width, height) + " pixels is too large");
    }
}

PixelVector AllocatePicturePixels(int64_t width, int64_t height) {
    CheckPictureSize(width, height);
    return AllocateChecked(width, height);
}

PixelVector AllocatePicturePixels(int64_t width, int64_t height, uint32_t value) {
    CheckPictureSize(width, height);
    return AllocateChecked(width, height, value);
}

// A zero side passes the check, so an empty bitmap may be asked for.
PixelVector AllocateBitmapPixels(int64_t width, int64_t height) {
    CheckBitmapSize(width, height);
    return AllocateChecked(width, height);
}

PixelVector AllocateBitmapPixels(int64_t width, int64_t height, uint32_t value) {
    CheckBitmapSize(width, height);
    return AllocateChecked(width, height, value);
}

} // namespace swivex
