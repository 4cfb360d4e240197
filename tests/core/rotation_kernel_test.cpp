// The per-row range of in-picture columns, against a column-by-column check of the rule.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/rotation.h"
#include "core/rotation_kernel_p.h"

namespace swivex {
namespace {

// Compares kernel::InsideColumns, which gives the output columns of a row that sample the picture,
// with a direct calculation for single pixels. PlanFor builds the SamplingPlan for a picture size
// and angle, and both sides then read that same plan. SamplesInside works out one pixel's source
// position in 64 bits and tests it against the picture's edges. Small random plans are compared at
// every column, plans near the size limit only around the ends of the range.
kernel::SamplingPlan PlanFor(int32_t width, int32_t height, long double angle) {
    const FixedRotation f = ComputeFixedRotation(angle);
    const RotatedSize size = ComputeRotatedSize(width, height, f.sin16, f.cos16);
    const CentreOffsets centre = RotatedCentre(size.width, size.height, f.normalizedDegrees);
    kernel::SamplingPlan plan;
    plan.sourceWidth = width;
    plan.sourceHeight = height;
    plan.outWidth = size.width;
    plan.outHeight = size.height;
    plan.sin16 = f.sin16;
    plan.cos16 = f.cos16;
    plan.firstX = -(size.width - 1 - centre.hx);
    plan.firstY = -(size.height - 1 - centre.hy);
    return plan;
}

// Steps 8 to 11 for one output pixel, in 64 bits with the floor shift.
bool SamplesInside(const kernel::SamplingPlan& plan, int32_t row, int32_t column) {
    const int64_t x = int64_t{plan.firstX} + column, y = int64_t{plan.firstY} + row;
    // The shift rounds down, which matters at the left and top edges: a sum of -1 gives -1, so in
    // a picture 1 wide (half width 0) the pixel is outside, while truncation would give 0 and put
    // it inside.
    const int64_t sx = ((x * plan.cos16 - y * plan.sin16) >> 16) + plan.sourceWidth / 2;
    const int64_t sy = ((x * plan.sin16 + y * plan.cos16) >> 16) + plan.sourceHeight / 2;
    return sx >= 0 && sx < plan.sourceWidth && sy >= 0 && sy < plan.sourceHeight;
}

// Every column inside the returned range samples the picture and every column outside it
// does not, for every row: the range is exact, floor shifts and picture edges included.
TEST(InsideColumns, IsExactlyTheSetOfInPictureColumns) {
    const uint64_t seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    const long double fixedAngles[] = {0, 90, -90, 180, 270, -270, 45, 30, 0.0001L, 1, -1, 179.5L};
    for (int i = 0; i < 3000; ++i) {
        // Sides run from 0 to 69, so pictures without pixels occur too; for those no column may be
        // in the range.
        const int32_t width = static_cast<int32_t>(rng() % 70);
        const int32_t height = static_cast<int32_t>(rng() % 70);
        const long double angle =
            i % 4 == 0 ? fixedAngles[rng() % std::size(fixedAngles)]
                       : std::uniform_real_distribution<long double>(-400, 400)(rng);
        const kernel::SamplingPlan plan = PlanFor(width, height, angle);
        for (int32_t row = 0; row < plan.outHeight; ++row) {
            const kernel::ColumnRange range = kernel::InsideColumns(plan, row);
            for (int32_t column = 0; column < plan.outWidth; ++column) {
                const bool inRange = column >= range.begin && column < range.end;
                ASSERT_EQ(inRange, SamplesInside(plan, row, column))
                    << width << " x " << height << " at " << static_cast<double>(angle) << ", row "
                    << row << ", column " << column << ", range [" << range.begin << ", "
                    << range.end << ")";
            }
        }
    }
}

// At the size limit the bounds of the range are far from 0 and far apart.
TEST(InsideColumns, IsExactAtTheSizeLimit) {
    struct Row {
        int32_t width, height;
        long double angle;
    };
    const Row rows[] = {{32767, 1, 0.01L}, {1, 32767, 90.01L}, {23170, 23170, 0.0002L},
                        {23000, 3000, 37.1L}, {3000, 23000, -123.7L}};
    for (const Row& r : rows) {
        const kernel::SamplingPlan plan = PlanFor(r.width, r.height, r.angle);
        // A few columns prove the whole row. Along a row sx and sy each only rise or only fall, so
        // the columns inside form one unbroken run: if both ends are inside, so is everything
        // between, and if the neighbours are outside, so is everything beyond.
        for (int32_t row : {0, plan.outHeight / 3, plan.outHeight / 2, plan.outHeight - 1}) {
            const kernel::ColumnRange range = kernel::InsideColumns(plan, row);
            const auto label = std::to_string(r.width) + " x " + std::to_string(r.height) + " row " +
                               std::to_string(row);
            if (range.begin < range.end) {
                EXPECT_TRUE(SamplesInside(plan, row, range.begin)) << label;
                EXPECT_TRUE(SamplesInside(plan, row, range.end - 1)) << label;
                EXPECT_TRUE(SamplesInside(plan, row, (range.begin + range.end) / 2)) << label;
            }
            // A range that starts at column 0 has no left neighbour to test. An empty range still
            // has its neighbours checked here and below.
            if (range.begin > 0) {
                EXPECT_FALSE(SamplesInside(plan, row, range.begin - 1)) << label;
            }
            if (range.end < plan.outWidth) {
                EXPECT_FALSE(SamplesInside(plan, row, range.end)) << label;
            }
        }
    }
}

} // namespace
} // namespace swivex
