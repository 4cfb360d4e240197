#pragma once
// Exact fixed-point rotation of 32-bit pixel pictures. Standard library only.

#include <cfloat>
#include <cstdint>

#include "core/pixels.h"

namespace swivex {

// Every angle decision relies on the x87 extended type: doubles give other
// 16.16 factors at 30, 60, 120, 210 and 240 degrees.
static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit extended type");

// frac(angle / 360) * 360 in extended precision, rounded after the division and
// after the multiplication; the result has the sign of angle and lies in (-360, 360).
long double NormalizeAngle(long double angleDegrees);

// The 16.16 factors of one turn, from the normalised angle.
struct FixedRotation {
    long double normalizedDegrees = 0; // A
    long double sinTheta = 0;          // sin(-A * pi / 180), extended
    long double cosTheta = 1;
    int32_t sin16 = 0;     // S: 65536 * sin(theta), truncated toward zero
    int32_t cos16 = 65536; // C
};
FixedRotation ComputeFixedRotation(long double angleDegrees);

struct RotatedSize {
    int32_t width = 0;  // NW
    int32_t height = 0; // NH
};
// The turned size for a W x H source with factors S and C: whole-pixel bounding box,
// or one less because the factors are truncated.
RotatedSize ComputeRotatedSize(int32_t width, int32_t height, int32_t sin16, int32_t cos16);

struct CentreOffsets {
    int32_t hx = 0; // column of the top-right pixel relative to the turning point
    int32_t hy = 0; // row of the top-right pixel relative to the turning point, upwards
};
// The centre rule: hx = NW div 2, one less for an even NW at A exactly 0, -90 or 270;
// hy = NH div 2, one less for an even NH at A exactly 0, 90 or -270. The 270 and -270
// cases make every quarter turn exact (they are the same turns as -90 and 90).
CentreOffsets RotatedCentre(int32_t nw, int32_t nh, long double normalizedDegrees);

// Largest diagonal (in whole pixels, exclusive) of a source the arithmetic holds.
inline constexpr int64_t kMaxDiagonalExclusive = 32768;

// True when sqrt(w^2 + h^2) < 32768, i.e. the source lies within the 16.16 data model.
bool SourceFitsRotation(int32_t width, int32_t height);

// Throws std::invalid_argument for a negative side or a pixel count other than
// width x height, and std::length_error (naming the size) when SourceFitsRotation fails.
void CheckRotationSource(const PixelBuffer32& source);

// Turns source by angleDegrees (counter-clockwise on screen) with nearest-pixel 16.16
// sampling; uncovered pixels become fill. Returns NW x NH pixels bottom row first, or an
// empty buffer when NW or NH is 0 or the angle is not finite. Checks the source first with
// CheckRotationSource.
PixelBuffer32 RotatePixels(const PixelBuffer32& source, long double angleDegrees, uint32_t fill);

enum class SamplingInstructions {
    Best,     // the widest gathers the processor has (AVX-512, AVX2), else the portable loop
    Portable, // plain C++ on every processor
    Avx2,     // AVX2 gathers when the processor has them, else the portable loop
};
// RotatePixels with the instruction set of the sampling pass chosen by the caller. Every
// choice gives the same pixels; tests and benchmarks compare them.
PixelBuffer32 RotatePixels(const PixelBuffer32& source, long double angleDegrees, uint32_t fill,
                           SamplingInstructions instructions);

} // namespace swivex
