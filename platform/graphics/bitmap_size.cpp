/*
 * Refuses impossible bitmap sizes and turns a failed allocation into a platform error that names
 * the size.
 */
#include "platform/graphics/bitmap_size.h"

#include <new>
#include <string>

#include "platform/errors.h"

namespace swivex {

void CheckBitmapSize(int64_t width, int64_t height) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width < 0 || height < 0) {
        throw EInvalidGraphic("Invalid bitmap size " + size);
    }
    // Dividing the limit avoids a product that could overflow; the test for 0 keeps the division
    // valid and lets any width pass when there are no rows. At height 32768 the quotient is 32768,
    // so that width passes and 32769 is refused.
    if (height != 0 && width > kMaxBitmapPixels / height) {
        throw EPictureTooLarge("Bitmap of " + size + " pixels is too large");
    }
}

PixelVector AllocatePixels(int32_t width, int32_t height, uint32_t value) {
    CheckBitmapSize(width, height);
    try {
        return PixelVector(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                     value);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(width, height);
    }
}

PixelVector AllocatePixels(int32_t width, int32_t height) {
    CheckBitmapSize(width, height);
    try {
        return PixelVector(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(width, height);
    }
}

} // namespace swivex
