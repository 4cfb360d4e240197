/*
 * Checks the integer arithmetic that places a turned picture in a control and draws its outline on
 * the parent, against tables of exact pixel values. Later tests build on what the earlier ones
 * check: a rounding division, then the destination rectangle, then the corner points turned,
 * scaled and shifted into parent coordinates. The outline tests feed the rectangle computed from
 * the flags into the outline input, so a wrong rectangle also shows up as wrong points. The tables
 * share no state, and their checks do not stop at a failure, so one run reports each row that
 * differs.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <ostream>

#include "core/placement.h"
#include "core/rotation.h"

namespace swivex {

// These printers stand outside the unnamed namespace because GoogleTest finds them by
// argument-dependent lookup, which does not look through an unnamed namespace. Without them a
// failed comparison would show raw bytes instead of coordinates.
std::ostream& operator<<(std::ostream& os, const TRect& r) {
    return os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
std::ostream& operator<<(std::ostream& os, const TPoint& p) {
    return os << "(" << p.X << ", " << p.Y << ")";
}

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A result of -1 is ambiguous: it reports a zero divisor or a quotient outside 32 bits, but is
// also the proper answer for -1 * 1 / 2, where -0.5 rounds away from zero.
TEST(MulDiv, RoundsHalvesAwayFromZeroAndReportsFailureAsMinusOne) {
    struct Row {
        int32_t a, b, c, expected;
    };
    // The product needs more than 32 bits: (1 << 30) * 4 is 2^32, yet dividing by 8 gives 1 << 29,
    // which fits. By contrast kMin * 1 / -1 is 2^31, one more than kMax, so it fails. An ordinary
    // row: 38 * 150 / 224 is 25.4 and gives 25.
    const Row rows[] = {
        {224, 150, 224, 150}, {1, 150, 224, 1},   {38, 150, 224, 25},   {10, 10, 3, 33},
        {1, 1, 2, 1},         {-1, 1, 2, -1},     {5, 1, 2, 3},         {-5, 1, 2, -3},
        {5, 1, -2, -3},       {-5, -1, 2, 3},     {-5, 1, -2, 3},       {7, 1, 4, 2},
        {-7, 1, 4, -2},       {1, 1, 3, 0},       {2, 1, 3, 1},         {-2, 1, 3, -1},
        {0, 5, 7, 0},         {1 << 30, 4, 8, 1 << 29}, {kMax, kMax, kMax, kMax},
        {kMin, 1, 1, kMin},   {5, 7, 0, -1},      {0, 0, 0, -1},        {kMax, 2, 1, -1},
        {kMin, 1, -1, -1},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(MulDiv(r.a, r.b, r.c), r.expected) << r.a << " * " << r.b << " / " << r.c;
    }
}

TEST(OffsetRect, MovesBothCorners) {
    TRect r{1, 2, 5, 7};
    OffsetRect(r, -3, 4);
    EXPECT_EQ(r, (TRect{-2, 6, 2, 11}));
}

// A 200 x 100 picture at 30 degrees: turned 223 x 186, diagonal 224.
constexpr int32_t kDiagonal = 224;
constexpr int32_t kTurnedWidth = 223;
constexpr int32_t kTurnedHeight = 186;

// The four bools are filled by position, with uniqueSize first, whereas the flags are set with
// stretch first. A row written in the wrong order still compiles.
struct DestRow {
    int32_t clientWidth, clientHeight;
    bool uniqueSize, stretch, proportional, center;
    TRect expected;
};

TEST(ComputeDestRect, TwoHundredByHundredAtThirtyDegrees) {
    // Proportional fits the turned size to the client area: 186 * 150 / 223 gives 125 high.
    // Centring halves toward zero, so (150 - 223) / 2 is -36. With uniqueSize the scale comes from
    // the diagonal: 223 * 150 / 224 gives 149 and 186 * 150 / 224 gives 125, placed (150 - 125) /
    // 2 = 12 down. Unscaled, the picture sits (224 - 186) / 2 = 19 down in its 224 square.
    // Proportional alone only shrinks; enlarging to 300 takes stretch.
    const DestRow rows[] = {
        {150, 150, false, false, false, false, {0, 0, 223, 186}},
        {150, 150, false, false, false, true, {-36, -18, 187, 168}},
        {150, 150, false, false, true, false, {0, 0, 150, 125}},
        {150, 150, false, false, true, true, {0, 12, 150, 137}},
        {150, 150, false, true, false, false, {0, 0, 150, 150}},
        {150, 150, false, true, false, true, {0, 0, 150, 150}},
        {150, 150, false, true, true, false, {0, 0, 150, 125}},
        {150, 150, false, true, true, true, {0, 12, 150, 137}},
        {150, 150, true, false, false, false, {0, 19, 223, 205}},
        {150, 150, true, false, false, true, {-36, -18, 187, 168}},
        {150, 150, true, false, true, false, {0, 12, 149, 137}},
        {150, 150, true, false, true, true, {0, 12, 149, 137}},
        {150, 150, true, true, false, false, {0, 12, 149, 137}},
        {150, 150, true, true, false, true, {0, 12, 149, 137}},
        {150, 150, true, true, true, false, {0, 12, 149, 137}},
        {150, 150, true, true, true, true, {0, 12, 149, 137}},
        // Other client sizes.
        {300, 300, false, false, true, false, {0, 0, 223, 186}},
        {300, 300, false, false, false, true, {38, 57, 261, 243}},
        {300, 300, false, true, true, false, {0, 0, 300, 250}},
        {300, 300, false, true, true, true, {0, 25, 300, 275}},
        {300, 300, true, true, false, false, {0, 25, 299, 274}},
        {300, 300, true, false, true, false, {0, 19, 223, 205}},
        {300, 150, false, false, true, false, {0, 0, 180, 150}},
        {300, 150, false, false, true, true, {60, 0, 240, 150}},
        {300, 150, false, true, false, false, {0, 0, 300, 150}},
        {300, 150, true, true, false, false, {0, 12, 299, 137}},
        {300, 150, true, false, true, false, {0, 12, 149, 137}},
        {300, 150, true, false, true, true, {75, 12, 224, 137}},
    };
    for (const DestRow& r : rows) {
        DestRectInput in;
        // Designated initialisers must follow the declaration order of the flags, so these cannot
        // be rearranged to match the rows.
        in.flags = {.stretch = r.stretch, .proportional = r.proportional, .center = r.center,
                    .uniqueSize = r.uniqueSize};
        in.diagonalSize = kDiagonal;
        in.turnedWidth = kTurnedWidth;
        in.turnedHeight = kTurnedHeight;
        in.clientWidth = r.clientWidth;
        in.clientHeight = r.clientHeight;
        EXPECT_EQ(ComputeDestRect(in), r.expected)
            << r.clientWidth << " x " << r.clientHeight << " unique " << r.uniqueSize
            << " stretch " << r.stretch << " proportional " << r.proportional << " center "
            << r.center;
    }
}

// Without a picture nothing may divide by zero, whatever the flags.
TEST(ComputeDestRect, EmptyPictureGivesNoDivisionByZero) {
    // Each of the four low bits drives one flag, so 0 to 15 covers every combination. The
    // picture's sizes keep their defaults.
    for (int bits = 0; bits < 16; ++bits) {
        DestRectInput in;
        in.flags = {.stretch = (bits & 1) != 0, .proportional = (bits & 2) != 0,
                    .center = (bits & 4) != 0, .uniqueSize = (bits & 8) != 0};
        in.clientWidth = 40;
        in.clientHeight = 30;
        const TRect r = ComputeDestRect(in);
        // Stretch alone decides the outcome here: bits 5 (stretch and center) gives the full 40 x
        // 30, while bits 10 (proportional and uniqueSize) gives 0 x 0.
        const bool scaled = in.flags.stretch;
        EXPECT_EQ(r.Width(), scaled ? 40 : 0) << bits;
        EXPECT_EQ(r.Height(), scaled ? 30 : 0) << bits;
    }
}

// The corners run clockwise from the top left and are replaced in place. A positive angle turns
// counter-clockwise on screen: the top right corner rises to y = 0 and the top left drops to y =
// 100. Rounding may put a corner one pixel outside the turned size, as x = -1 does.
TEST(MapToRotated, CornersOfTwoHundredByHundredAtThirtyDegrees) {
    std::array<TPoint, 4> corners{{{0, 0}, {200, 0}, {200, 100}, {0, 100}}};
    MapToRotated(corners, {30, kTurnedWidth, kTurnedHeight, 200, 100});
    const std::array<TPoint, 4> expected{{{-1, 100}, {173, 0}, {223, 86}, {49, 186}}};
    EXPECT_EQ(corners, expected);
}

// Halving gives 0.5, 1.5, 2.5, -0.5, -1.5 and -2.5, which become 0, 2, 2, 0, -2 and -2. This
// differs from MulDiv, which takes halves away from zero.
TEST(ScaleAndOffset, RoundsHalvesToEven) {
    std::array<TPoint, 4> points{{{1, 1}, {3, 3}, {5, -5}, {-1, -3}}};
    ScaleAndOffset(points, {.eM11 = 0.5f, .eM22 = 0.5f, .eDx = 0, .eDy = 0});
    const std::array<TPoint, 4> expected{{{0, 0}, {2, 2}, {2, -2}, {0, -2}}};
    EXPECT_EQ(points, expected);
}

struct OutlineRow {
    const char* flags;
    bool uniqueSize, stretch, proportional, center;
    TRect destRect;
    std::array<TPoint, 4> points;
};

// The control at (40, 30) with a 150 x 150 client area.
TEST(OutlinePoints, TwoHundredByHundredAtThirtyDegreesInItsParent) {
    // Unscaled rows are the turned corners plus the rectangle's corner plus (40, 30): with Center,
    // (-1, 100) becomes (-1 - 36 + 40, 100 - 18 + 30) = (3, 112). Stretch scales each axis by
    // itself: x = 173 * 150 / 223 + 40 gives 156, y = 100 * 150 / 186 + 30 gives 111.
    const OutlineRow rows[] = {
        {"none", false, false, false, false, {0, 0, 223, 186},
         {{{39, 130}, {213, 30}, {263, 116}, {89, 216}}}},
        {"Center", false, false, false, true, {-36, -18, 187, 168},
         {{{3, 112}, {177, 12}, {227, 98}, {53, 198}}}},
        {"UniqueSize", true, false, false, false, {0, 19, 223, 205},
         {{{39, 149}, {213, 49}, {263, 135}, {89, 235}}}},
        {"Stretch", false, true, false, false, {0, 0, 150, 150},
         {{{39, 111}, {156, 30}, {190, 99}, {73, 180}}}},
        {"Stretch Proportional Center", false, true, true, true, {0, 12, 150, 137},
         {{{39, 109}, {156, 42}, {190, 100}, {73, 167}}}},
        {"all four", true, true, true, true, {0, 12, 149, 137},
         {{{39, 109}, {156, 42}, {189, 100}, {73, 167}}}},
    };
    for (const OutlineRow& r : rows) {
        DestRectInput dest;
        dest.flags = {.stretch = r.stretch, .proportional = r.proportional, .center = r.center,
                      .uniqueSize = r.uniqueSize};
        dest.diagonalSize = kDiagonal;
        dest.turnedWidth = kTurnedWidth;
        dest.turnedHeight = kTurnedHeight;
        dest.clientWidth = 150;
        dest.clientHeight = 150;
        OutlineInput in;
        in.frame = {30, kTurnedWidth, kTurnedHeight, 200, 100};
        in.sourceWidth = 200;
        in.sourceHeight = 100;
        in.destRect = ComputeDestRect(dest);
        in.left = 40;
        in.top = 30;
        // Checked before the points, so that a failure tells a wrong rectangle from a wrong
        // mapping.
        EXPECT_EQ(in.destRect, r.destRect) << r.flags;
        EXPECT_EQ(OutlinePoints(in), r.points) << r.flags;
        // The offsets are the destination's top-left corner on the parent, up to what the
        // single-precision scale leaves over.
        const TPointTransform t =
            OutlineTransform(in.destRect, kTurnedWidth, kTurnedHeight, in.left, in.top);
        // For the Center row the offsets are 40 - 36 = 4 and 30 - 18 = 12.
        EXPECT_NEAR(t.eDx, 40 + r.destRect.Left, 1e-3) << r.flags;
        EXPECT_NEAR(t.eDy, 30 + r.destRect.Top, 1e-3) << r.flags;
    }
}

struct TurnRow {
    long double angle;
    int32_t pictureWidth, pictureHeight;
    TRect destRect;
    std::array<TPoint, 4> points;
};

// A control at (0, 0) without flags. 270 and -270 are the same turns as -90 and 90 and give
// their points.
TEST(OutlinePoints, QuarterTurnsOddSidesAndFortyFiveDegrees) {
    // An even turned side moves the outline back by one pixel at certain angles: both axes at 0,
    // only y at 90, only x at -90, neither at 180. The odd 201 x 101 picture at 0 is not moved and
    // starts at (0, 0).
    const std::array<TPoint, 4> at0{{{-1, -1}, {199, -1}, {199, 99}, {-1, 99}}};
    const std::array<TPoint, 4> at90{{{0, 199}, {0, -1}, {100, -1}, {100, 199}}};
    const std::array<TPoint, 4> atMinus90{{{99, 0}, {99, 200}, {-1, 200}, {-1, 0}}};
    const std::array<TPoint, 4> at180{{{200, 100}, {0, 100}, {0, 0}, {200, 0}}};
    const TRect wide{0, 0, 200, 100};
    const TRect tall{0, 0, 100, 200};
    const TurnRow rows[] = {
        {0, 200, 100, wide, at0},
        {360, 200, 100, wide, at0},
        {-360, 200, 100, wide, at0},
        {90, 200, 100, tall, at90},
        {450, 200, 100, tall, at90},
        {-270, 200, 100, tall, at90},
        {-90, 200, 100, tall, atMinus90},
        {-450, 200, 100, tall, atMinus90},
        {270, 200, 100, tall, atMinus90},
        {180, 200, 100, wide, at180},
        {-180, 200, 100, wide, at180},
        {0, 201, 101, {0, 0, 201, 101}, {{{0, 0}, {201, 0}, {201, 101}, {0, 101}}}},
        {45, 200, 100, {0, 0, 212, 212}, {{{0, 141}, {141, 0}, {212, 71}, {71, 212}}}},
    };
    for (const TurnRow& r : rows) {
        // The angle goes in as written, here and in the frame below, so both paths must bring 450
        // or -270 down to the same turn as 90.
        const FixedRotation f = ComputeFixedRotation(r.angle);
        const RotatedSize turned =
            ComputeRotatedSize(r.pictureWidth, r.pictureHeight, f.sin16, f.cos16);
        DestRectInput dest;
        // With the flags off the 50 x 50 client area does not limit the rectangle, which keeps the
        // full turned size, such as 212 x 212 at 45 degrees.
        dest.flags = {.stretch = false, .proportional = false, .center = false, .uniqueSize = false};
        dest.turnedWidth = turned.width;
        dest.turnedHeight = turned.height;
        dest.clientWidth = 50;
        dest.clientHeight = 50;
        OutlineInput in;
        in.frame = {r.angle, turned.width, turned.height, r.pictureWidth, r.pictureHeight};
        in.sourceWidth = r.pictureWidth;
        in.sourceHeight = r.pictureHeight;
        in.destRect = ComputeDestRect(dest);
        EXPECT_EQ(in.destRect, r.destRect) << static_cast<double>(r.angle);
        EXPECT_EQ(OutlinePoints(in), r.points) << static_cast<double>(r.angle);
    }
}

} // namespace
} // namespace swivex
