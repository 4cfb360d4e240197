// SwivexWidget playing an animated GIF on the offscreen platform: frames and their signal,
// stepping a paused animation, waiting while hidden or minimised.

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "tests/platform/codecs/animation_files.h"
#include "widget/swivex_widget.h"

namespace swivex::test {
namespace {

// Three frames on a 12 x 8 canvas, 20 ms each: red, a green block, a blue block.
std::vector<uint8_t> Animation(int repetitions) {
    // Each frame gives its left, top, width, height, colour and delay in hundredths of a second:
    // the second is a 6 x 4 block at (3, 2) in colour 1, shown for 2, that is 20 ms.
    return WriteGif(12, 8, {{0, 0, 12, 8, 0, 2}, {3, 2, 6, 4, 1, 2}, {8, 4, 4, 4, 2, 2}}, repetitions).bytes;
}

class WidgetAnimation : public ::testing::Test {
protected:
    // A shown widget playing the animation from a file.
    std::unique_ptr<SwivexWidget> Playing(int repetitions) {
        // The counter gives each call its own file, a0.gif then a1.gif, as one test plays two
        // widgets.
        const QString path = dir_.filePath(QStringLiteral("a%1.gif").arg(files_++));
        QFile out(path);
        const std::vector<uint8_t> bytes = Animation(repetitions);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // Closing flushes the buffered bytes, so that loadPicture finds the whole file.
        out.close();
        auto w = std::make_unique<SwivexWidget>();
        w->resize(40, 40);
        w->setAngle(30);
        // EXPECT, not ASSERT, because ASSERT returns without a value and this method returns a
        // pointer.
        EXPECT_TRUE(w->loadPicture(path));
        w->show();
        return w;
    }

private:
    QTemporaryDir dir_;
    int files_ = 0;
};

TEST_F(WidgetAnimation, PlaysOnceAndStopsOnTheLastFrame) {
    auto w = Playing(-1);
    EXPECT_EQ(w->frameCount(), 3);
    EXPECT_TRUE(w->animated());
    QSignalSpy frames(w.get(), &SwivexWidget::frameChanged);
    // Three frames make two changes, since frame 0 is already current and is not announced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 2; }, 2000));
    // Five frame times: an animation that wrongly began again would add signals here.
    QTest::qWait(100);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0][0].toInt(), 1);
    EXPECT_EQ(frames[1][0].toInt(), 2);
    EXPECT_EQ(w->currentFrame(), 2);
}

TEST_F(WidgetAnimation, StepsAPausedAnimation) {
    auto w = Playing(0);
    QSignalSpy animated(w.get(), &SwivexWidget::animatedChanged);
    w->setAnimated(false);
    ASSERT_EQ(animated.size(), 1);
    EXPECT_FALSE(animated[0][0].toBool());
    // Grabbed after the pause, so the frame cannot move on before the comparisons below.
    const QImage first = w->grab().toImage();
    QSignalSpy frames(w.get(), &SwivexWidget::frameChanged);
    w->setCurrentFrame(2);
    w->setCurrentFrame(7); // no such frame
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0][0].toInt(), 2);
    EXPECT_EQ(w->currentFrame(), 2);
    EXPECT_NE(w->grab().toImage(), first);
    // Four frame times, in which a paused animation must not advance.
    QTest::qWait(80);
    EXPECT_EQ(frames.size(), 1);
    w->setCurrentFrame(0);
    // Stepping back must give frame 0 alone, with no green or blue block left over from later
    // frames.
    EXPECT_EQ(w->grab().toImage(), first);
}

TEST_F(WidgetAnimation, WaitsWhileHiddenOrMinimised) {
    auto w = Playing(0);
    QSignalSpy frames(w.get(), &SwivexWidget::frameChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 1; }, 2000));
    w->hide();
    // A change already under way may still arrive; it is let through and cleared before the
    // counting starts.
    QTest::qWait(20);
    frames.clear();
    QTest::qWait(100);
    EXPECT_EQ(frames.size(), 0);
    w->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 3; }, 2000));

    QWidget window;
    // The window takes ownership through setParent below and deletes the widget, so the unique_ptr
    // has to let go of it.
    auto* inside = Playing(0).release();
    inside->setParent(&window);
    window.show();
    // setParent hides a widget, so it must be shown again.
    inside->show();
    QSignalSpy insideFrames(inside, &SwivexWidget::frameChanged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return insideFrames.size() >= 1; }, 2000));
    // Minimising does not hide the child itself, so this is a different case from hide() above.
    window.setWindowState(Qt::WindowMinimized);
    QTest::qWait(20);
    insideFrames.clear();
    QTest::qWait(100);
    EXPECT_EQ(insideFrames.size(), 0);
    window.setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(QTest::qWaitFor([&] { return insideFrames.size() >= 3; }, 2000));
}

} // namespace
} // namespace swivex::test
