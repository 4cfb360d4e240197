// Reading a bitmap file. Replaced by the BMP decoder of the codecs library.
#include "platform/errors.h"
#include "platform/graphics/bitmap.h"

namespace swivex {

void TBitmap::LoadFromStream(std::span<const uint8_t>) {
    throw EInvalidGraphic("Bitmap image is not valid");
}

} // namespace swivex
