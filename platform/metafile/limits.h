#pragma once
// The limits that keep any metafile, however hostile, within bounded memory and time.

#include <cstdint>

namespace swivex::metafile {

// A picture's own size in pixels, each side.
inline constexpr int64_t kMaxPictureSidePixels = 16384;
// A bitmap inside a metafile: each side and the whole, in pixels (RLE and 1-bit data can
// promise far more pixels than their bytes hold).
inline constexpr int64_t kMaxBitmapSidePixels = 32768;
inline constexpr int64_t kMaxBitmapPixels = 16 * 1024 * 1024;
// Entries of the object table (both formats count them in 16 bits).
inline constexpr uint32_t kMaxObjects = 65535;
// Saved device-context states; a SaveDC beyond this is ignored.
inline constexpr size_t kMaxSaveDepth = 1024;
// Points collected in one path bracket.
inline constexpr uint64_t kMaxPathPoints = 1'000'000;
// Work of a whole file: records, points, characters and bitmap pixels together. A file that
// needs more is refused when it is loaded.
inline constexpr uint64_t kMaxWorkUnits = 64'000'000;
// Pen widths in target pixels: the painter refuses wider pens (and would draw them one pixel
// wide), so wider ones are drawn this wide, which still covers any picture.
inline constexpr double kMaxPenWidthPixels = 32767;
// Device coordinates beyond this are clamped before they reach the painter.
inline constexpr double kMaxDeviceCoordinate = 1 << 22;

} // namespace swivex::metafile
