/*
 * Pins down the numeric rules of picture rotation with tables of angles and sizes beside the
 * results expected for them. The early tests call the helpers for turn factors, angle reduction
 * and centre offsets directly, so a wrong rotation can be traced to one step. The later ones go
 * through RotatePixels and cover what it does with input it cannot turn: a non-finite angle yields
 * an empty buffer, while a bad size or pixel count throws. Tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "core/rotation.h"

namespace swivex {
namespace {

// Factors are fixed point with 65536 standing for 1. sin16 carries the opposite sign to the sine
// of the angle: 90 degrees gives -65536.
struct FactorRow {
    long double angle;
    int32_t sin16;
    int32_t cos16;
};

// Extended precision gives these exact factors; doubles miss several of them by one.
TEST(FixedRotation, FactorsAtTellingAngles) {
    // Fractions are cut towards zero, not rounded: 45 degrees gives 0.70710678 * 65536 = 46340.95,
    // stored as 46340. That is why 60 degrees expects 32767: a cosine a hair under one half loses
    // its last unit.
    const FactorRow rows[] = {
        {0, 0, 65536},           {30, -32768, 56755},    {45, -46340, 46340},
        {60, -56755, 32767},     {90, -65536, 0},        {120, -56755, -32768},
        {135, -46340, -46340},   {180, 0, -65536},       {210, 32767, -56755},
        {225, 46340, -46340},    {240, 56755, -32767},   {270, 65536, 0},
        {300, 56755, 32768},     {315, 46340, 46340},    {330, 32768, 56755},
    };
    for (const FactorRow& row : rows) {
        const FixedRotation f = ComputeFixedRotation(row.angle);
        EXPECT_EQ(f.sin16, row.sin16) << "angle " << static_cast<double>(row.angle);
        EXPECT_EQ(f.cos16, row.cos16) << "angle " << static_cast<double>(row.angle);
        // Sine is odd and cosine even, so turning the other way may flip only sin16.
        const FixedRotation negative = ComputeFixedRotation(-row.angle);
        EXPECT_EQ(negative.sin16, -row.sin16) << "angle " << -static_cast<double>(row.angle);
        EXPECT_EQ(negative.cos16, row.cos16) << "angle " << -static_cast<double>(row.angle);
    }
    // Kept out of the table because its sine may land on either side of the cut at one half, so
    // both neighbours pass.
    const FixedRotation at150 = ComputeFixedRotation(150);
    EXPECT_TRUE(at150.sin16 == -32768 || at150.sin16 == -32767) << at150.sin16;
    EXPECT_EQ(at150.cos16, -56755);
}


struct NormalizeRow {
    long double angle;
    long double expected;
};

// For example, 405 leaves 45 and -765 leaves -45 after two whole turns. At 1e30 the quotient is
// too large to hold a fraction, so nothing remains.
TEST(NormalizeAngle, KeepsTheFractionOfATurnWithTheSignOfTheAngle) {
    // Every quotient here is exact in binary, so the results are exact too.
    const NormalizeRow rows[] = {
        {0, 0},        {90, 90},       {-90, -90},     {-45, -45},       {337.5L, 337.5L},
        {360, 0},      {-360, 0},      {720, 0},       {405, 45},        {-765, -45},
        {450, 90},     {-450, -90},    {540, 180},     {630, 270},       {-630, -270},
        {495, 135},    {1e30L, 0},     {-1e30L, 0},
    };
    for (const NormalizeRow& row : rows) {
        EXPECT_EQ(NormalizeAngle(row.angle), row.expected) << static_cast<double>(row.angle);
    }
}

TEST(NormalizeAngle, StaysStrictlyInsideOneTurn) {
    const long double angles[] = {1e-30L, -1e-30L, 359.9999999999L, -359.9999999999L, 1e6L + 0.3L,
                                  -987654.321L, 4.5e15L, std::nextafter(360.0L, 0.0L)};
    for (long double a : angles) {
        const long double n = NormalizeAngle(a);
        EXPECT_LT(std::fabs(n), 360.0L) << static_cast<double>(a);
        // Zero is exempt from the sign check because a whole number of turns, such as 4.5e15,
        // leaves no remainder to carry a sign.
        EXPECT_TRUE(n == 0 || std::signbit(n) == std::signbit(a)) << static_cast<double>(a);
    }
}

struct CentreRow {
    int32_t nw, nh;
    long double a;
    int32_t hx, hy;
};

// Odd sides are never adjusted; even sides only at the exact angles of the rule, including
// 270 and -270, which are the same turns as -90 and 90.
TEST(RotatedCentre, AdjustsEvenSidesAtExactQuarterTurns) {
    // One representable step short of 90 must count as an ordinary angle, so a comparison with a
    // tolerance would fail here.
    const long double almostNinety = std::nextafter(90.0L, 0.0L);
    // The unadjusted offsets are half the sides, rounded down: 4 x 6 gives 2, 3. Angle 0 lowers
    // both to 1, 2; 90 lowers only hy; -90 lowers only hx; 180 lowers neither.
    const CentreRow rows[] = {
        {4, 6, 0, 1, 2},      {4, 6, -0.0L, 1, 2},   {5, 7, 0, 2, 3},     {4, 6, 90, 2, 2},
        {4, 6, -90, 1, 3},    {4, 6, 270, 1, 3},     {4, 6, -270, 2, 2},  {4, 6, 180, 2, 3},
        {4, 6, -180, 2, 3},   {4, 6, 45, 2, 3},      {5, 7, 270, 2, 3},   {4, 6, almostNinety, 2, 3},
    };
    for (const CentreRow& row : rows) {
        const CentreOffsets c = RotatedCentre(row.nw, row.nh, row.a);
        EXPECT_EQ(c.hx, row.hx) << row.nw << " x " << row.nh << " at " << static_cast<double>(row.a);
        EXPECT_EQ(c.hy, row.hy) << row.nw << " x " << row.nh << " at " << static_cast<double>(row.a);
    }
}

TEST(RotatePixels, AnglesThatAreNotFiniteGiveAnEmptyPicture) {
    // Size and pixel count agree here, so the angle alone accounts for the empty result.
    PixelBuffer32 source{3, 2, {1, 2, 3, 4, 5, 6}};
    const long double angles[] = {std::numeric_limits<long double>::quiet_NaN(),
                                  std::numeric_limits<long double>::infinity(),
                                  -std::numeric_limits<long double>::infinity()};
    for (long double a : angles) {
        const PixelBuffer32 result = RotatePixels(source, a, 0);
        EXPECT_EQ(result.width, 0);
        EXPECT_EQ(result.height, 0);
        EXPECT_TRUE(result.pixels.empty());
    }
}

// The size check comes before any pixel is read, so a claimed size alone must be refused.
TEST(RotatePixels, SourcesWithADiagonalOf32768OrMoreAreRefusedByName) {
    struct Row {
        int32_t width, height;
        const char* named;
    };
    // The limit concerns the diagonal, not the sides: 23171 squared twice is 1073790482, above
    // 32768 squared, 1073741824. The last row's square is near 2 to the 62nd, which 32-bit
    // arithmetic cannot hold.
    const Row rows[] = {{32768, 1, "32768 x 1"},
                        {1, 32768, "1 x 32768"},
                        {23171, 23171, "23171 x 23171"},
                        {std::numeric_limits<int32_t>::max(), 2, "2147483647 x 2"}};
    for (const Row& row : rows) {
        // No pixels are supplied, so the count is wrong as well. The length_error must come first;
        // an invalid_argument would escape the catch below and fail the test.
        PixelBuffer32 source;
        source.width = row.width;
        source.height = row.height;
        try {
            RotatePixels(source, 30, 0);
            ADD_FAILURE() << row.named << " was accepted";
        } catch (const std::length_error& e) {
            EXPECT_NE(std::string(e.what()).find(row.named), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(SourceFitsRotation(23170, 23170)); // diagonal 32767.0...
    EXPECT_TRUE(SourceFitsRotation(32767, 0));
    // One more pixel on one side is enough: the squares now add up to 1073744141.
    EXPECT_FALSE(SourceFitsRotation(23171, 23170));
}

// A buffer whose pixel count does not match its size would be read out of bounds.
TEST(RotatePixels, ABufferThatContradictsItsSizeIsRefused) {
    struct Row {
        int32_t width, height;
        size_t pixelCount;
    };
    // 3 x 2 needs exactly 6 pixels, so one too few and one too many are both refused. The negative
    // sides have short diagonals, so the size limit does not catch them first.
    const Row rows[] = {{3, 2, 5}, {3, 2, 7}, {3, 2, 0}, {-1, 4, 0}, {4, -1, 0}};
    for (const Row& row : rows) {
        PixelBuffer32 source{row.width, row.height, PixelVector(row.pixelCount, 7)};
        EXPECT_THROW(RotatePixels(source, 30, 0), std::invalid_argument)
            << row.width << " x " << row.height << " with " << row.pixelCount << " pixels";
    }
}

} // namespace
} // namespace swivex
