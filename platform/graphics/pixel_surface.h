#pragma once
// A borrowed view of 32-bit pixels addressed top row first through a signed stride, so a
// top-down window surface and a bottom-up bitmap are drawn the same way without flipping.

#include <cstddef>
#include <cstdint>

#include "core/geometry.h"

namespace swivex {

struct PixelSurface {
    uint8_t* topRow = nullptr;  // first byte of the row at the top of the screen
    ptrdiff_t strideBytes = 0;  // from one row to the row below it; negative when bottom-up
    int32_t width = 0;
    int32_t height = 0;
    // ORed into every copied or filled pixel: 0 for bitmaps (the fourth byte is carried
    // along), 0xFF000000 for Qt's 32-bit images, which expect an opaque fourth byte.
    uint32_t fourthByte = 0;
    // The fourth byte is the surface's alpha, so what is laid over it by its own alpha blends
    // there too (a premultiplied image); otherwise such a blend leaves the fourth byte alone.
    bool keepsAlpha = false;
    // The device coordinates of the top-left pixel: non-zero for an image that holds only a
    // part of a window (QImage::offset).
    TPoint deviceOffset;

    uint32_t* Row(int32_t yFromTop) const {
        return reinterpret_cast<uint32_t*>(topRow + static_cast<ptrdiff_t>(yFromTop) * strideBytes);
    }
    TRect Bounds() const { return {0, 0, width, height}; }
    bool Empty() const { return width <= 0 || height <= 0 || topRow == nullptr; }
};

} // namespace swivex
