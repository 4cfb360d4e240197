#pragma once
// Regions: sets of pixels held as sorted runs per row, in device coordinates.
//
// The pixel rule, used for every polygon region: pixel (x, y) belongs to the region when
// its centre (x + 0.5, y + 0.5) lies inside the polygon, a centre exactly on an edge
// counting as inside when the polygon lies to its right, outside when it lies to its left.
// A rectangle polygon (l, t), (r, t), (r, b), (l, b) therefore holds exactly the pixels of
// the rectangle (l, t, r, b) with its right and bottom edges excluded.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "platform/graphics/opaque_runs.h"

namespace swivex {

inline constexpr int ALTERNATE = 1; // a point is inside when a ray from it crosses an odd number of edges
inline constexpr int WINDING = 2;   // inside when the edges wind around it a non-zero number of times

// Points further than this from the origin are refused (null region).
inline constexpr int32_t kMaxRegionCoordinate = int32_t{1} << 27;
// Polygons covering more rows than this are refused (null region).
inline constexpr int32_t kMaxRegionRows = int32_t{1} << 20;

class TRegion {
public:
    TRegion() = default; // holds no pixel
    static TRegion FromRect(const TRect& rect);

    bool Empty() const { return !rectangle_ && spans_.empty(); }
    // The smallest rectangle holding every pixel; (0, 0, 0, 0) when empty.
    TRect Bounds() const { return bounds_; }
    bool Contains(int32_t x, int32_t y) const;
    // Runs of row y, left to right, disjoint and not touching; empty outside the region.
    std::span<const PixelRun> Row(int32_t y) const;

    void Offset(int32_t dx, int32_t dy);
    TRegion Intersected(const TRect& rect) const;
    TRegion Intersected(const TRegion& other) const;

    bool operator==(const TRegion& other) const;

    // Builds a region from the runs of consecutive rows starting at firstRow; each row's runs
    // must be sorted and disjoint.
    class Builder;

private:
    // How many runs rows [top, bottom) hold.
    std::size_t RunsIn(int32_t top, int32_t bottom) const;

    // A rectangle is held as its one run, whatever its height and without allocating:
    // clipping to rectangles is what every paint does, several times over.
    bool rectangle_ = false;
    PixelRun rectangleRun_;
    int32_t top_ = 0;                 // the first stored row
    std::vector<uint32_t> rowStart_;  // size rows + 1, indices into spans_; unused for a rectangle
    std::vector<PixelRun> spans_;
    TRect bounds_;
};

class TRegion::Builder {
public:
    explicit Builder(int32_t firstRow);
    // Room for this many rows and runs, so that building allocates once.
    void Reserve(std::size_t rows, std::size_t runs);
    void AddRun(int32_t begin, int32_t end); // to the current row; merges a touching run
    void EndRow();
    TRegion Finish();

private:
    TRegion region_;
};

// A region handle that owns its region; DeleteObject frees it.
using HRGN = std::unique_ptr<TRegion>;

// A new region for the closed polygon through count points in the given order, filled by
// fillMode (ALTERNATE or WINDING) under the pixel rule above. Null when the arguments are
// invalid (no points, count below 2, unknown mode) or the polygon exceeds the limits above.
HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode);

// Frees the region and leaves the handle null; false when it was already null.
bool DeleteObject(HRGN& region);

} // namespace swivex
