#pragma once
// The turned picture as it is shown: turned and stretched by nearest pixel into a destination
// rectangle in one pass, only for the destination pixels that are asked for. The work follows
// the size on screen, not the size of the picture. Standard library only.

#include <cstdint>
#include <memory>
#include <utility>

#include "core/geometry.h"
#include "core/pixels.h"
#include "core/rotation.h"

namespace swivex {

// The source index shown at destination index i (0 <= i < d) when n pixels are stretched to
// d by nearest pixel: the pixel under the destination pixel's centre, floor((2i + 1) n / (2d)).
inline int32_t NearestIndex(int64_t i, int64_t n, int64_t d) { return static_cast<int32_t>(((2 * i + 1) * n) / (2 * d)); }

// A destination rectangle of destWidth x destHeight pixels into which the turned picture is
// stretched, and the part of it to compute: window, in destination pixels counted from the
// rectangle's top-left corner (y downwards). part is the part of the turned picture (NW x NH,
// from its top-left corner) that is stretched: all of it when empty, else a rectangle within it
// that the picture covers wholly, such as CropRect gives; the turned column and row numbers
// below then count from the part's corner and NW x NH are its size.
//
// sampling says how a destination pixel finds its picture pixel. TurnedPixels: it shows the
// turned picture's pixel under its centre, as stretching RotatePixels's result would (below).
// DeviceCentres, for destination pixels finer than the turned picture's (a screen of device
// pixel ratio d != 1): it shows the picture pixel nearest its own centre, turned by the same
// 16.16 factors. Column i lies at the turned column X = part.Left + (2i + 1) NW / (2 destWidth)
// - 1/2 and row j at the turned row Y = part.Top + (2j + 1) NH / (2 destHeight) - 1/2 from the
// top (fractions; NW x NH the part's size); with x = X + firstX and y = (turned height - 1 - Y)
// + firstY as in RotatePixels, each product with C and S floored to a whole 1/65536,
// u = (floor(x C) + floor(-y S) + 32768) >> 16 and v = (floor(x S) + floor(y C) + 32768) >> 16,
// and the pixel is source pixel (u + W/2, v + H/2) or fill. The half rounds where RotatePixels
// floors: a turned pixel's centre lands on a picture pixel's corner by its rule, so device
// pixels a quarter pixel either side of it would take two picture pixels even at angle 0. At
// whole quarter turns both rules show the same pixels (up to rows or columns that fall exactly
// half way between two); a part cropped by the exact rule may sample beyond the picture at its
// edges by this one.
enum class StretchSampling { TurnedPixels, DeviceCentres };

struct StretchTarget {
    int32_t destWidth = 0;
    int32_t destHeight = 0;
    TRect window;
    TRect part{};
    StretchSampling sampling = StretchSampling::TurnedPixels;
};

// Writes into out, bottom row first, the pixels that a nearest-pixel stretch of
// RotatePixels(source, angleDegrees, fill) (NW x NH) into the destination rectangle shows in
// the window: destination column i shows turned column floor((2i + 1) * NW / (2 * destWidth))
// and row j (from the top) the turned row floor((2j + 1) * NH / (2 * destHeight)) from the top
// (or, with DeviceCentres, the picture pixel under each pixel's centre, as StretchTarget says).
// Every pixel is a whole copy of a source pixel or fill, bit for bit as the two steps give it,
// but the turned picture is never made and the source is read in place. out takes the
// window's size (clipped to the rectangle) and keeps its memory when that is large enough;
// it becomes 0 x 0 when the window misses the rectangle, the angle is not finite or the turn
// is empty. Checks the source first with CheckRotationSource. When memory runs out it throws
// std::bad_alloc and leaves out as it was.
void RotateStretched(const PixelBuffer32& source, long double angleDegrees, uint32_t fill,
                     const StretchTarget& target, PixelBuffer32& out,
                     SamplingInstructions instructions = SamplingInstructions::Best);

// The same pixels, written run by run wherever the caller wants them: straight into a
// window's surface through its clip, with no bitmap in between. Prepared once per turn and
// destination (the column map of the window's columns); then any run of any row costs its
// pixels. The source must outlive the object and stay unchanged. One thread at a time: it
// remembers the row it last worked out.
class StretchedTurn {
public:
    // The columns target.window.Left .. Right - 1 (clipped to the rectangle) can be written,
    // in every row of the rectangle. Checks the source with CheckRotationSource; throws
    // std::bad_alloc when memory runs out. Empty() when the angle is not finite, the turn is
    // empty or the window misses the rectangle.
    StretchedTurn(const PixelBuffer32& source, long double angleDegrees, uint32_t fill, const StretchTarget& target,
                  SamplingInstructions instructions = SamplingInstructions::Best);
    ~StretchedTurn();
    StretchedTurn(const StretchedTurn&) = delete;
    StretchedTurn& operator=(const StretchedTurn&) = delete;

    bool Empty() const { return columns_.Empty(); }
    // The destination columns that can be written, [Left, Right), all rows of the rectangle.
    const TRect& Columns() const { return columns_; }
    // Writes the pixels of destination row `row` (from the rectangle's top), columns
    // [begin, end) within Columns(), to out[0 .. end - begin).
    void WriteRun(int32_t row, int32_t begin, int32_t end, uint32_t* out) const;
    // The destination columns [first, second) of row `row` that show the picture's own
    // pixels; the rest of the row within Columns() is fill. Empty (first >= second) when the
    // row shows none.
    std::pair<int32_t, int32_t> PictureColumns(int32_t row) const;
    // The turned row that destination row `row` shows: rows that show the same one (an
    // enlarged picture) hold the same pixels in the columns they share. With DeviceCentres
    // every row samples on its own: the row itself.
    int32_t TurnedRowOf(int32_t row) const;

private:
    friend void RotateStretched(const PixelBuffer32&, long double, uint32_t, const StretchTarget&, PixelBuffer32&,
                                SamplingInstructions);
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TRect columns_;
};

// Runs of a StretchedTurn written in order, top down, into memory that keeps each run until
// the next one is written (a window surface, or one scratch row used again and again): where
// a run shows the same turned row as the run before it (an enlarged picture), the columns
// both cover are copied from there instead of sampled again.
class StretchedRunWriter {
public:
    explicit StretchedRunWriter(const StretchedTurn& turn) : turn_(turn) {}
    // As StretchedTurn::WriteRun; the previous call's out must still hold what it wrote.
    void Write(int32_t row, int32_t begin, int32_t end, uint32_t* out);

private:
    const StretchedTurn& turn_;
    int32_t turnedRow_ = -1, begin_ = 0, end_ = 0;
    const uint32_t* out_ = nullptr;
};

} // namespace swivex
