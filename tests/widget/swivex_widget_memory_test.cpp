// SwivexWidget when the smooth turn cannot get its memory: the paint shows the nearest turn
// and reports nothing while it runs; errorOccurred comes once, afterwards.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "tests/support/failing_new.h"
#include "tests/widget/widget_fixtures.h"

namespace swivex::test {
namespace {

QImage Rendered(SwivexWidget& w) {
    QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    w.render(&image);
    return image;
}

TEST(WidgetSmoothMemory, APaintReportsNothingWhileItRunsAndOnceAfter) {
    SwivexWidget w;
    w.resize(90, 70);
    w.setStretch(true);
    w.setPicture(PatternImage(800, 600)); // its first halving takes 480 KB
    w.setAngle(30);
    const QImage nearest = Rendered(w);
    w.setSmooth(true);
    QSignalSpy errors(&w, &SwivexWidget::errorOccurred);
    {
        FailAllocationsFrom cap(128 * 1024);
        for (int paint = 0; paint < 3; ++paint) {
            EXPECT_EQ(FirstDifference(Rendered(w), nearest), "") << "paint " << paint;
            EXPECT_EQ(errors.count(), 0) << "nothing is said inside a paint";
        }
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.at(0).at(0).toString().startsWith(u"Out of memory")) << errors.at(0).at(0).toString().toStdString();
    Rendered(w);
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.count(), 1);
}

} // namespace
} // namespace swivex::test
