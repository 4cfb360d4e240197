#pragma once
// What the PNG and JPEG encoders share: the picture they read row by row, where their bytes
// go, and how they report progress and learn of a cancel.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "core/pixels.h"

namespace swivex {

// A picture borrowed for encoding: `height` rows of `width` pixels 0xAARRGGBB (bytes B, G, R,
// A), straight alpha, the top row at `top` and each next row `stridePixels` further on
// (negative for storage bottom row first). Nothing is copied; the pixels must outlive the call.
struct PictureRows {
    const uint32_t* top = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    std::ptrdiff_t stridePixels = 0;

    const uint32_t* Row(int32_t fromTop) const { return top + fromTop * stridePixels; }
};

// The rows of a PixelBuffer32 (bottom row first), its fourth byte read as straight alpha.
PictureRows RowsOf(const PixelBuffer32& pixels);

// Takes each run of encoded bytes in order; throws (an EPlatformError with the system's
// message) when they cannot be written, which stops the encoder with that error.
using ByteSink = std::function<void(std::span<const uint8_t> bytes)>;

// Called before the first band of rows (0) and after each (up to 1, once the file is whole);
// returning false stops the encoder with EAbort.
using EncodeProgress = std::function<bool(double fractionDone)>;

namespace codec_detail {
// Rows per band: the unit of progress reports, and of the encoders' row buffers.
inline constexpr int32_t kEncodeBandRows = 64;
// Throws EInvalidGraphic for an empty picture or one without rows, EPictureTooLarge for one
// beyond the bitmap limits.
void CheckEncodable(const PictureRows& picture);
void ReportProgress(const EncodeProgress& progress, double fractionDone);
} // namespace codec_detail

} // namespace swivex
