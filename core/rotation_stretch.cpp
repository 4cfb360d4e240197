#include "core/rotation_stretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/rotation_kernel_p.h"

namespace swivex {

namespace {

// The source index shown at destination index i when n pixels are stretched to d: the pixel
// under the destination pixel's centre (the canvas's nearest-pixel rule).
int32_t NearestIndex(int64_t i, int64_t n, int64_t d) { return static_cast<int32_t>(((2 * i + 1) * n) / (2 * d)); }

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

} // namespace

void RotateStretched(const PixelBuffer32& source, long double angleDegrees, uint32_t fill,
                     const StretchTarget& target, PixelBuffer32& out, SamplingInstructions instructions) {
    CheckRotationSource(source);
    const TRect window = target.window.Intersected({0, 0, target.destWidth, target.destHeight});
    if (window.Empty() || !std::isfinite(angleDegrees)) {
        MakeEmpty(out);
        return;
    }
    const FixedRotation f = ComputeFixedRotation(angleDegrees);
    const kernel::SamplingPlan plan = kernel::PlanTurn(source, f, fill);
    if (plan.outWidth == 0 || plan.outHeight == 0) {
        MakeEmpty(out);
        return;
    }
    const int32_t w = window.Width(), h = window.Height();
    // Per window column: the turned column it shows, and that column's share of the sums
    // u = x*C - y*S and v = x*S + y*C. Wrapped to 32 bits: the sums of in-picture pixels fit.
    // Allocated before out is sized (whose own resize changes nothing when it fails), so that
    // a failed allocation leaves out as it was.
    std::vector<int32_t> turnedColumn(static_cast<std::size_t>(w));
    std::vector<uint32_t> columnU(static_cast<std::size_t>(w)), columnV(static_cast<std::size_t>(w));
    out.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)); // every pixel is written below
    out.width = w;
    out.height = h;
    for (int32_t k = 0; k < w; ++k) {
        const int32_t tc = NearestIndex(window.Left + k, plan.outWidth, target.destWidth);
        const int64_t x = int64_t{tc} + plan.firstX;
        turnedColumn[static_cast<std::size_t>(k)] = tc;
        columnU[static_cast<std::size_t>(k)] = static_cast<uint32_t>(x * plan.cos16);
        columnV[static_cast<std::size_t>(k)] = static_cast<uint32_t>(x * plan.sin16);
    }

    const uint32_t* centre = kernel::TurningPoint(plan);
    const kernel::MappedSampler sampler = ChooseSampler(instructions);

    // Row j of the window: the turned row it shows, its window columns in the picture and
    // the row's share of the sums.
    struct RowSpan {
        int32_t row = 0;
        int32_t begin = 0, end = 0;
        uint32_t u = 0, v = 0;
    };
    auto spanOf = [&](int32_t j) {
        RowSpan span;
        span.row = plan.outHeight - 1 - NearestIndex(window.Top + j, plan.outHeight, target.destHeight);
        // The turned row's in-picture columns are one range, and the column map is monotone,
        // so the window columns that show them are one range too.
        const kernel::ColumnRange inside = kernel::InsideColumns(plan, span.row);
        if (inside.begin < inside.end) {
            span.begin = static_cast<int32_t>(
                std::lower_bound(turnedColumn.begin(), turnedColumn.end(), inside.begin) - turnedColumn.begin());
            span.end = static_cast<int32_t>(
                std::lower_bound(turnedColumn.begin(), turnedColumn.end(), inside.end) - turnedColumn.begin());
        }
        const int64_t y = int64_t{span.row} + plan.firstY;
        span.u = static_cast<uint32_t>(-y * plan.sin16);
        span.v = static_cast<uint32_t>(y * plan.cos16);
        return span;
    };
    // A large source is read about one cache line per window pixel; the lines of the next row
    // are asked for while this one is gathered (some 15 % less time at 6000 x 4000).
    const bool prefetch = kernel::PrefetchesSource(plan);

    RowSpan span = spanOf(0);
    int32_t previousRow = -1;
    for (int32_t j = 0; j < h; ++j) {
        const RowSpan next = j + 1 < h ? spanOf(j + 1) : RowSpan{};
        uint32_t* line = out.pixels.data() + static_cast<std::size_t>(h - 1 - j) * static_cast<std::size_t>(w);
        if (span.row == previousRow) {
            // Enlarged: the same turned row as the line above, which lies next in memory.
            std::memcpy(line, line + w, static_cast<std::size_t>(w) * sizeof(uint32_t));
        } else {
            if (prefetch && next.row != span.row && next.begin < next.end) {
                kernel::detail::PrefetchMapped(centre, plan.sourceWidth, next.u, next.v, columnU.data() + next.begin,
                                               columnV.data() + next.begin, next.end - next.begin);
            }
            kernel::FillPixels(line, span.begin, plan.fill);
            kernel::FillPixels(line + span.end, w - span.end, plan.fill);
            if (span.begin < span.end) {
                sampler(centre, plan.sourceWidth, span.u, span.v, columnU.data() + span.begin,
                        columnV.data() + span.begin, line + span.begin, span.end - span.begin);
            }
            previousRow = span.row;
        }
        span = next;
    }
}

} // namespace swivex
