// The read-out's decimal rounding, the pointer and drag angles, and the dial's needle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "demo/angle_text.h"
#include "core/drag_angle.h"
#include "demo/needle.h"

namespace swivex {
namespace {

struct ReadoutCase {
    long double angle;
    const char* separator;
    const char* expected;
};

TEST(AngleReadout, RoundsThroughEighteenDigitsThenHalfUp) {
    const ReadoutCase cases[] = {
        {0.0L, ".", "0.0\u00B0"},
        {-0.0L, ".", "0.0\u00B0"},
        {37.25L, ".", "37.3\u00B0"},
        {-37.25L, ".", "-37.3\u00B0"},
        {0.05L, ".", "0.1\u00B0"},
        {-0.05L, ".", "-0.1\u00B0"},
        {-0.04L, ".", "0.0\u00B0"},
        {0.04L, ".", "0.0\u00B0"},
        // 0.15L lies just below 0.15; its 18 digits read 0.150..., so it rounds up where a
        // direct rounding of the binary value would give 0.1.
        {0.15L, ".", "0.2\u00B0"},
        {-0.15L, ".", "-0.2\u00B0"},
        {1.05L, ".", "1.1\u00B0"},
        {400.0L, ".", "400.0\u00B0"},
        {-30.0L, ".", "-30.0\u00B0"},
        {359.95L, ".", "360.0\u00B0"},
        {99.95L, ".", "100.0\u00B0"},
        {-9.96L, ".", "-10.0\u00B0"},
        {0.000001L, ".", "0.0\u00B0"},
        {1e-4000L, ".", "0.0\u00B0"},
        // Exact ties at the 19th digit go to the even 18th digit before the cut.
        {12345678901234567.25L, ".", "12345678901234567.2\u00B0"},
        {12345678901234567.75L, ".", "12345678901234567.8\u00B0"},
        {1000000000000000005.0L, ".", "1000000000000000000.0\u00B0"},
        {1000000000000000015.0L, ".", "1000000000000000020.0\u00B0"},
        {37.25L, ",", "37,3\u00B0"},
        {-0.04L, ",", "0,0\u00B0"},
        {std::numeric_limits<long double>::infinity(), ".", "INF"},
        {-std::numeric_limits<long double>::infinity(), ".", "-INF"},
        {std::numeric_limits<long double>::quiet_NaN(), ".", "NAN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatAngleReadout(c.angle, c.separator), c.expected)
            << "angle " << static_cast<double>(c.angle);
    }
}

TEST(AngleReadout, HugeMagnitudesKeepEveryIntegerDigit) {
    const std::string text = FormatAngleReadout(1e30L, ".");
    EXPECT_EQ(text, "1000000000000000000000000000000.0\u00B0");
}

constexpr long double kPi = std::numbers::pi_v<long double>;

struct PointerCase {
    int32_t width, height, x, y;
    long double expected;
};

TEST(PointerAngle, QuadrantsAndTheVerticalCentreLine) {
    const PointerCase cases[] = {
        {100, 100, 100, 50, 0.0L},          // straight right
        {100, 100, 0, 50, kPi},             // straight left: +pi, not -pi
        {100, 100, 50, 0, -kPi / 2},        // on the centre line, above
        {100, 100, 50, 49, -kPi / 2},
        {100, 100, 50, 50, kPi / 2},        // the centre itself
        {100, 100, 50, 100, kPi / 2},       // on the centre line, below
        {75, 75, 37, 0, std::atan2(-37.5L, -0.5L)}, // odd width: never on the line
        {75, 75, 38, 75, std::atan2(37.5L, 0.5L)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PointerAngleRadians(c.width, c.height, c.x, c.y), c.expected)
            << c.width << "x" << c.height << " at " << c.x << "," << c.y;
    }
}

TEST(PointerAngle, GrowsClockwiseOnScreen) {
    // Below-right of the centre is a positive angle, above-right a negative one.
    EXPECT_GT(PointerAngleRadians(75, 75, 70, 60), 0.0L);
    EXPECT_LT(PointerAngleRadians(75, 75, 70, 10), 0.0L);
}

TEST(DragAngle, FollowsThePointerCounterClockwise) {
    // Pressed right of the centre at angle 0, moved straight above: a quarter turn up.
    const long double start = PointerAngleRadians(75, 75, 75, 37);
    const long double above = PointerAngleRadians(75, 75, 37, 0);
    const long double quarter = DragAngleDegrees(start, above, 0.0L);
    EXPECT_NEAR(static_cast<double>(quarter), 90.0, 1.0);
    EXPECT_GT(quarter, 0.0L);
    // Back the other way lowers it again.
    const long double below = PointerAngleRadians(75, 75, 37, 75);
    EXPECT_LT(DragAngleDegrees(start, below, 0.0L), 0.0L);
    // A start angle carries through unnormalised.
    EXPECT_EQ(DragAngleDegrees(0.5L, 0.5L, 400.0L), 400.0L);
    EXPECT_EQ(DragAngleDegrees(kPi / 2, 0.0L, 0.0L), 90.0L);
}

TEST(DragAngle, JumpsByAFullTurnAcrossTheLeftHorizontal) {
    // On an even picture the pointer goes from just above the left horizontal to just below.
    const long double start = PointerAngleRadians(100, 100, 100, 50);
    const long double justAbove = DragAngleDegrees(start, PointerAngleRadians(100, 100, 0, 49), 0);
    const long double justBelow = DragAngleDegrees(start, PointerAngleRadians(100, 100, 0, 51), 0);
    EXPECT_GT(justAbove, 178.0L);
    EXPECT_LT(justAbove, 180.0L);
    EXPECT_LT(justBelow, -178.0L);
    EXPECT_GT(justBelow, -180.0L);
    EXPECT_EQ(FormatAngleReadout(justAbove, "."), "178.9\u00B0");
    EXPECT_EQ(FormatAngleReadout(justBelow, "."), "-178.9\u00B0");
}

struct NeedleCase {
    long double angle;
    TPoint end;
};

TEST(Needle, EndsOnTheDial) {
    const NeedleCase cases[] = {
        {0, {66, 38}},   {45, {58, 18}},   {90, {38, 10}},  {135, {18, 18}},
        {180, {10, 38}}, {270, {38, 66}},  {-90, {38, 66}}, {-30, {62, 52}},
        {400, {59, 20}}, {40, {59, 20}},   {360, {66, 38}}, {-360, {66, 38}},
        {720.5L, ComputeNeedle(75, 75, 0.5L).end},
    };
    for (const auto& c : cases) {
        const NeedleGeometry g = ComputeNeedle(75, 75, c.angle);
        EXPECT_EQ(g.end, c.end) << "angle " << static_cast<double>(c.angle) << " gives "
                                << g.end.X << "," << g.end.Y;
    }
}

TEST(Needle, CentreRadiusAndHubFollowTheSize) {
    const NeedleGeometry dial = ComputeNeedle(75, 75, 0);
    EXPECT_EQ(dial.centre, (TPoint{38, 38}));
    EXPECT_EQ(dial.hub, (TRect{36, 36, 41, 41}));
    // An even 40 x 30 box: centre (20, 15), radius 10.
    const NeedleGeometry small = ComputeNeedle(40, 30, 90);
    EXPECT_EQ(small.centre, (TPoint{20, 15}));
    EXPECT_EQ(small.end, (TPoint{20, 5}));
}

} // namespace
} // namespace swivex
