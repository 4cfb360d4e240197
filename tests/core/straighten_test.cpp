// Straightening by a line: control points through the shown turn back to the picture, and the
// angle that makes a line level or upright.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "core/crop.h"
#include "core/placement.h"
#include "core/rotation.h"
#include "core/straighten.h"

namespace swivex {
namespace {

TEST(StraightenedAngle, LevelsNearHorizontalLinesAndStandsUpTheRest) {
    const long double lean =
        std::atan(0.1L) * 180 / std::numbers::pi_v<long double>; // 5.71 degrees
    const struct {
        const char* what;
        PointF a, b;
        long double current, expected;
        StraightLine line;
    } cases[] = {
        {"level already", {0, 0}, {100, 0}, 0, 0, StraightLine::Level},
        {"falling to the right: counter-clockwise",
         {0, 0},
         {100, 10},
         0,
         lean,
         StraightLine::Level},
        {"the same line drawn back", {100, 10}, {0, 0}, 0, lean, StraightLine::Level},
        {"rising to the right: clockwise", {0, 10}, {100, 0}, 0, -lean, StraightLine::Level},
        {"steep, foot to the right: clockwise", {0, 0}, {10, 100}, 0, -lean, StraightLine::Upright},
        {"steep, foot to the left: counter-clockwise",
         {10, 0},
         {0, 100},
         0,
         lean,
         StraightLine::Upright},
        {"45 degrees rising is levelled", {0, 10}, {10, 0}, 0, -45, StraightLine::Level},
        {"45 degrees falling is levelled", {0, 0}, {10, 10}, 0, 45, StraightLine::Level},
        {"a level line of a picture shown at 30", {0, 0}, {100, 0}, 30, 0, StraightLine::Level},
        {"an upright line of a picture shown at 80 is laid level",
         {0, 0},
         {0, 100},
         80,
         90,
         StraightLine::Level},
        {"a level line shown at 725 keeps the whole turns",
         {0, 0},
         {100, 0},
         725,
         720,
         StraightLine::Level},
        {"a level line shown at -100 stands up at -90",
         {0, 0},
         {100, 0},
         -100,
         -90,
         StraightLine::Upright},
        {"a line of the picture falling by the lean, shown at 3",
         {0, 0},
         {100, 10},
         3,
         lean,
         StraightLine::Level},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Straightening> made = StraightenedAngle(c.a, c.b, c.current);
        ASSERT_TRUE(made.has_value());
        EXPECT_NEAR(static_cast<double>(made->degrees), static_cast<double>(c.expected), 1e-12);
        EXPECT_EQ(made->line, c.line);
    }
}

TEST(StraightenedAngle, NothingForALineOfNoLengthOrAnAngleNotFinite) {
    EXPECT_FALSE(StraightenedAngle({5, 5}, {5, 5}, 0));
    EXPECT_FALSE(StraightenedAngle({0, 0}, {1, 0}, std::nanl("")));
    EXPECT_FALSE(StraightenedAngle({0, 0}, {1, 0}, INFINITY));
}

// A 300 x 200 picture at `angle`, its shown part (all, or the crop) stretched into dest.
ShownTurn ViewOf(long double angle, bool crop, TRect dest) {
    const FixedRotation f = ComputeFixedRotation(angle);
    const RotatedSize size = ComputeRotatedSize(300, 200, f.sin16, f.cos16);
    ShownTurn view;
    view.frame = {angle, size.width, size.height, 300, 200};
    view.shown = crop ? CropRect(300, 200, angle) : TRect{0, 0, size.width, size.height};
    view.dest = dest;
    return view;
}

// What the user sees decides: a line dragged on the control at screen direction s (any
// placement that keeps directions: fitted, enlarged, offset, cropped) turns the picture by
// the same amount at every current angle, and a stretch that does not keep directions is
// undone before the line is measured.
TEST(PicturePointOf, ALineDraggedOnTheControlTurnsByWhatItShowsAtAnyAngle) {
    const long double degree = std::numbers::pi_v<long double> / 180;
    const struct {
        long double screenDegrees; // the drag on the control, counter-clockwise from the right
        long double turn;          // what the picture should turn by
    } drags[] = {{0, 0},   {4, -4}, {-12.5L, 12.5L}, {44, -44},
                 {46, 44}, {90, 0}, {-87, -3},       {170, 10}};
    for (long double angle = -720; angle <= 720; angle += 7.3L) {
        for (bool crop : {false, true}) {
            const ShownTurn view = ViewOf(angle, crop, {0, 0, 1, 1});
            if (view.shown.Empty()) {
                continue;
            }
            for (const double scale : {0.37, 1.0, 2.5}) {
                // Directions kept: one scale both ways, offset within the control.
                ShownTurn fitted = view;
                const auto width = static_cast<int32_t>(std::lround(view.shown.Width() * scale));
                const auto height = static_cast<int32_t>(std::lround(view.shown.Height() * scale));
                fitted.dest = {17, -9, 17 + width, -9 + height};
                // The whole pixels leave the two scales a little apart: so far the line may lean.
                const long double tolerance =
                    std::fabs(std::log(static_cast<long double>(width) * view.shown.Height() /
                                       (static_cast<long double>(height) * view.shown.Width()))) /
                    degree;
                // Stretched to a square: the drag's direction in the turned picture is another one.
                ShownTurn squashed = view;
                squashed.dest = {0, 0, 400, 400};
                for (const auto& d : drags) {
                    SCOPED_TRACE(::testing::Message()
                                 << "angle " << static_cast<double>(angle) << " crop " << crop
                                 << " scale " << scale << " drag "
                                 << static_cast<double>(d.screenDegrees));
                    const PointF from{150, 120};
                    const PointF to{from.x + 100 * std::cos(d.screenDegrees * degree),
                                    from.y - 100 * std::sin(d.screenDegrees * degree)};
                    // Kept directions: the turn is the drag's own, within the shape's rounding.
                    const auto a = PicturePointOf(fitted, from), b = PicturePointOf(fitted, to);
                    ASSERT_TRUE(a && b);
                    EXPECT_NEAR(
                        static_cast<double>(StraightenedAngle(*a, *b, angle)->degrees - angle),
                        static_cast<double>(d.turn), static_cast<double>(tolerance) + 1e-9);
                    // Squashed: the same drag measured in the turned picture's own pixels.
                    const auto sa = PicturePointOf(squashed, from),
                               sb = PicturePointOf(squashed, to);
                    ASSERT_TRUE(sa && sb);
                    const long double tx = (to.x - from.x) * view.shown.Width() / 400;
                    const long double ty = (to.y - from.y) * view.shown.Height() / 400;
                    const long double turned = std::atan2(-ty, tx) / degree;
                    const PointF ta{0, 0},
                        tb{std::cos(turned * degree), -std::sin(turned * degree)};
                    EXPECT_NEAR(static_cast<double>(StraightenedAngle(*sa, *sb, angle)->degrees),
                                static_cast<double>(StraightenedAngle(ta, tb, 0)->degrees + angle),
                                1e-9);
                }
            }
        }
    }
}

// The picture's corners land where the control's clip outline puts them (which rounds to
// whole pixels in single precision), and a point goes there and back.
TEST(PicturePointOf, MeetsTheOutlineAndControlPointOfAtEveryTenthDegree) {
    for (int tenths = -3600; tenths <= 3600; ++tenths) {
        const long double angle = tenths / 10.0L;
        ShownTurn view = ViewOf(angle, false, {});
        view.dest = {12, 7, 12 + view.frame.turnedWidth * 3 / 2, 7 + view.frame.turnedHeight * 2};
        OutlineInput in;
        in.frame = view.frame;
        in.sourceWidth = 300;
        in.sourceHeight = 200;
        in.destRect = view.dest;
        const std::array<TPoint, 4> outline = OutlinePoints(in);
        const PointF corners[] = {{0, 0}, {300, 0}, {300, 200}, {0, 200}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(::testing::Message()
                         << "angle " << static_cast<double>(angle) << " corner " << i);
            const std::optional<PointF> shown = ControlPointOf(view, corners[i]);
            ASSERT_TRUE(shown);
            // MapToRotated rounds to a pixel of the turned picture, then the stretch rounds.
            EXPECT_NEAR(static_cast<double>(shown->x), outline[i].X, 0.5 * 1.5 + 0.5 + 1e-6);
            EXPECT_NEAR(static_cast<double>(shown->y), outline[i].Y, 0.5 * 2 + 0.5 + 1e-6);
            const std::optional<PointF> back = PicturePointOf(view, *shown);
            ASSERT_TRUE(back);
            EXPECT_NEAR(static_cast<double>(back->x), static_cast<double>(corners[i].x), 1e-9);
            EXPECT_NEAR(static_cast<double>(back->y), static_cast<double>(corners[i].y), 1e-9);
        }
    }
}

TEST(PicturePointOf, NothingWhenNothingShows) {
    ShownTurn view = ViewOf(10, false, {0, 0, 100, 100});
    EXPECT_TRUE(PicturePointOf(view, {1, 1}));
    ShownTurn noDest = view;
    noDest.dest = {};
    EXPECT_FALSE(PicturePointOf(noDest, {1, 1}));
    ShownTurn noPart = view;
    noPart.shown = {};
    EXPECT_FALSE(ControlPointOf(noPart, {1, 1}));
    ShownTurn notFinite = view;
    notFinite.frame.angleDegrees = std::nanl("");
    EXPECT_FALSE(PicturePointOf(notFinite, {1, 1}));
}

} // namespace
} // namespace swivex
