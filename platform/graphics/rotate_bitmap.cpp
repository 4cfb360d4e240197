#include "platform/graphics/rotate_bitmap.h"

#include <new>
#include <string>

#include "core/rotation.h"
#include "platform/errors.h"
#include "platform/graphics/device_context.h"

namespace swivex {

namespace {

// Blue from bits 16 to 23, green from 8 to 15, red from 0 to 7, the fourth byte from 24 to 31.
uint32_t FillPixelOf(TColor color) {
    const uint32_t c = static_cast<uint32_t>(ColorToRGB(color));
    return (c & 0xFF000000u) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

} // namespace

std::unique_ptr<TBitmap> RotateBitmap(const TBitmap& source, TColor fill, long double angleDegrees) {
    const uint32_t fillPixel = FillPixelOf(fill);
    const int32_t width = source.Width(), height = source.Height();
    if (!SourceFitsRotation(width, height)) {
        throw EPictureTooLarge("Picture of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels is too large to turn");
    }
    try {
        PixelBuffer32 section; // the new bitmap's pixel memory, written once by the sampling pass
        {
            TMemoryDC dc;
            PixelBuffer32 sourceRows = AllocateDIBRows(width, height);
            GdiFlush();
            GetDIBits(dc, source, sourceRows);
            // RotatePixels allocates the result section and samples straight into it.
            section = RotatePixels(sourceRows, angleDegrees, fillPixel);
        } // the device context and the source rows are released here, also on an error
        return TBitmap::FromPixels(std::move(section), pf32bit);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(width, height);
    }
}

} // namespace swivex
