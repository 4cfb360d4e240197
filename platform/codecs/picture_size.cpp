#include "platform/codecs/picture_size.h"

#include <new>
#include <string>

#include "core/rotation.h"
#include "platform/errors.h"

namespace swivex {

namespace {

#ifdef SWIVEX_FUZZING_MAX_PIXELS
constexpr int64_t kFuzzingPixelLimit = SWIVEX_FUZZING_MAX_PIXELS; // fuzz builds only
#endif

} // namespace

void CheckPictureSize(int64_t width, int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width < 0 || height < 0) {
        throw EInvalidGraphic("Invalid picture size (" + size + " pixels)");
    }
    // Sides beyond the diagonal limit are refused before they are squared, so no product
    // below can overflow.
    const bool fits = width < kMaxDiagonalExclusive && height < kMaxDiagonalExclusive &&
                      width * width + height * height < kMaxDiagonalExclusive * kMaxDiagonalExclusive;
    if (!fits) {
        throw EPictureTooLarge("Picture too large (" + size +
                               " pixels; its diagonal must stay below 32768 pixels)");
    }
#ifdef SWIVEX_FUZZING_MAX_PIXELS
    if (width * height > kFuzzingPixelLimit) {
        throw EPictureTooLarge("Picture too large for a fuzz build (" + size + " pixels)");
    }
#endif
}

PixelVector AllocatePicturePixels(int64_t width, int64_t height, uint32_t value) {
    CheckPictureSize(width, height);
    try {
        return PixelVector(static_cast<std::size_t>(width * height), value);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(width, height);
    }
}

} // namespace swivex
