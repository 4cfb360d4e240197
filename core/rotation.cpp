/*
 * Turns a pixel picture by reducing the angle, truncating its sine and cosine to 16.16 factors and
 * deriving the output size from those factors. RotatePixels checks the source, then computes
 * factors and size, builds the plan, allocates and samples. PlanTurn computes the size again from
 * the same factors, so plan and buffer agree.
 */
#include "core/rotation.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/rotation_kernel_p.h"

namespace swivex {

namespace {

// The extended-precision value nearest pi.
constexpr long double kPi = 3.14159265358979323846264338327950288L;

} // namespace

// 450 degrees is 1.25 turns, of which 0.25 is kept, giving 90; -450 gives -90, not 270.
long double NormalizeAngle(long double angleDegrees) {
    const long double turns = angleDegrees / 360.0L;
    const long double fraction = turns - std::trunc(turns); // exact, keeps the sign
    return fraction * 360.0L;
}

FixedRotation ComputeFixedRotation(long double angleDegrees) {
    FixedRotation r;
    r.normalizedDegrees = NormalizeAngle(angleDegrees);
    // At 90 degrees theta is -pi/2, so sin16 becomes -65536 and the tiny nonzero cosine truncates
    // to a cos16 of 0.
    const long double theta = (-r.normalizedDegrees * kPi) / 180.0L;
    r.sinTheta = std::sin(theta);
    r.cosTheta = std::cos(theta);
    // Scaling by 65536 is exact; the conversion truncates toward zero.
    r.sin16 = static_cast<int32_t>(65536.0L * r.sinTheta);
    r.cos16 = static_cast<int32_t>(65536.0L * r.cosTheta);
    return r;
}

RotatedSize ComputeRotatedSize(int32_t width, int32_t height, int32_t sin16, int32_t cos16) {
    const int64_t s = std::llabs(sin16);
    const int64_t c = std::llabs(cos16);
    // For 100 x 100 at 45 degrees both factors are 46340, and 46340 * 200 >> 16 gives 141 per
    // side.
    return {static_cast<int32_t>((c * width + s * height) >> 16),
            static_cast<int32_t>((s * width + c * height) >> 16)};
}

CentreOffsets RotatedCentre(int32_t nw, int32_t nh, long double a) {
    // Exact comparisons of the normalised value; -0 compares equal to 0.
    const bool adjustX = nw % 2 == 0 && (a == 0.0L || a == -90.0L || a == 270.0L);
    // A 4 x 3 source at 90 degrees becomes 3 x 4, so hy is 1 and y runs from -2 to 1, reading
    // source columns 0 to 3. An hy of 2 would read columns 1 to 4, one of them outside.
    const bool adjustY = nh % 2 == 0 && (a == 0.0L || a == 90.0L || a == -270.0L);
    return {nw / 2 - (adjustX ? 1 : 0), nh / 2 - (adjustY ? 1 : 0)};
}

bool SourceFitsRotation(int32_t width, int32_t height) {
    // Widened first because 50000 squared already overflows int32_t.
    const int64_t w = width, h = height;
    // A turned side never exceeds the source diagonal, so this also keeps the output sides below
    // 32768.
    return width >= 0 && height >= 0 &&
           w * w + h * h < kMaxDiagonalExclusive * kMaxDiagonalExclusive;
}

void CheckRotationSource(const PixelBuffer32& source) {
    const std::string size =
        std::to_string(source.width) + " x " + std::to_string(source.height) + " pixels";
    if (source.width < 0 || source.height < 0) {
        throw std::invalid_argument("picture of " + size + " has a negative side");
    }
    if (!SourceFitsRotation(source.width, source.height)) {
        throw std::length_error("picture of " + size +
                                " is too large to turn (its diagonal must stay below 32768 "
                                "pixels)");
    }
    if (source.pixels.size() !=
        static_cast<size_t>(source.width) * static_cast<size_t>(source.height)) {
        throw std::invalid_argument("picture of " + size + " holds " +
                                    std::to_string(source.pixels.size()) + " pixels");
    }
}

PixelBuffer32 RotatePixels(const PixelBuffer32& source, long double angleDegrees, uint32_t fill) {
    return RotatePixels(source, angleDegrees, fill, SamplingInstructions::Best);
}

PixelBuffer32 RotatePixels(const PixelBuffer32& source, long double angleDegrees, uint32_t fill,
                           SamplingInstructions instructions) {
    CheckRotationSource(source);
    // Must precede ComputeFixedRotation, where converting NaN to int32_t would be undefined.
    if (!std::isfinite(angleDegrees)) {
        return {};
    }
    const FixedRotation f = ComputeFixedRotation(angleDegrees);
    const RotatedSize size = ComputeRotatedSize(source.width, source.height, f.sin16, f.cos16);
    // Even a 1 x 1 source can vanish: at 0.0005 degrees S is 0 and C is 65535, and 65535 >> 16 is
    // 0.
    if (size.width == 0 || size.height == 0) {
        return {};
    }
    kernel::SamplingPlan plan = kernel::PlanTurn(source, f, fill);
    PixelBuffer32 result;
    result.width = size.width;
    result.height = size.height;
    result.pixels = AllocatePixels(size.width, size.height); // the sampling pass writes every pixel
    plan.out = result.pixels.data();
    kernel::Sample(plan, instructions);
    return result;
}

namespace kernel {

// The plan borrows the source pixels, so source must outlive it.
SamplingPlan PlanTurn(const PixelBuffer32& source, const FixedRotation& f, uint32_t fill) {
    const RotatedSize size = ComputeRotatedSize(source.width, source.height, f.sin16, f.cos16);
    SamplingPlan plan;
    plan.source = source.pixels.data();
    plan.sourceWidth = source.width;
    plan.sourceHeight = source.height;
    plan.sin16 = f.sin16;
    plan.cos16 = f.cos16;
    plan.fill = fill;
    // outWidth and outHeight stay 0 here, which makes Sample return at once.
    if (size.width == 0 || size.height == 0) {
        return plan;
    }
    const CentreOffsets centre = RotatedCentre(size.width, size.height, f.normalizedDegrees);
    plan.outWidth = size.width;
    plan.outHeight = size.height;
    plan.firstX = -(size.width - 1 - centre.hx);
    plan.firstY = -(size.height - 1 - centre.hy);
    return plan;
}

} // namespace kernel

} // namespace swivex
