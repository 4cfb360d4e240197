// SwivexItem as assistive technology finds it through Qt's accessibility API: in the
// window's tree, a graphic named by its file or by Accessible.name, described by its
// picture's size and angle, with its angle as a value a reader sets while interactive.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QImage>

#include "tests/qml/scene.h"

namespace swivex::test {
namespace {

// Each test loads the same bitmap into a Scene, asks Qt for the accessible interface of the item,
// and checks what that interface reports against the item, its window or its QML properties. The
// helper takes further QML property text, so a test can add an angle or Accessible properties
// before the item is created.
Scene PictureScene(const QString& extra) {
    // Scene holds a QQmlApplicationEngine, which can be neither copied nor moved, so it must be
    // returned as a temporary built in the caller's place. The two-argument arg() fills both
    // places in one pass, so a %1 inside the extra text would stay as it is.
    return Scene(100, 100, QStringLiteral("SwivexItem { objectName: \"item\"; anchors.fill: parent; asynchronous: false\n"
                                         "  source: \"%1\"; %2 }")
                               .arg(FixtureUrl("tests/demo/fixtures/arrow.bmp"), extra));
}

TEST(ItemAccessible, IsAGraphicInTheWindowsTreeNamedByItsFile) {
    Scene scene = PictureScene(QString());
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    ASSERT_TRUE(scene.WaitWhileLoading());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&scene.Item());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Graphic);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("arrow.bmp"));
    const QImage arrow(QStringLiteral(SWIVEX_SOURCE_DIR "/tests/demo/fixtures/arrow.bmp"));
    EXPECT_EQ(iface->text(QAccessible::Description),
              QStringLiteral("%1 × %2 pixels, turned by 0.0°").arg(arrow.width()).arg(arrow.height()));

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&scene.Window());
    ASSERT_NE(window, nullptr);
    // Comparing pointers works because Qt caches one interface per object. The link is checked
    // both ways, from item to parent and from window to child.
    EXPECT_EQ(iface->parent(), window);
    EXPECT_GE(window->indexOfChild(iface), 0);
    EXPECT_EQ(window->child(window->indexOfChild(iface)), iface);
    // Only the size is compared, since rect() is in screen coordinates and its position depends on
    // where the window was placed.
    EXPECT_EQ(iface->rect().size(), QSize(100, 100));
}

TEST(ItemAccessible, TheProgramsAccessibleNameAndDescriptionWin) {
    Scene scene = PictureScene(QStringLiteral("Accessible.name: \"Compass\"; Accessible.description: \"Points north\""));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&scene.Item());
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Compass"));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("Points north"));
}

TEST(ItemAccessible, AReaderTurnsThePictureWhileTheUserMay) {
    Scene scene = PictureScene(QStringLiteral("angle: 10"));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&scene.Item());
    QAccessibleValueInterface* value = iface->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toDouble(), 10.0);
    EXPECT_TRUE(iface->state().readOnly);
    // With interactive off the write must have no effect, so the angle stays at 10.
    value->setCurrentValue(45.0);
    EXPECT_EQ(scene.Get("angle").toDouble(), 10.0);

    scene.Set("interactive", true);
    EXPECT_TRUE(iface->state().focusable);
    // The value lies beyond a full turn and must come back as it was set, not reduced to -40.5.
    value->setCurrentValue(-400.5);
    EXPECT_EQ(scene.Get("angle").toDouble(), -400.5);
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("-400.5"));
}

} // namespace
} // namespace swivex::test
