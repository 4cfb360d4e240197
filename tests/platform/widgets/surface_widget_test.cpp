// A panel's surface: pending repaints carried out at once, one off-screen image per size.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <vector>

#include "platform/widgets/surface_widget.h"

namespace swivex {
namespace {

// The paint function writes only inside the rectangle it is given and records it, so both the
// calls and the pixels show what was repainted. The first paint fills the surface with colour 0;
// its record is then cleared, so that later counts start from nothing.
TEST(SurfaceWidget, UpdateNowPaintsOnlyWhatIsPendingThroughOneOffScreenImage) {
    SurfaceWidget widget;
    widget.resize(40, 30);
    widget.SetBuffering(Buffering::OffScreen);
    std::vector<QRect> painted;
    int colour = 0;
    widget.SetPaint([&](QImage& surface, const QRect& dirty) {
        painted.push_back(dirty);
        for (int y = dirty.top(); y <= dirty.bottom(); ++y)
            for (int x = dirty.left(); x <= dirty.right(); ++x) surface.setPixel(x, y, 0xff000000u | colour);
    });
    widget.show();
    QApplication::processEvents();
    painted.clear();

    colour = 0x123456;
    // The rectangle covers x 5 to 14 and y 6 to 9. Pixel (5, 6) is therefore its first and (14, 9)
    // its last, while (4, 6) just beside it must keep the 0 of the first paint.
    widget.InvalidateRect(QRect(5, 6, 10, 4));
    EXPECT_TRUE(widget.HasPendingPaint());
    widget.UpdateNow(); // synchronous: no event loop in between
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], QRect(5, 6, 10, 4));
    EXPECT_FALSE(widget.HasPendingPaint());
    EXPECT_EQ(widget.OffScreenImage().pixel(5, 6) & 0xffffffu, 0x123456u);
    EXPECT_EQ(widget.OffScreenImage().pixel(4, 6) & 0xffffffu, 0u);
    EXPECT_EQ(widget.grab().toImage().pixel(14, 9) & 0xffffffu, 0x123456u);

    // Twenty full repaints at one size must reuse the image made for the first paint; only the
    // change from 40 to 50 pixels in width calls for a second one.
    for (int i = 0; i < 20; ++i) {
        widget.InvalidateRect(QRect(0, 0, 40, 30));
        widget.UpdateNow();
    }
    EXPECT_EQ(widget.OffScreenAllocations(), 1);
    widget.resize(50, 30);
    widget.InvalidateRect(QRect(0, 0, 50, 30));
    widget.UpdateNow();
    EXPECT_EQ(widget.OffScreenAllocations(), 2);
    EXPECT_EQ(widget.OffScreenImage().size(), QSize(50, 30));

    // Nothing pending: nothing painted.
    painted.clear();
    widget.UpdateNow();
    EXPECT_TRUE(painted.empty());
    // Outside the client area: nothing pending.
    widget.InvalidateRect(QRect(60, 0, 5, 5));
    EXPECT_FALSE(widget.HasPendingPaint());
}

// The events are sent directly, so each has been handled when sendEvent() returns. The move has no
// button of its own but the left one held, as in a drag that has left the widget.
TEST(SurfaceWidget, HandsMouseInputOnInClientCoordinates) {
    SurfaceWidget widget;
    widget.resize(40, 30);
    std::vector<SurfaceMouseEvent> got;
    widget.SetMouse([&](const SurfaceMouseEvent& e) { got.push_back(e); });
    const QPointF at(7, 9);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, widget.mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(-5, 50), widget.mapToGlobal(QPointF(-5, 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &dbl);
    QApplication::sendEvent(&widget, &move);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].action, MouseAction::Down);
    EXPECT_EQ(got[0].position, QPoint(7, 9));
    EXPECT_EQ(got[0].modifiers, Qt::ShiftModifier);
    EXPECT_EQ(got[1].action, MouseAction::DoubleClick);
    EXPECT_EQ(got[2].action, MouseAction::Move);
    EXPECT_EQ(got[2].position, QPoint(-5, 50)); // outside: still delivered, as under capture
}

} // namespace
} // namespace swivex
