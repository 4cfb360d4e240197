// DragTurn, the drag the demo and the widget share: the picture follows the pointer round the
// control's centre from the angle it had at the press.
#include <gtest/gtest.h>

#include "core/drag_angle.h"

namespace swivex {
namespace {

TEST(DragTurn, FollowsThePointerRoundTheCentreFromTheStartAngle) {
    DragTurn drag;
    drag.Start(100, 100, 90, 50, 5); // straight right of (50, 50)
    const struct {
        int32_t x, y;
        long double angle;
    } moves[] = {
        {90, 50, 5},     // not moved
        {50, 10, 95},    // straight up: a quarter turn counter-clockwise
        {10, 50, -175},  // straight left: the arc tangent's pi, half a turn back
        {50, 90, -85},   // straight down: a quarter clockwise of the start
        {99, 50, 5},     // back on the start's ray, further out
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(::testing::Message() << m.x << "," << m.y);
        EXPECT_NEAR(static_cast<double>(drag.AngleAt(100, 100, m.x, m.y)),
                    static_cast<double>(m.angle), 1e-12);
    }
}

// A control that sizes itself to its turned picture moves its centre during the drag; the
// pointer is measured about the centre it has now.
TEST(DragTurn, TurnsAboutTheCentreOfTheControlAsItIsNow) {
    DragTurn drag;
    drag.Start(100, 100, 90, 50, 0);
    // The same pointer, (100, 0): straight above the centre of 200 x 100, up and right of
    // the centre of 100 x 100.
    EXPECT_NEAR(static_cast<double>(drag.AngleAt(200, 100, 100, 0)), 90.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(drag.AngleAt(100, 100, 100, 0)), 45.0, 1e-12);
}

// Halves are kept: a 75-wide control turns about (37.5, 37.5), so a press at (74, 37) and a
// move to (37, 0) make slightly less than the quarter turn that a whole-pixel centre gives.
TEST(DragTurn, KeepsTheHalfPixelOfAnOddSize) {
    DragTurn drag;
    drag.Start(75, 75, 74, 37, 0);
    EXPECT_EQ(drag.AngleAt(75, 75, 74, 37), 0.0L);
    EXPECT_NEAR(static_cast<double>(drag.AngleAt(75, 75, 37, 0)), 89.97907385793, 1e-9);
}

} // namespace
} // namespace swivex
