/*
 * Stores pixel sets as sorted runs per row, clips and compares them, and scan-converts polygons
 * into them. A region is either one rectangle, kept as a single run, or a list of runs indexed by
 * row; Row hides the difference from the other methods. Clipping and polygon filling feed a
 * Builder row by row, one EndRow after each row's runs, and Finish trims and measures the result.
 * That normal form is what lets equality compare rows run by run.
 */
#include "platform/graphics/region.h"

#include <algorithm>
#include <cstdlib>

namespace swivex {

TRegion::Builder::Builder(int32_t firstRow) {
    region_.top_ = firstRow;
    // The leading 0 lets rowStart_[i] and rowStart_[i + 1] delimit row i, the first row included.
    region_.rowStart_.push_back(0);
}

void TRegion::Builder::AddRun(int32_t begin, int32_t end) {
    if (end <= begin) {
        return;
    }
    auto& spans = region_.spans_;
    const std::size_t rowBegin = region_.rowStart_.back();
    // The rowBegin test keeps a run from merging with the last run of the row before. Within a
    // row, [2, 5) followed by [5, 8) becomes [2, 8).
    if (spans.size() > rowBegin && spans.back().end >= begin) {
        spans.back().end = std::max(spans.back().end, end);
        return;
    }
    spans.push_back({begin, end});
}

void TRegion::Builder::Reserve(std::size_t rows, std::size_t runs) {
    region_.rowStart_.reserve(rows + 1);
    region_.spans_.reserve(runs);
}

void TRegion::Builder::EndRow() { region_.rowStart_.push_back(static_cast<uint32_t>(region_.spans_.size())); }

TRegion TRegion::Builder::Finish() {
    TRegion& r = region_;
    // Trim empty rows at both ends so that Bounds and equality do not depend on them.
    std::size_t rows = r.rowStart_.size() - 1;
    std::size_t first = 0;
    while (first < rows && r.rowStart_[first] == r.rowStart_[first + 1]) {
        ++first;
    }
    while (rows > first && r.rowStart_[rows - 1] == r.rowStart_[rows]) {
        --rows;
    }
    if (first == rows) {
        return TRegion{};
    }
    // The tail goes first, since erasing the front would shift the index rows. With starts {0, 0,
    // 2, 2}, first is 1 and rows is 2, which leaves {0, 2}. spans_ stays as it is because empty
    // rows own no runs.
    r.rowStart_.erase(r.rowStart_.begin() + static_cast<std::ptrdiff_t>(rows) + 1, r.rowStart_.end());
    r.rowStart_.erase(r.rowStart_.begin(), r.rowStart_.begin() + static_cast<std::ptrdiff_t>(first));
    r.top_ += static_cast<int32_t>(first);
    int32_t left = INT32_MAX, right = INT32_MIN;
    for (std::size_t i = 0; i + 1 < r.rowStart_.size(); ++i) {
        if (r.rowStart_[i] != r.rowStart_[i + 1]) {
            // Runs in a row are sorted and disjoint, so its first begin and last end are its
            // extremes.
            left = std::min(left, r.spans_[r.rowStart_[i]].begin);
            right = std::max(right, r.spans_[r.rowStart_[i + 1] - 1].end);
        }
    }
    r.bounds_ = {left, r.top_, right, r.top_ + static_cast<int32_t>(r.rowStart_.size() - 1)};
    // r is a reference to a member, so without the move the vectors would be copied. The builder
    // is spent afterwards.
    return std::move(r);
}

TRegion TRegion::FromRect(const TRect& rect) {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) {
        return {};
    }
    TRegion r;
    r.rectangle_ = true;
    r.top_ = rect.Top;
    r.rectangleRun_ = {rect.Left, rect.Right};
    r.bounds_ = rect;
    return r;
}

// The span points into this region's own storage, so it must not outlive the region or a change to
// it.
std::span<const PixelRun> TRegion::Row(int32_t y) const {
    if (Empty() || y < bounds_.Top || y >= bounds_.Bottom) {
        return {};
    }
    if (rectangle_) {
        return {&rectangleRun_, 1};
    }
    const auto i = static_cast<std::size_t>(y - top_);
    return {spans_.data() + rowStart_[i], spans_.data() + rowStart_[i + 1]};
}

std::size_t TRegion::RunsIn(int32_t top, int32_t bottom) const {
    if (Empty()) return 0;
    // A rectangle counts one run for each row of the overlap; the outer max turns a missing
    // overlap into 0.
    if (rectangle_) return static_cast<std::size_t>(std::max(0, std::min(bottom, bounds_.Bottom) - std::max(top, bounds_.Top)));
    const auto first = static_cast<std::size_t>(std::clamp(top, bounds_.Top, bounds_.Bottom) - top_);
    const auto last = static_cast<std::size_t>(std::clamp(bottom, bounds_.Top, bounds_.Bottom) - top_);
    return first < last ? rowStart_[last] - rowStart_[first] : 0;
}

bool TRegion::Contains(int32_t x, int32_t y) const {
    for (const PixelRun& run : Row(y)) {
        if (x < run.begin) {
            return false;
        }
        if (x < run.end) {
            return true;
        }
    }
    return false;
}

void TRegion::Offset(int32_t dx, int32_t dy) {
    if (Empty()) {
        return;
    }
    top_ += dy;
    // Both forms are shifted without asking which is in use. rowStart_ holds indices, not
    // coordinates, so it needs no change.
    rectangleRun_ = {rectangleRun_.begin + dx, rectangleRun_.end + dx};
    for (PixelRun& run : spans_) {
        run.begin += dx;
        run.end += dx;
    }
    bounds_ = {bounds_.Left + dx, bounds_.Top + dy, bounds_.Right + dx, bounds_.Bottom + dy};
}

TRegion TRegion::Intersected(const TRect& rect) const {
    const int32_t top = std::max(rect.Top, bounds_.Top);
    const int32_t bottom = std::min(rect.Bottom, bounds_.Bottom);
    if (Empty() || top >= bottom || rect.Left >= rect.Right) {
        return {};
    }
    if (rectangle_) {
        return FromRect(bounds_.Intersected(rect));
    }
    if (rect.Contains(bounds_)) {
        return *this;
    }
    Builder b(top);
    b.Reserve(static_cast<std::size_t>(bottom - top), RunsIn(top, bottom)); // at most these
    for (int32_t y = top; y < bottom; ++y) {
        for (const PixelRun& run : Row(y)) {
            // A run outside rect comes out reversed and AddRun drops it: [2, 5) against columns 6
            // to 9 gives begin 6, end 5. If no row keeps a run, Finish returns the empty region.
            b.AddRun(std::max(run.begin, rect.Left), std::min(run.end, rect.Right));
        }
        b.EndRow();
    }
    return b.Finish();
}

TRegion TRegion::Intersected(const TRegion& other) const {
    const int32_t top = std::max(other.bounds_.Top, bounds_.Top);
    const int32_t bottom = std::min(other.bounds_.Bottom, bounds_.Bottom);
    if (Empty() || other.Empty() || top >= bottom) {
        return {};
    }
    if (rectangle_) {
        return other.Intersected(bounds_);
    }
    if (other.rectangle_) {
        return Intersected(other.bounds_);
    }
    Builder b(top);
    // Each step of the merge below adds at most one run and moves past a run of one side.
    b.Reserve(static_cast<std::size_t>(bottom - top), RunsIn(top, bottom) + other.RunsIn(top, bottom));
    for (int32_t y = top; y < bottom; ++y) {
        const auto a = Row(y);
        const auto c = other.Row(y);
        std::size_t i = 0, j = 0;
        while (i < a.size() && j < c.size()) {
            b.AddRun(std::max(a[i].begin, c[j].begin), std::min(a[i].end, c[j].end));
            // The run that ends first cannot meet anything further on the other side, so only that
            // side advances. For [0, 4), [6, 9) against [2, 8) this adds [2, 4), then [6, 8).
            if (a[i].end < c[j].end) {
                ++i;
            } else {
                ++j;
            }
        }
        b.EndRow();
    }
    return b.Finish();
}

// Compares pixels, not storage: a rectangle equals a region built from runs that covers the same
// pixels. Equal bounds make the loop cover every row of both.
bool TRegion::operator==(const TRegion& other) const {
    if (Empty() || other.Empty()) {
        return Empty() == other.Empty();
    }
    if (bounds_ != other.bounds_) {
        return false;
    }
    for (int32_t y = bounds_.Top; y < bounds_.Bottom; ++y) {
        const auto a = Row(y);
        const auto c = other.Row(y);
        if (!std::equal(a.begin(), a.end(), c.begin(), c.end())) {
            return false;
        }
    }
    return true;
}

namespace {

struct Edge {
    // 64 bits hold the crossing arithmetic: within the limits it multiplies a factor below 2^21 by
    // a width of at most 2^28.
    int64_t x0, y0, x1, y1; // y0 < y1
    int direction;          // +1 when the polygon runs downwards along it
};

struct Crossing {
    int32_t x; // first pixel whose centre lies at or right of the crossing
    int direction;
};

// C++ division truncates towards zero, so a negative inexact quotient is lowered by one: -1 / 4
// gives 0, the floor is -1.
int64_t FloorDiv(int64_t a, int64_t b) { // b > 0
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

} // namespace

HRGN CreatePolygonRgn(const TPoint* points, int count, int fillMode) {
    // Two points pass: their two edges cross each row at the same place, so the result is an empty
    // region, not null.
    if (points == nullptr || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        return nullptr;
    }
    const std::span<const TPoint> poly(points, static_cast<std::size_t>(count));
    for (const TPoint& p : poly) {
        if (std::abs(p.X) > kMaxRegionCoordinate || std::abs(p.Y) > kMaxRegionCoordinate) {
            return nullptr;
        }
    }
    const auto [minIt, maxIt] =
        std::minmax_element(poly.begin(), poly.end(), [](const TPoint& a, const TPoint& b) { return a.Y < b.Y; });
    const int32_t top = minIt->Y, bottom = maxIt->Y;
    if (bottom - top > kMaxRegionRows) {
        return nullptr;
    }
    std::vector<Edge> edges;
    edges.reserve(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) {
        // The modulo joins the last point to the first. Horizontal edges are left out because they
        // cross no row's centre line.
        const TPoint a = poly[i], b = poly[(i + 1) % poly.size()];
        if (a.Y < b.Y) {
            edges.push_back({a.X, a.Y, b.X, b.Y, +1});
        } else if (a.Y > b.Y) {
            edges.push_back({b.X, b.Y, a.X, a.Y, -1});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    TRegion::Builder builder(top);
    // Points into edges, which must not grow or be reordered from here on.
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::size_t next = 0;
    for (int32_t y = top; y < bottom; ++y) {
        // An edge meets the row's centre line y + 0.5 when y0 <= y < y1.
        std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
        while (next < edges.size() && edges[next].y0 <= y) {
            if (edges[next].y1 > y) {
                active.push_back(&edges[next]);
            }
            ++next;
        }
        crossings.clear();
        for (const Edge* e : active) {
            // Crossing at xc = x0 + (y + 0.5 - y0) (x1 - x0) / (y1 - y0); the first pixel
            // centre at or right of it is ceil(xc - 0.5), computed exactly.
            const int64_t dy = e->y1 - e->y0;
            const int64_t n = (2 * (y - e->y0) + 1) * (e->x1 - e->x0) - dy;
            // Negating around the floor gives a ceiling. For the edge (0, 0) to (3, 2) at y = 0, n
            // is 1 and dy is 2, so x = 0 - FloorDiv(-1, 4) = 1: the crossing is at 0.75, and pixel
            // 1 has the first centre beyond it.
            const int64_t x = e->x0 - FloorDiv(-n, 2 * dy);
            crossings.push_back({static_cast<int32_t>(x), e->direction});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            // For crossings 0, 2, 4, 6 with directions +1, +1, -1, -1, WINDING counts 1, 2, 1 and
            // AddRun joins the pieces into [0, 6); ALTERNATE fills only [0, 2) and [4, 6).
            // Crossings at equal x enclose an empty run, so their order does not matter.
            winding += fillMode == ALTERNATE ? 1 : crossings[i].direction;
            const bool inside = fillMode == ALTERNATE ? (winding & 1) != 0 : winding != 0;
            if (inside) {
                builder.AddRun(crossings[i].x, crossings[i + 1].x);
            }
        }
        builder.EndRow();
    }
    return std::make_unique<TRegion>(builder.Finish());
}

bool DeleteObject(HRGN& region) {
    if (!region) {
        return false;
    }
    region.reset();
    return true;
}

} // namespace swivex
