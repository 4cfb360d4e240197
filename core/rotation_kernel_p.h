#pragma once
// The sampling passes of RotatePixels and RotateStretched, made fast without changing one
// pixel: sums stepped by C and S per column, the exact range of in-picture columns per row,
// fill in blocks, and AVX2 or AVX-512 gathers (chosen at run time) or whole-run copies at
// angles near 0 and 180 degrees. What both passes share lives here: the plan, the in-picture
// columns, the turning point, the choice of instruction set and when a source is prefetched.
// Standard library and compiler intrinsics only.

#include <cstddef>
#include <cstdint>

#include "core/rotation.h"

namespace swivex::kernel {

// Everything one sampling pass needs. Positions are 16.16 fixed point; rows count from the
// bottom (the first row in memory).
struct SamplingPlan {
    const uint32_t* source = nullptr; // sourceWidth x sourceHeight pixels, bottom row first
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    uint32_t* out = nullptr; // outWidth x outHeight pixels, bottom row first
    int32_t outWidth = 0;
    int32_t outHeight = 0;
    int32_t sin16 = 0;  // S
    int32_t cos16 = 0;  // C
    int32_t firstX = 0; // x of output column 0: -(NW - 1 - hx)
    int32_t firstY = 0; // y of output row 0: -(NH - 1 - hy)
    uint32_t fill = 0;
};

// The plan of turning source with the factors f: the turned size (0 x 0 for an empty turn),
// the sums of output pixel (0, 0), the factors and the fill. out is left null.
SamplingPlan PlanTurn(const PixelBuffer32& source, const FixedRotation& f, uint32_t fill);

// Output columns [begin, end) of one row; empty when begin >= end.
struct ColumnRange {
    int32_t begin = 0;
    int32_t end = 0;
};

// The columns of output row `row` whose sampled position (with the floor shift) lies inside
// the source: exactly those c with 0 <= sx < W and 0 <= sy < H.
ColumnRange InsideColumns(const SamplingPlan& plan, int32_t row);

// The source's turning point, where sums of 0 sample: column W/2 of row H/2 (the source
// itself when it has no pixels).
inline const uint32_t* TurningPoint(const SamplingPlan& plan) {
    if (plan.sourceWidth <= 0 || plan.sourceHeight <= 0) {
        return plan.source;
    }
    return plan.source + int64_t{plan.sourceHeight / 2} * plan.sourceWidth + plan.sourceWidth / 2;
}

// Sources larger than this miss the second-level cache on the lines a few rows ahead and
// are read with prefetching; smaller ones stay in the cache, where prefetching only costs.
inline constexpr int64_t kPrefetchAboveSourceBytes = int64_t{8} << 20;

inline bool PrefetchesSource(const SamplingPlan& plan) {
    const int64_t sourceBytes = int64_t{plan.sourceWidth} * plan.sourceHeight * int64_t{sizeof(uint32_t)};
    return sourceBytes > kPrefetchAboveSourceBytes;
}

// True when this processor runs the AVX2 path, and the AVX-512 one.
bool HasAvx2();
bool HasAvx512();

// The gathers a pass runs with: those asked for when the processor has them, else the
// widest below them that it has.
enum class Gathers { Portable, Avx2, Avx512 };
Gathers ChooseGathers(SamplingInstructions instructions);

// Writes count fill pixels from out on.
void FillPixels(uint32_t* out, int64_t count, uint32_t fill);

// Writes every output pixel of plan.out.
void Sample(const SamplingPlan& plan, SamplingInstructions instructions);

// Writes columns [begin, end) of output row `row`, all within InsideColumns(plan, row), to
// at[0 .. end - begin): the pixels Sample writes there, by the same means (whole runs near
// 0 and 180 degrees, stepped sums elsewhere). plan.out is not used.
void SampleInside(const SamplingPlan& plan, int32_t row, int32_t begin, int32_t end, uint32_t* at,
                  SamplingInstructions instructions);

namespace detail {
// Samples `count` in-picture pixels starting at the sums u = x*C - y*S and v = x*S + y*C of
// the first one. `centre` points at the source's turning point (column W/2, row H/2).
void SampleSpanPortable(const uint32_t* centre, int32_t sourceWidth, uint32_t u, uint32_t v,
                        int32_t cos16, int32_t sin16, uint32_t* out, int32_t count);
void SampleSpanAvx2(const uint32_t* centre, int32_t sourceWidth, uint32_t u, uint32_t v,
                    int32_t cos16, int32_t sin16, uint32_t* out, int32_t count);
void SampleSpanAvx512(const uint32_t* centre, int32_t sourceWidth, uint32_t u, uint32_t v,
                      int32_t cos16, int32_t sin16, uint32_t* out, int32_t count);
// The same pixels; also fetches the source lines a few output rows ahead into the cache.
void SampleSpanAvx2Prefetching(const uint32_t* centre, int32_t sourceWidth, uint32_t u, uint32_t v,
                               int32_t cos16, int32_t sin16, uint32_t* out, int32_t count);

// The samplers of a stretched turn: pixel i takes the sums rowU + columnU[i] and
// rowV + columnV[i] (wrapping), all in the picture.
void SampleMappedPortable(const uint32_t* centre, int32_t sourceWidth, uint32_t rowU, uint32_t rowV,
                          const uint32_t* columnU, const uint32_t* columnV, uint32_t* out, int32_t count);
void SampleMappedAvx2(const uint32_t* centre, int32_t sourceWidth, uint32_t rowU, uint32_t rowV,
                      const uint32_t* columnU, const uint32_t* columnV, uint32_t* out, int32_t count);
// Asks for the cache lines of those pixels (to the second-level cache); nothing is read.
void PrefetchMapped(const uint32_t* centre, int32_t sourceWidth, uint32_t rowU, uint32_t rowV,
                    const uint32_t* columnU, const uint32_t* columnV, int32_t count);
void SampleMappedAvx512(const uint32_t* centre, int32_t sourceWidth, uint32_t rowU, uint32_t rowV,
                        const uint32_t* columnU, const uint32_t* columnV, uint32_t* out, int32_t count);
} // namespace detail

using MappedSampler = void (*)(const uint32_t*, int32_t, uint32_t, uint32_t, const uint32_t*,
                               const uint32_t*, uint32_t*, int32_t);

} // namespace swivex::kernel
