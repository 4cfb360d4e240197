#pragma once
// The device operations behind RotateBitmap: a memory device context that lives for one
// operation, reading a bitmap as 32-bit rows bottom row first, and flushing pending drawing.

#include <cstdint>

#include "core/pixels.h"

namespace swivex {

class TBitmap;

// A memory device context compatible with the screen. Owned by one scope: made on
// construction, released on every way out.
class TMemoryDC {
public:
    TMemoryDC();
    ~TMemoryDC();
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;

    // How many memory device contexts exist now (for checking that none leaks).
    static int LiveCount();
};

// Rows for width x height pixels, bottom row first, to be filled by GetDIBits. Sizes are
// checked first; a failed allocation is EOutOfMemory. Nothing is allocated for 0 pixels.
PixelBuffer32 AllocateDIBRows(int32_t width, int32_t height);

// Waits until all drawing is finished. Our drawing is synchronous, so there is never any
// pending: the call keeps the order of operations that callers rely on.
void GdiFlush();

// Copies all rows of the bitmap, from line 0, into rows (allocated for its size): 32 bits a
// pixel, bottom row first, bytes blue, green, red, fourth byte, whatever its format.
void GetDIBits(const TMemoryDC& dc, const TBitmap& source, PixelBuffer32& rows);

} // namespace swivex
