// SwivexItem with interactive on turns by keys and by a drag as SwivexWidget does, and not
// at all with it off.
#include <gtest/gtest.h>

#include "tests/qml/scene.h"

namespace swivex::test {
namespace {

// Each test builds a 100 x 100 scene whose item starts at angle 10, sends key or mouse events to
// the window, and reads the angle back. No source is set, so there is no loading to wait for. The
// window must be active and the item focused before keys are sent, or they may not reach the item.
Scene InteractiveScene(bool interactive) {
    return Scene(100, 100, QStringLiteral("SwivexItem { objectName: \"item\"; anchors.fill: parent; angle: 10\n"
                                          "  interactive: %1; focus: true }")
                               .arg(interactive ? "true" : "false"));
}

TEST(ItemInput, KeysTurnByTheWidgetsSteps) {
    // From 10, the arrow keys move by 1 and the page keys by 15, so Page Down gives 10 - 15 = -5,
    // not 355. Home goes to 0, and A changes nothing.
    const std::pair<Qt::Key, double> cases[] = {
        {Qt::Key_Left, 11}, {Qt::Key_Up, 11}, {Qt::Key_Right, 9}, {Qt::Key_Down, 9},
        {Qt::Key_PageUp, 25}, {Qt::Key_PageDown, -5}, {Qt::Key_Home, 0}, {Qt::Key_A, 10}};
    for (const auto& [key, expected] : cases) {
        // A new scene for each key starts again at 10, so no case depends on the one before.
        Scene scene = InteractiveScene(true);
        ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
        scene.Window().requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.Window()));
        scene.Item().forceActiveFocus();
        QTest::keyClick(&scene.Window(), key);
        EXPECT_EQ(scene.Get("angle").toDouble(), expected) << key;
    }
}

TEST(ItemInput, NothingTurnsWhenNotInteractive) {
    Scene scene = InteractiveScene(false);
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    scene.Window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.Window()));
    scene.Item().forceActiveFocus();
    QTest::keyClick(&scene.Window(), Qt::Key_Left);
    QTest::mousePress(&scene.Window(), Qt::LeftButton, {}, QPoint(90, 50));
    QTest::mouseMove(&scene.Window(), QPoint(50, 10));
    QTest::mouseRelease(&scene.Window(), Qt::LeftButton, {}, QPoint(50, 10));
    // Left alone would have given 11, and the drag is the one that adds 90 when interactive is on.
    EXPECT_EQ(scene.Get("angle").toDouble(), 10);
}

// A quarter turn of the pointer about the centre, counter-clockwise on screen, turns the
// picture a quarter turn further.
TEST(ItemInput, ADragTurnsAboutTheCentre) {
    Scene scene = InteractiveScene(true);
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    scene.Window().requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&scene.Window()));
    // The centre is (50, 50), so the pointer goes from 40 pixels right of it to 40 above, and 10 +
    // 90 = 100.
    QTest::mousePress(&scene.Window(), Qt::LeftButton, {}, QPoint(90, 50));
    QTest::mouseMove(&scene.Window(), QPoint(50, 10));
    QTest::mouseRelease(&scene.Window(), Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_NEAR(scene.Get("angle").toDouble(), 100, 1e-9);
}

} // namespace
} // namespace swivex::test
