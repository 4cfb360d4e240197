/*
 * Copies a bitmap's pixels into a buffer the caller allocates first at the same size, and counts
 * the live memory contexts.
 */
#include "platform/graphics/device_context.h"

#include <algorithm>
#include <cassert>

#include "platform/codecs/picture_size.h"
#include "platform/graphics/bitmap.h"

namespace swivex {

namespace {
int gLiveMemoryDCs = 0; // the platform is single-threaded
} // namespace

// Copying is deleted in the class, so each increment is matched by one decrement.
TMemoryDC::TMemoryDC() { ++gLiveMemoryDCs; }
TMemoryDC::~TMemoryDC() { --gLiveMemoryDCs; }
int TMemoryDC::LiveCount() { return gLiveMemoryDCs; }

PixelBuffer32 AllocateDIBRows(int32_t width, int32_t height) {
    PixelBuffer32 rows;
    rows.width = width;
    rows.height = height;
    if (width != 0 && height != 0) {
        rows.pixels = AllocateBitmapPixels(width, height); // GetDIBits writes every pixel
    }
    return rows;
}

void GdiFlush() {}

void GetDIBits(const TMemoryDC&, const TBitmap& source, PixelBuffer32& rows) {
    const PixelBuffer32& px = source.Pixels();
    // std::copy overwrites existing elements and never grows the buffer, so its size must already
    // match.
    assert(rows.width == px.width && rows.height == px.height && rows.pixels.size() == px.pixels.size());
    std::copy(px.pixels.begin(), px.pixels.end(), rows.pixels.begin());
}

} // namespace swivex
