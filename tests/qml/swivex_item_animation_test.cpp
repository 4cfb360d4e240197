// SwivexItem playing an animated GIF: frames and their signal, the frame count, stepping a
// paused animation, waiting while its window is minimised.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "tests/platform/codecs/animation_files.h"
#include "tests/qml/scene.h"

namespace swivex::test {
namespace {

// Three frames on a 12 x 8 canvas, 20 ms each, for ever: red, a green block, a blue block.
QString AnimationUrl(const QTemporaryDir& dir) {
    const std::vector<uint8_t> bytes =
        WriteGif(12, 8, {{0, 0, 12, 8, 0, 2}, {3, 2, 6, 4, 1, 2}, {8, 4, 4, 4, 2, 2}}, 0).bytes;
    const QString path = dir.filePath(QStringLiteral("a.gif"));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return QUrl::fromLocalFile(path).toString();
}

QString Item(const QString& url) {
    return QStringLiteral("SwivexItem { objectName: \"item\"; anchors.fill: parent; angle: 30; stretch: true\n"
                          "  source: \"%1\" }")
        .arg(url);
}

TEST(ItemAnimation, PlaysStepsAndWaitsWhileMinimised) {
    QTemporaryDir dir;
    Scene scene(60, 60, Item(AnimationUrl(dir)));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    ASSERT_TRUE(scene.WaitWhileLoading());
    EXPECT_EQ(scene.Get("frameCount").toInt(), 3);
    EXPECT_TRUE(scene.Get("animated").toBool());
    QSignalSpy frames(&scene.Item(), SIGNAL(frameChanged()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 4; }, 2000));

    scene.Window().setWindowState(Qt::WindowMinimized);
    QTest::qWait(20);
    frames.clear();
    QTest::qWait(100);
    EXPECT_EQ(frames.size(), 0);
    scene.Window().setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 2; }, 2000));

    scene.Set("animated", false);
    scene.Set("currentFrame", 0);
    QTest::qWait(50);
    const QImage first = scene.Grab();
    frames.clear();
    scene.Set("currentFrame", 2);
    EXPECT_EQ(frames.size(), 1);
    EXPECT_EQ(scene.Get("currentFrame").toInt(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scene.Grab() != first; }, 1000));
    QTest::qWait(80);
    EXPECT_EQ(frames.size(), 1);
}

} // namespace
} // namespace swivex::test
