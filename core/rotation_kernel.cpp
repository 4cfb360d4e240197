#include "core/rotation_kernel_p.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace swivex::kernel {

namespace {

constexpr int64_t kOne = 65536; // 1.0 in 16.16 fixed point

// At angles this close to 0 or 180 degrees a source row stays the same for 16 output pixels
// or more, and whole runs are copied instead of gathered pixel by pixel.
constexpr int32_t kRunsAtMostSin16 = 4096;

// a / b rounded toward plus infinity, for b > 0.
int64_t CeilDiv(int64_t a, int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

struct Range64 {
    int64_t begin;
    int64_t end;
};

// The integers c with lo <= start + c * step < hi.
Range64 SolveLinear(int64_t start, int64_t step, int64_t lo, int64_t hi) {
    if (step == 0) {
        const int64_t all = std::numeric_limits<int32_t>::max();
        return (lo <= start && start < hi) ? Range64{-all, all} : Range64{0, 0};
    }
    if (step < 0) {
        // Negate: -hi < -start + c * -step <= -lo, and on integers "> -hi" is ">= -hi + 1".
        return SolveLinear(-start, -step, -hi + 1, -lo + 1);
    }
    return {CeilDiv(lo - start, step), CeilDiv(hi - start, step)};
}

// The sums of output column 0 of a row: u = x*C - y*S and v = x*S + y*C.
struct RowSums {
    int64_t u;
    int64_t v;
};

RowSums SumsAtColumnZero(const SamplingPlan& plan, int32_t row) {
    const int64_t x = plan.firstX, y = int64_t{plan.firstY} + row;
    return {x * plan.cos16 - y * plan.sin16, x * plan.sin16 + y * plan.cos16};
}

using SpanSampler = void (*)(const uint32_t*, int32_t, uint32_t, uint32_t, int32_t, int32_t,
                             uint32_t*, int32_t);

// Fills the row outside its in-picture range and returns that range.
ColumnRange FillOutside(const SamplingPlan& plan, int32_t row) {
    const ColumnRange inside = InsideColumns(plan, row);
    uint32_t* line = plan.out + int64_t{row} * plan.outWidth;
    if (inside.begin >= inside.end) {
        FillPixels(line, plan.outWidth, plan.fill);
        return {0, 0};
    }
    FillPixels(line, inside.begin, plan.fill);
    FillPixels(line + inside.end, plan.outWidth - inside.end, plan.fill);
    return inside;
}

// Columns, counted from one whose sum has the fractional part `fraction`, for which the
// integer part of the sum keeps moving with the whole steps when each step adds `slip`
// (negative: falls behind, positive: runs ahead) to the fractional part. 0 for no slip.
int64_t ColumnsBeforeSlip(int64_t fraction, int64_t slip) {
    if (slip < 0) {
        return static_cast<uint32_t>(fraction) / static_cast<uint32_t>(-slip) + 1;
    }
    if (slip > 0) {
        return static_cast<uint32_t>(kOne - 1 - fraction) / static_cast<uint32_t>(slip) + 1;
    }
    return 0;
}

// Copies columns [begin, end) of one row as runs, to at[0 ..]: stretches where the source row stays the
// same and the source column moves by exactly one per output column (forwards when C > 0,
// backwards when C < 0). Needs |S| and 65536 - |C| small, so that runs are long.
void CopyRuns(const SamplingPlan& plan, const uint32_t* centre, int32_t row, ColumnRange inside, uint32_t* at) {
    const int64_t S = plan.sin16, C = plan.cos16;
    // What each step adds to the fractional parts beyond the whole steps (0 and +-1 column).
    const int64_t uSlip = C > 0 ? C - kOne : C + kOne;
    const RowSums zero = SumsAtColumnZero(plan, row);
    int64_t u = zero.u + inside.begin * C;
    int64_t v = zero.v + inside.begin * S;
    // Columns left before v moves to another source row, and before u slips; 0 means
    // "work it out" when the slip is non-zero, and "never" for no slip at all.
    int64_t leftV = 0, leftU = 0;
    for (int64_t c = inside.begin; c < inside.end;) {
        // The arithmetic shift floors; the mask keeps the fractional part in [0, 65536).
        if (leftV == 0) {
            leftV = ColumnsBeforeSlip(v & (kOne - 1), S);
        }
        if (leftU == 0) {
            leftU = ColumnsBeforeSlip(u & (kOne - 1), uSlip);
        }
        int64_t run = inside.end - c;
        if (leftV > 0) {
            run = std::min(run, leftV);
        }
        if (leftU > 0) {
            run = std::min(run, leftU);
        }
        const uint32_t* from = centre + (v >> 16) * plan.sourceWidth + (u >> 16);
        if (C > 0) {
            std::memcpy(at + (c - inside.begin), from, static_cast<size_t>(run) * sizeof(uint32_t));
        } else {
            for (int64_t i = 0; i < run; ++i) {
                at[c - inside.begin + i] = *(from - i);
            }
        }
        c += run;
        u += run * C;
        v += run * S;
        leftV = leftV > 0 ? leftV - run : 0;
        leftU = leftU > 0 ? leftU - run : 0;
    }
}

void SampleSpan(const SamplingPlan& plan, const uint32_t* centre, SpanSampler sampler,
                int32_t row, int32_t begin, int32_t end, uint32_t* at) {
    const RowSums zero = SumsAtColumnZero(plan, row);
    const auto u = static_cast<uint32_t>(zero.u + int64_t{begin} * plan.cos16);
    const auto v = static_cast<uint32_t>(zero.v + int64_t{begin} * plan.sin16);
    sampler(centre, plan.sourceWidth, u, v, plan.cos16, plan.sin16, at, end - begin);
}

SpanSampler ChooseSampler(const SamplingPlan& plan, SamplingInstructions instructions) {
    const Gathers gathers = ChooseGathers(instructions);
    if (gathers == Gathers::Portable) {
        return detail::SampleSpanPortable;
    }
    // Prefetching a source beyond the second-level cache gains a quarter or more at
    // 4000 x 3000. A source that fits the cache gains nothing (it lost some 10 % at
    // 655 x 649), and there the widest gathers are fastest.
    if (PrefetchesSource(plan)) {
        return detail::SampleSpanAvx2Prefetching;
    }
    return gathers == Gathers::Avx512 ? detail::SampleSpanAvx512 : detail::SampleSpanAvx2;
}

} // namespace

ColumnRange InsideColumns(const SamplingPlan& plan, int32_t row) {
    const int64_t W = plan.sourceWidth, H = plan.sourceHeight;
    const RowSums zero = SumsAtColumnZero(plan, row);
    // (u >> 16) + W/2 lies in [0, W) exactly when u lies in [-(W/2) * 65536, (W - W/2) * 65536).
    const Range64 byU = SolveLinear(zero.u, plan.cos16, -(W / 2) * kOne, (W - W / 2) * kOne);
    const Range64 byV = SolveLinear(zero.v, plan.sin16, -(H / 2) * kOne, (H - H / 2) * kOne);
    const int64_t begin = std::max({int64_t{0}, byU.begin, byV.begin});
    const int64_t end = std::min({int64_t{plan.outWidth}, byU.end, byV.end});
    if (begin >= end) {
        return {0, 0};
    }
    return {static_cast<int32_t>(begin), static_cast<int32_t>(end)};
}

namespace {

// What the processor offers, asked once.
struct CpuFeatures {
    bool avx2 = false;
    bool avx512 = false;
};

const CpuFeatures& Cpu() {
    static const CpuFeatures features = [] {
        CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_cpu_init();
        f.avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
#if defined(__x86_64__)
        f.avx512 = __builtin_cpu_supports("avx512f") != 0;
#endif
        return f;
    }();
    return features;
}

} // namespace

bool HasAvx2() { return Cpu().avx2; }
bool HasAvx512() { return Cpu().avx512; }

Gathers ChooseGathers(SamplingInstructions instructions) {
    if (instructions == SamplingInstructions::Portable || !HasAvx2()) {
        return Gathers::Portable;
    }
    if (instructions == SamplingInstructions::Best && HasAvx512()) {
        return Gathers::Avx512;
    }
    return Gathers::Avx2;
}

void Sample(const SamplingPlan& plan, SamplingInstructions instructions) {
    if (plan.outWidth <= 0 || plan.outHeight <= 0) {
        return;
    }
    const uint32_t* centre = TurningPoint(plan);
    const int32_t absS = plan.sin16 < 0 ? -plan.sin16 : plan.sin16;
    const int32_t absC = plan.cos16 < 0 ? -plan.cos16 : plan.cos16;
    if (absS <= kRunsAtMostSin16 && kOne - absC <= kRunsAtMostSin16) {
        for (int32_t row = 0; row < plan.outHeight; ++row) {
            const ColumnRange inside = FillOutside(plan, row);
            CopyRuns(plan, centre, row, inside, plan.out + int64_t{row} * plan.outWidth + inside.begin);
        }
        return;
    }
    const SpanSampler sampler = ChooseSampler(plan, instructions);
    // Rows run unbroken, also for large sources: walking the output in tiles (bands of 16 to
    // 256 rows, tiles of 128 to 2048 columns) was measured no faster here, and slower near 90.
    for (int32_t row = 0; row < plan.outHeight; ++row) {
        const ColumnRange inside = FillOutside(plan, row);
        if (inside.begin < inside.end) {
            SampleSpan(plan, centre, sampler, row, inside.begin, inside.end,
                       plan.out + int64_t{row} * plan.outWidth + inside.begin);
        }
    }
}

void SampleInside(const SamplingPlan& plan, int32_t row, int32_t begin, int32_t end, uint32_t* at,
                  SamplingInstructions instructions) {
    if (begin >= end) {
        return;
    }
    const uint32_t* centre = TurningPoint(plan);
    const int32_t absS = plan.sin16 < 0 ? -plan.sin16 : plan.sin16;
    const int32_t absC = plan.cos16 < 0 ? -plan.cos16 : plan.cos16;
    if (absS <= kRunsAtMostSin16 && kOne - absC <= kRunsAtMostSin16) {
        CopyRuns(plan, centre, row, {begin, end}, at);
    } else {
        SampleSpan(plan, centre, ChooseSampler(plan, instructions), row, begin, end, at);
    }
}

// Writes the fill pixel in blocks of eight: the fixed-size copies become vector stores on
// every processor, where a plain loop stays one store per pixel.
void FillPixels(uint32_t* out, int64_t count, uint32_t fill) {
    uint32_t block[8];
    std::fill_n(block, 8, fill);
    for (; count >= 8; count -= 8, out += 8) {
        std::memcpy(out, block, sizeof block);
    }
    std::fill_n(out, count, fill);
}

namespace detail {

void SampleSpanPortable(const uint32_t* centre, int32_t sourceWidth, uint32_t u, uint32_t v,
                        int32_t cos16, int32_t sin16, uint32_t* out, int32_t count) {
    // Unsigned steps wrap instead of overflowing; the sums of in-picture pixels fit 32 bits.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t row = static_cast<int32_t>(v) >> 16;
        const int32_t column = static_cast<int32_t>(u) >> 16;
        out[i] = centre[static_cast<ptrdiff_t>(row) * sourceWidth + column];
        u += static_cast<uint32_t>(cos16);
        v += static_cast<uint32_t>(sin16);
    }
}

} // namespace detail

} // namespace swivex::kernel
