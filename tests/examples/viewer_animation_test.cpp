// The viewer's animation controls on the offscreen platform: shown for an animated picture
// only, play and pause, stepping round the ends.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "examples/viewer/animation_controls.h"
#include "examples/viewer/viewer_window.h"
#include "tests/platform/codecs/animation_files.h"
#include "widget/swivex_widget.h"

namespace swivex::test {
namespace {

// The file is closed when the function returns, so its bytes are all written before the caller
// opens the path.
QString Written(const QTemporaryDir& dir, const char* name, const std::vector<uint8_t>& bytes) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}

TEST(ViewerAnimation, PlaysPausesAndStepsAnAnimatedPictureOnly) {
    QTemporaryDir dir;
    const QString animated =
        Written(dir, "a.gif", WriteGif(12, 8, {{0, 0, 12, 8, 0, 2}, {3, 2, 6, 4, 1, 2}, {8, 4, 4, 4, 2, 2}}, 0).bytes);
    // Also a GIF but with one frame, so hiding the controls must depend on the frames and not on
    // the kind of file.
    const QString still = Written(dir, "s.gif", WriteGif(12, 8, {{0, 0, 12, 8, 0, 2}}).bytes);
    ViewerWindow window;
    window.show();
    auto* controls = window.findChild<AnimationControls*>();
    ASSERT_NE(controls, nullptr);
    EXPECT_FALSE(controls->isVisible()); // no picture yet

    ASSERT_TRUE(window.openFile(animated));
    EXPECT_TRUE(controls->isVisible());
    SwivexWidget* swivex = window.swivex();
    // No button has been pressed: opening an animated picture starts it playing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return swivex->currentFrame() != 0; }, 2000));

    controls->playButton()->click();
    EXPECT_FALSE(swivex->animated());
    // The name tells what the next click will do, so a paused picture offers Play.
    EXPECT_EQ(controls->playButton()->accessibleName(), QStringLiteral("Play"));
    // Playback may have stopped on any frame; setting the last one makes the step round the end
    // certain. Frames count from 0 here but from 1 in the text, so frame 0 reads "Frame 1 of 3".
    swivex->setCurrentFrame(2);
    controls->nextButton()->click(); // round the end
    EXPECT_EQ(swivex->currentFrame(), 0);
    EXPECT_EQ(controls->frameText(), QStringLiteral("Frame 1 of 3"));
    controls->previousButton()->click();
    EXPECT_EQ(swivex->currentFrame(), 2);
    // Events run during this wait, so a timer still going would get its chance to move the frame.
    QTest::qWait(80);
    EXPECT_EQ(swivex->currentFrame(), 2); // paused
    controls->playButton()->click();
    EXPECT_TRUE(swivex->animated());
    // Playing resumes from frame 2, so leaving that frame is the sign of it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return swivex->currentFrame() != 2; }, 2000));

    ASSERT_TRUE(window.openFile(still));
    EXPECT_FALSE(controls->isVisible());
}

} // namespace
} // namespace swivex::test
