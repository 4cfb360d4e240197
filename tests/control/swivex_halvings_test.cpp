// The halvings of a large picture are made on another thread: the first smooth paint shows
// the exact nearest turn at once, one repaint follows with the smooth turn, the same pixels as
// halvings made in the paint; a control that goes, or a picture that changes, meanwhile is safe.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/smooth_turn.h"
#include "platform/graphics/smooth_picture.h"
#include "tests/control/swivex_fixtures.h"

namespace swivex::test {
namespace {

constexpr int32_t kSide = 300;
// Above the size whose halvings a paint makes itself.
constexpr int32_t kPictureWidth = 1400, kPictureHeight = 1000;

TSwivex* AddControl(Surface& parent, bool smooth) {
    auto* s = new TSwivex(&parent);
    s->SetParent(&parent);
    s->SetBounds(10, 10, kSide, kSide);
    s->SetStretch(true);
    s->SetProportional(true);
    s->SetCenter(true);
    s->SetSmooth(smooth);
    s->SetAngle(30);
    return s;
}

// The paint with halvings made on this thread: the same source, turned and laid over white.
std::unique_ptr<TBitmap> SmoothReference(TSwivex& s, int32_t side) {
    const SmoothPicture picture = SmoothPictureOf(*s.SourceBitmap());
    const SmoothPyramid pyramid(picture);
    const TRect dest = s.GetDestRect().Moved(10, 10);
    const PixelBuffer32 turned =
        RotateStretchedSmooth(picture, pyramid, s.Angle(), {dest.Width(), dest.Height(), {0, 0, dest.Width(), dest.Height()}});
    auto white = SolidBitmap(side, side, clWhite);
    for (int32_t y = dest.Top; y < dest.Bottom; ++y) {
        for (int32_t x = dest.Left; x < dest.Right; ++x) {
            uint32_t& out = white->Pixels().at(x, side - 1 - y);
            out = Over(turned.at(x - dest.Left, dest.Bottom - 1 - y), out);
        }
    }
    return white;
}

// Runs the event loop until the control asks for a repaint, for ten seconds at most.
bool WaitForRepaint(Surface& parent) {
    const std::size_t before = parent.invalidated.size();
    QElapsedTimer timer;
    timer.start();
    while (parent.invalidated.size() == before && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return parent.invalidated.size() != before;
}

TEST(SwivexHalvings, TheNearestTurnShowsUntilTheyAreReadyThenTheSmoothOne) {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    const StandInGraphic picture("TJPEGImage", kPictureWidth, kPictureHeight, clRed);
    Surface nearestParent(kSide + 20, kSide + 20);
    ShowGraphic(*AddControl(nearestParent, false), picture);
    const std::unique_ptr<TBitmap> nearest = nearestParent.Paint();

    Surface parent(kSide + 20, kSide + 20);
    TSwivex* s = AddControl(parent, true);
    ShowGraphic(*s, picture);
    EXPECT_EQ(parent.Paint()->Pixels(), nearest->Pixels()) << "the first paint waits for nothing";
    ASSERT_TRUE(WaitForRepaint(parent));
    const std::unique_ptr<TBitmap> smooth = parent.Paint();
    EXPECT_NE(smooth->Pixels(), nearest->Pixels());
    EXPECT_EQ(smooth->Pixels(), SmoothReference(*s, kSide + 20)->Pixels());
}

TEST(SwivexHalvings, AControlThatGoesOrAPictureThatChangesMeanwhileIsSafe) {
    const StandInGraphic first("TJPEGImage", kPictureWidth, kPictureHeight, clRed);
    const StandInGraphic second("TJPEGImage", kPictureHeight, kPictureWidth, clBlue);
    {
        Surface parent(kSide + 20, kSide + 20);
        TSwivex* s = AddControl(parent, true);
        ShowGraphic(*s, first);
        parent.Paint();
        delete s; // its halvings stop with it; what they would have posted finds nothing
        const std::size_t before = parent.invalidated.size();
        QCoreApplication::processEvents();
        EXPECT_EQ(parent.invalidated.size(), before);
    }
    Surface parent(kSide + 20, kSide + 20);
    TSwivex* s = AddControl(parent, true);
    ShowGraphic(*s, first);
    parent.Paint();
    ShowGraphic(*s, second); // the first picture's halvings stop; the second's start on the next paint
    parent.Paint();
    ASSERT_TRUE(WaitForRepaint(parent));
    // Only the second's halvings came back: what shows is its smooth turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.Paint()->Pixels(), SmoothReference(*s, kSide + 20)->Pixels());
}

} // namespace
} // namespace swivex::test
