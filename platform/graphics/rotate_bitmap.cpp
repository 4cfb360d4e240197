#include "platform/graphics/rotate_bitmap.h"

#include <new>

#include "core/rotation.h"
#include "platform/codecs/picture_size.h"
#include "platform/errors.h"
#include "platform/graphics/device_context.h"

namespace swivex {

uint32_t FillPixelOf(TColor fill) {
    const uint32_t c = static_cast<uint32_t>(ColorToRGB(fill));
    return (c & 0xFF000000u) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

RotatedSize RotatedBitmapSize(const TBitmap& source, long double angleDegrees) {
    const int32_t width = source.Width(), height = source.Height();
    CheckPictureSize(width, height); // a picture is what the rotation can turn
    const FixedRotation f = ComputeFixedRotation(angleDegrees);
    return ComputeRotatedSize(width, height, f.sin16, f.cos16);
}

std::unique_ptr<TBitmap> RotateBitmap(const TBitmap& source, TColor fill, long double angleDegrees) {
    const uint32_t fillPixel = FillPixelOf(fill);
    const int32_t width = source.Width(), height = source.Height();
    CheckPictureSize(width, height); // a picture is what the rotation can turn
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
