#include "core/rotation_stretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/rotation_kernel_p.h"

namespace swivex {

namespace {

void MakeEmpty(PixelBuffer32& out) {
    out.width = 0;
    out.height = 0;
    out.pixels.clear(); // keeps the memory for the next call
}

kernel::MappedSampler ChooseSampler(SamplingInstructions instructions) {
    switch (kernel::ChooseGathers(instructions)) {
    case kernel::Gathers::Portable: return kernel::detail::SampleMappedPortable;
    case kernel::Gathers::Avx2: return kernel::detail::SampleMappedAvx2;
    case kernel::Gathers::Avx512: return kernel::detail::SampleMappedAvx512;
    }
    return kernel::detail::SampleMappedPortable;
}

constexpr int64_t kHalf16 = 32768; // 0.5 in 16.16

// floor(a / b) for b > 0.
int64_t FloorDiv(__int128 a, int64_t b) {
    const __int128 q = a / b;
    return static_cast<int64_t>(q * b > a ? q - 1 : q);
}

// The least k in [0, n) for which the monotone pred (false, then true) holds; n if none.
template <class Pred>
int32_t FirstWhere(int32_t n, Pred pred) {
    int32_t lo = 0, hi = n;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (pred(mid)) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

// The k in [0, n) where lo <= f(k) < hi, f monotone in k (rising when rising is true, else
// falling): one range.
template <class F>
std::pair<int32_t, int32_t> WhereBetween(int32_t n, bool rising, int64_t lo, int64_t hi, F f) {
    if (rising) {
        return {FirstWhere(n, [&](int32_t k) { return f(k) >= lo; }), FirstWhere(n, [&](int32_t k) { return f(k) >= hi; })};
    }
    return {FirstWhere(n, [&](int32_t k) { return f(k) < hi; }), FirstWhere(n, [&](int32_t k) { return f(k) < lo; })};
}

} // namespace

// What a stretched turn needs for any row: the plan and, per window column, the turned
// column it shows and that column's share of the sums u = x*C - y*S and v = x*S + y*C
// (wrapped to 32 bits: the sums of in-picture pixels fit).
struct StretchedTurn::Impl {
    kernel::SamplingPlan plan;
    int32_t destWidth = 0;
    int32_t destHeight = 0;
    int32_t left = 0; // the first window column
    TRect part;       // the part of the turned picture stretched into the rectangle
    std::vector<int32_t> turnedColumn;
    std::vector<uint32_t> columnU, columnV;
    const uint32_t* centre = nullptr;
    kernel::MappedSampler sampler = nullptr;
    // One window column per turned column: the turn's own row sampling serves, stepping its
    // sums instead of reading them from the column map.
    bool unscaledColumns = false;
    bool deviceCentres = false;
    std::vector<int64_t> wideU, wideV; // with DeviceCentres: columnU and columnV unwrapped
    // With DeviceCentres: window column k's and destination row j's shares of the sums,
    // floor(x C), floor(x S), floor(-y S) + 1/2 and floor(y C) + 1/2, unwrapped.
    std::pair<int64_t, int64_t> ColumnTerms(int32_t k) const {
        const int64_t d = destWidth;
        const int64_t x2d = 2 * d * (int64_t{part.Left} + plan.firstX) + (2 * int64_t{left + k} + 1) * part.Width() - d;
        return {FloorDiv(__int128{x2d} * plan.cos16, 2 * d), FloorDiv(__int128{x2d} * plan.sin16, 2 * d)};
    }
    std::pair<int64_t, int64_t> RowTerms(int32_t j) const {
        const int64_t d = destHeight;
        const int64_t y2d = 2 * d * (int64_t{plan.outHeight} - 1 - part.Top + plan.firstY) -
                            ((2 * int64_t{j} + 1) * part.Height() - d);
        return {FloorDiv(-__int128{y2d} * plan.sin16, 2 * d) + kHalf16, FloorDiv(__int128{y2d} * plan.cos16, 2 * d) + kHalf16};
    }
    SamplingInstructions instructions = SamplingInstructions::Best;

    // Row `row` of the rectangle (from its top): the turned row it shows (from the bottom),
    // its window columns in the picture, [begin, end) counted from the window's left, and the
    // row's share of the sums.
    struct RowSpan {
        int32_t row = -1;
        int32_t begin = 0, end = 0;
        uint32_t u = 0, v = 0;
    };
    mutable RowSpan lastSpan; // the span last asked for (one object, one thread)
    // The first window column (from the window's left, within [0, width]) that shows turned
    // column c or one right of it: the least i with floor((2i + 1) NW / (2 destWidth)) >= c.
    int32_t FirstShowing(int32_t c) const {
        // Sides below 2^31 keep 2 d c below 2^63.
        const int64_t n = part.Width(), d = destWidth;
        const int64_t num = 2 * d * (c - part.Left) - n, den = 2 * n;
        const int64_t first = num <= 0 ? 0 : (num + den - 1) / den;
        return static_cast<int32_t>(std::clamp<int64_t>(first - left, 0, static_cast<int64_t>(turnedColumn.size())));
    }
    RowSpan SpanOf(int32_t row) const {
        if (deviceCentres) {
            return DeviceSpanOf(row);
        }
        RowSpan span;
        span.row = plan.outHeight - 1 - (part.Top + NearestIndex(row, part.Height(), destHeight));
        if (span.row == lastSpan.row) {
            return lastSpan; // the rows of an enlarged picture, or runs of one row
        }
        // The turned row's in-picture columns are one range, and the column map is monotone,
        // so the window columns that show them are one range too.
        const kernel::ColumnRange inside = kernel::InsideColumns(plan, span.row);
        if (inside.begin < inside.end) {
            span.begin = FirstShowing(inside.begin);
            span.end = FirstShowing(inside.end);
        }
        const int64_t y = int64_t{span.row} + plan.firstY;
        span.u = static_cast<uint32_t>(-y * plan.sin16);
        span.v = static_cast<uint32_t>(y * plan.cos16);
        lastSpan = span;
        return span;
    }
    // With DeviceCentres a row is its own (span.row is the destination row); the window
    // columns in the picture are one range, as each sum is monotone along the row.
    RowSpan DeviceSpanOf(int32_t row) const {
        if (row == lastSpan.row) {
            return lastSpan;
        }
        RowSpan span;
        span.row = row;
        const auto terms = RowTerms(row);
        const int64_t rowU = terms.first, rowV = terms.second; // named, not bound: lambdas take them
        const int32_t w = static_cast<int32_t>(turnedColumn.size());
        const int64_t W = plan.sourceWidth, H = plan.sourceHeight;
        const auto byU = WhereBetween(w, plan.cos16 >= 0, -(W / 2), W - W / 2,
                                      [&](int32_t k) { return (wideU[static_cast<std::size_t>(k)] + rowU) >> 16; });
        const auto byV = WhereBetween(w, plan.sin16 >= 0, -(H / 2), H - H / 2,
                                      [&](int32_t k) { return (wideV[static_cast<std::size_t>(k)] + rowV) >> 16; });
        span.begin = std::max(byU.first, byV.first);
        span.end = std::max(span.begin, std::min(byU.second, byV.second));
        span.u = static_cast<uint32_t>(rowU);
        span.v = static_cast<uint32_t>(rowV);
        lastSpan = span;
        return span;
    }
    // Window columns [a, b) of the row into out[0 .. b - a): fill outside the picture.
    void Write(const RowSpan& span, int32_t a, int32_t b, uint32_t* out) const {
        const int32_t inA = std::clamp(span.begin, a, b), inB = std::clamp(span.end, inA, b);
        kernel::FillPixels(out, inA - a, plan.fill);
        if (inA < inB && unscaledColumns) {
            kernel::SampleInside(plan, span.row, part.Left + left + inA, part.Left + left + inB, out + (inA - a), instructions);
        } else if (inA < inB) {
            sampler(centre, plan.sourceWidth, span.u, span.v, columnU.data() + inA, columnV.data() + inA,
                    out + (inA - a), inB - inA);
        }
        kernel::FillPixels(out + (inB - a), b - inB, plan.fill);
    }
};

StretchedTurn::StretchedTurn(const PixelBuffer32& source, long double angleDegrees, uint32_t fill,
                             const StretchTarget& target, SamplingInstructions instructions) {
    CheckRotationSource(source);
    const TRect window = target.window.Intersected({0, 0, target.destWidth, target.destHeight});
    if (window.Empty() || !std::isfinite(angleDegrees)) {
        return;
    }
    auto impl = std::make_unique<Impl>();
    impl->plan = kernel::PlanTurn(source, ComputeFixedRotation(angleDegrees), fill);
    const kernel::SamplingPlan& plan = impl->plan;
    if (plan.outWidth == 0 || plan.outHeight == 0) {
        return;
    }
    const TRect turned{0, 0, plan.outWidth, plan.outHeight};
    impl->part = target.part.Empty() ? turned : target.part.Intersected(turned);
    if (impl->part.Empty()) {
        return;
    }
    const TRect& part = impl->part;
    const int32_t w = window.Width();
    impl->destWidth = target.destWidth;
    impl->destHeight = target.destHeight;
    impl->left = window.Left;
    impl->turnedColumn.resize(static_cast<std::size_t>(w));
    impl->columnU.resize(static_cast<std::size_t>(w));
    impl->columnV.resize(static_cast<std::size_t>(w));
    impl->deviceCentres = target.sampling == StretchSampling::DeviceCentres;
    if (impl->deviceCentres) {
        impl->wideU.reserve(static_cast<std::size_t>(w));
        impl->wideV.reserve(static_cast<std::size_t>(w));
    }
    for (int32_t k = 0; k < w; ++k) {
        const int32_t tc = part.Left + NearestIndex(window.Left + k, part.Width(), target.destWidth);
        const int64_t x = int64_t{tc} + plan.firstX;
        const auto [u, v] = impl->deviceCentres ? impl->ColumnTerms(k) : std::pair{x * plan.cos16, x * plan.sin16};
        impl->turnedColumn[static_cast<std::size_t>(k)] = tc;
        impl->columnU[static_cast<std::size_t>(k)] = static_cast<uint32_t>(u);
        impl->columnV[static_cast<std::size_t>(k)] = static_cast<uint32_t>(v);
        if (impl->deviceCentres) {
            impl->wideU.push_back(u);
            impl->wideV.push_back(v);
        }
    }
    impl->centre = kernel::TurningPoint(plan);
    impl->sampler = ChooseSampler(instructions);
    impl->unscaledColumns = !impl->deviceCentres && target.destWidth == part.Width();
    impl->instructions = instructions;
    impl_ = std::move(impl);
    columns_ = {window.Left, 0, window.Right, target.destHeight};
}

StretchedTurn::~StretchedTurn() = default;

void StretchedTurn::WriteRun(int32_t row, int32_t begin, int32_t end, uint32_t* out) const {
    if (!impl_ || row < 0 || row >= columns_.Bottom || begin >= end) {
        return;
    }
    begin = std::max(begin, columns_.Left);
    end = std::min(end, columns_.Right);
    if (begin < end) {
        impl_->Write(impl_->SpanOf(row), begin - impl_->left, end - impl_->left, out);
    }
}

std::pair<int32_t, int32_t> StretchedTurn::PictureColumns(int32_t row) const {
    if (!impl_ || row < 0 || row >= columns_.Bottom) {
        return {0, 0};
    }
    const Impl::RowSpan span = impl_->SpanOf(row);
    return {impl_->left + span.begin, impl_->left + span.end};
}

int32_t StretchedTurn::TurnedRowOf(int32_t row) const {
    if (impl_ && impl_->deviceCentres) {
        return row;
    }
    return impl_ ? impl_->part.Top + NearestIndex(row, impl_->part.Height(), impl_->destHeight) : -1;
}

void StretchedRunWriter::Write(int32_t row, int32_t begin, int32_t end, uint32_t* out) {
    const int32_t turnedRow = turn_.TurnedRowOf(row);
    auto sample = [&](int32_t a, int32_t b) {
        if (a < b) turn_.WriteRun(row, a, b, out + (a - begin));
    };
    const int32_t shareBegin = std::max(begin, begin_), shareEnd = std::min(end, end_);
    if (turnedRow != turnedRow_ || shareBegin >= shareEnd) {
        sample(begin, end);
    } else {
        // The copy first: out may be the very memory the run before was written to.
        std::memmove(out + (shareBegin - begin), out_ + (shareBegin - begin_),
                     static_cast<std::size_t>(shareEnd - shareBegin) * sizeof(uint32_t));
        sample(begin, shareBegin);
        sample(shareEnd, end);
    }
    turnedRow_ = turnedRow;
    begin_ = begin;
    end_ = end;
    out_ = out;
}

void RotateStretched(const PixelBuffer32& source, long double angleDegrees, uint32_t fill,
                     const StretchTarget& target, PixelBuffer32& out, SamplingInstructions instructions) {
    // Made before out is sized (whose own resize changes nothing when it fails), so that a
    // failed allocation leaves out as it was.
    const StretchedTurn turn(source, angleDegrees, fill, target, instructions);
    if (turn.Empty()) {
        MakeEmpty(out);
        return;
    }
    const StretchedTurn::Impl& t = *turn.impl_;
    const TRect window = target.window.Intersected({0, 0, target.destWidth, target.destHeight});
    const int32_t w = window.Width(), h = window.Height();
    out.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)); // every pixel is written below
    out.width = w;
    out.height = h;
    // A large source is read about one cache line per window pixel; the lines of the next row
    // are asked for while this one is gathered (some 15 % less time at 6000 x 4000).
    const bool prefetch = kernel::PrefetchesSource(t.plan);

    StretchedTurn::Impl::RowSpan span = t.SpanOf(window.Top);
    int32_t previousRow = -1;
    for (int32_t j = 0; j < h; ++j) {
        const auto next = j + 1 < h ? t.SpanOf(window.Top + j + 1) : StretchedTurn::Impl::RowSpan{};
        uint32_t* line = out.pixels.data() + static_cast<std::size_t>(h - 1 - j) * static_cast<std::size_t>(w);
        if (span.row == previousRow) {
            // Enlarged: the same turned row as the line above, which lies next in memory.
            std::memcpy(line, line + w, static_cast<std::size_t>(w) * sizeof(uint32_t));
        } else {
            if (prefetch && next.row != span.row && next.begin < next.end) {
                kernel::detail::PrefetchMapped(t.centre, t.plan.sourceWidth, next.u, next.v,
                                               t.columnU.data() + next.begin, t.columnV.data() + next.begin,
                                               next.end - next.begin);
            }
            t.Write(span, 0, w, line);
            previousRow = span.row;
        }
        span = next;
    }
}

} // namespace swivex
