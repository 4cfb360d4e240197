// SwivexItem shows exactly the pixels SwivexWidget shows for the same file, angle, flags
// and size, both transparency modes among them.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/crop.h"

#include "tests/qml/scene.h"
#include "tests/widget/widget_fixtures.h"

namespace swivex::test {
namespace {

// One comparison of item with widget. PrintTo is found by argument-dependent lookup, so GoogleTest
// prints a failing case by its name rather than as the raw bytes of the struct.
struct ItemCase {
    const char* name;
    const char* path; // relative to the source tree; "" for the pattern bitmap made in code
    int width, height;
    Look look;
    friend void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }
};

// Gives the QML literal for a boolean, since the flags are pasted into the scene's source text.
QString Flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// smooth and cropCorners are written only when on: the other scenes keep the item's own
// defaults.
QString ItemText(const QString& url, const Look& look) {
    // Loading is synchronous, so the picture is settled once the scene is built and the tests need
    // no waiting. The angle is written with 17 significant digits, enough for a double to survive
    // the trip through text: -73.25 arrives as -73.25. %7, %8 and %9 touch because the last two
    // are either empty or bring their own leading semicolon, as in "transparent: true; smooth:
    // true".
    return QStringLiteral("SwivexItem { objectName: \"item\"; anchors.fill: parent; asynchronous: false\n"
                          "  backgroundColor: \"#4090c0\"; source: \"%1\"; angle: %2\n"
                          "  stretch: %3; proportional: %4; center: %5; uniqueSize: %6; transparent: %7%8%9 }")
        .arg(url)
        .arg(static_cast<double>(look.angle), 0, 'g', 17)
        .arg(Flag(look.stretch), Flag(look.proportional), Flag(look.center), Flag(look.uniqueSize),
             Flag(look.transparent), look.smooth ? QStringLiteral("; smooth: true") : QString(),
             look.cropCorners ? QStringLiteral("; cropCorners: true") : QString());
}

// The parameterised tests run under the prefix given at instantiation, as Pictures/ItemPixels, so
// they stay apart from the plain TEST cases below that use the same suite name.
class ItemPixels : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemPixels, EqualTheWidgets) {
    const ItemCase& c = GetParam();
    QTemporaryDir dir;
    QString path = FixturePath(c.path);
    // An empty path selects the 45 by 31 pattern. It is written to disk so that widget and item
    // both load a file, and dir is declared before them so that the file outlives both.
    if (*c.path == '\0') {
        path = dir.filePath(QStringLiteral("pattern.bmp"));
        ASSERT_TRUE(PatternImage(45, 31).save(path, "BMP"));
    }
    SwivexWidget w;
    w.resize(c.width, c.height);
    // The same colour as "#4090c0" in ItemText. The two must change together, or the cases in
    // which the background shows would differ.
    w.setBackgroundColor(QColor(0x40, 0x90, 0xC0));
    ASSERT_TRUE(w.loadPicture(path));
    Apply(w, c.look);
    const QImage expected = ShownPixels(w);

    Scene scene(c.width, c.height, ItemText(QUrl::fromLocalFile(path).toString(), c.look));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    // 1 is the item's Ready status. It can be asserted without waiting because ItemText turns
    // asynchronous off.
    ASSERT_EQ(scene.Status(), 1) << scene.Get("errorString").toString().toStdString();
    // Two empty pictures would also compare equal, so the widget's picture must first differ from
    // plain white.
    QImage blank(expected.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_NE(FirstDifference(expected, blank), ""); // something is drawn to be compared
    EXPECT_EQ(FirstDifference(scene.Grab(), expected), "");
}

// The name becomes the last part of the test's name, so it must be unique and hold only letters,
// digits and underscores. Fields left out of a Look keep its defaults. With the 45 by 31 pattern,
// 200 by 120 stretches up and 31 by 25 stretches down.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ItemPixels,
    ::testing::Values(
        ItemCase{"Unturned", "", 100, 90, {}},
        ItemCase{"OpaqueClippedToOutline", "", 150, 150, {.angle = 30}},
        ItemCase{"TransparentCorners", "", 150, 150, {.angle = 30, .transparent = true}},
        ItemCase{"FractionalNegative", "", 80, 70, {.angle = -73.25L, .center = true, .uniqueSize = false}},
        ItemCase{"StretchedUpProportional", "", 200, 120,
                 {.angle = 10, .stretch = true, .proportional = true, .center = true}},
        ItemCase{"StretchedDownTransparent", "", 31, 25, {.angle = 200, .stretch = true, .transparent = true}},
        ItemCase{"Jpeg", "tests/demo/fixtures/ARROW.JPG", 120, 110, {.angle = 33, .stretch = true}},
        ItemCase{"JpegTransparent", "tests/demo/fixtures/ARROW.JPG", 120, 110, {.angle = -20, .transparent = true}},
        ItemCase{"Metafile", "tests/platform/metafile/fixtures/shapes.wmf", 120, 110, {.angle = 60, .stretch = true}},
        ItemCase{"Icon", "tests/platform/codecs/fixtures/ico-32bit.ico", 120, 110, {.angle = 45, .stretch = true}},
        ItemCase{"Svg", "tests/platform/codecs/fixtures/svg-viewbox.svg", 120, 110, {.angle = 75, .stretch = true}},
        ItemCase{"SmoothOpaque", "", 150, 150, {.angle = 30, .smooth = true}},
        ItemCase{"SmoothStretchedDownTransparent", "", 31, 25,
                 {.angle = 200, .stretch = true, .transparent = true, .smooth = true}},
        ItemCase{"SmoothJpegStretched", "tests/demo/fixtures/ARROW.JPG", 120, 110,
                 {.angle = 33, .stretch = true, .smooth = true}},
        ItemCase{"Cropped", "", 150, 150, {.angle = 30, .cropCorners = true}},
        ItemCase{"CroppedStretchedTransparent", "", 140, 90,
                 {.angle = -12.5L, .stretch = true, .proportional = true, .center = true, .transparent = true,
                  .cropCorners = true}},
        ItemCase{"CroppedSmooth", "tests/demo/fixtures/ARROW.JPG", 120, 110,
                 {.angle = 33, .stretch = true, .smooth = true, .cropCorners = true}}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture that is not a bitmap is laid on the new background colour at once, as in the
// widget: a transparent JPEG with a flat black half, see-through once the colour is black.
TEST(ItemPixels, FollowTheNewBackgroundColourOfACopiedPicture) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("half-black.jpg"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Only columns 20 to 39 are painted, so the left half stays black. Green runs from 40 in the
    // top row to 40 + 4 * 29 = 156 in the bottom one, which keeps the right half far from black.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = image.width() / 2; x < image.width(); ++x) {
            image.setPixel(x, y, qRgb(200, 40 + 4 * y, 60));
        }
    }
    ASSERT_TRUE(image.save(path, "JPEG", 100));
    const Look look{.angle = 30, .stretch = true, .transparent = true};
    SwivexWidget w;
    w.resize(100, 100);
    w.setBackgroundColor(QColor(0x40, 0x90, 0xC0));
    ASSERT_TRUE(w.loadPicture(path));
    Apply(w, look);
    const QImage expectedBefore = ShownPixels(w);
    // The picture is not loaded again: only the colour changes between the two expected pictures,
    // so any difference comes from it.
    w.setBackgroundColor(Qt::black);
    const QImage expectedAfter = ShownPixels(w);
    ASSERT_NE(FirstDifference(expectedAfter, expectedBefore), ""); // the colour shows
    Scene scene(100, 100, ItemText(QUrl::fromLocalFile(path).toString(), look));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    // This grab also makes the item draw with the old colour first, so the next one shows whether
    // setting the property alone repaints it.
    EXPECT_EQ(FirstDifference(scene.Grab(), expectedBefore), "");
    scene.Set("backgroundColor", QColor(Qt::black));
    EXPECT_EQ(FirstDifference(scene.Grab(), expectedAfter), "");
}

// A new angle reaches the screen: the texture is made again when the turn changes.
// Switching cropCorners notifies once per change, repaints, and the implicit size follows the
// crop when uniqueSize is off.
TEST(ItemPixels, FollowCropCorners) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pattern.bmp"));
    ASSERT_TRUE(PatternImage(45, 31).save(path, "BMP"));
    const Look look{.angle = 30, .uniqueSize = false};
    Scene scene(150, 150, ItemText(QUrl::fromLocalFile(path).toString(), look));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    // The signal is looked up by its text at run time, which needs only a QObject and not the
    // item's own class in this test.
    QSignalSpy spy(&scene.Item(), SIGNAL(cropCornersChanged()));
    EXPECT_FALSE(scene.Get("cropCorners").toBool());
    const QImage whole = scene.Grab();
    scene.Set("cropCorners", true);
    // Setting the value it already has must not notify again, hence a count of 1 after two
    // assignments.
    scene.Set("cropCorners", true);
    EXPECT_EQ(spy.count(), 1);
    // The crop is worked out from the picture's 45 by 31 pixels and the angle of 30, not from the
    // 150 by 150 scene, and so is the implicit size expected of the item.
    const TRect crop = CropRect(45, 31, 30);
    EXPECT_EQ(scene.Item().implicitWidth(), crop.Width());
    EXPECT_EQ(scene.Item().implicitHeight(), crop.Height());

    SwivexWidget w;
    w.resize(150, 150);
    w.setBackgroundColor(QColor(0x40, 0x90, 0xC0));
    ASSERT_TRUE(w.loadPicture(path));
    Look cropped = look;
    cropped.cropCorners = true;
    Apply(w, cropped);
    const QImage expected = ShownPixels(w);
    // If cropping changed nothing visible, the comparison below would pass even for an item that
    // ignored the switch.
    ASSERT_NE(FirstDifference(expected, whole), "");
    EXPECT_EQ(FirstDifference(scene.Grab(), expected), "");
    // Going back is a second real change, so the count reaches 2 and the uncropped pixels must
    // return exactly.
    scene.Set("cropCorners", false);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(FirstDifference(scene.Grab(), whole), "");
}

TEST(ItemPixels, FollowANewAngle) {
    const QString path = FixturePath("tests/demo/fixtures/arrow.bmp");
    SwivexWidget w;
    w.resize(90, 90);
    ASSERT_TRUE(w.loadPicture(path));
    w.setAngle(140);
    Scene scene(90, 90, ItemText(QUrl::fromLocalFile(path).toString(), {}));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    // The result is dropped on purpose: this draws a frame at the starting angle, so that the next
    // grab has to replace a picture already drawn instead of making the first one.
    scene.Grab();
    scene.Set("angle", 140.0);
    EXPECT_EQ(FirstDifference(scene.Grab(), ShownPixels(w)), "");
}

// QQuickItem's smooth starts on; the item's starts off, so a scene that does not set it shows
// the exact turn. Switching it reaches the screen both ways.
TEST(ItemPixels, FollowTheItemsSmooth) {
    const QString path = FixturePath("tests/demo/fixtures/arrow.bmp");
    const Look exact{.angle = 37, .stretch = true};
    Look smooth = exact;
    smooth.smooth = true;
    SwivexWidget w;
    w.resize(90, 90);
    ASSERT_TRUE(w.loadPicture(path));
    Apply(w, exact);
    const QImage exactPixels = ShownPixels(w);
    Apply(w, smooth);
    const QImage smoothPixels = ShownPixels(w);
    ASSERT_NE(FirstDifference(smoothPixels, exactPixels), ""); // the two turns differ

    Scene scene(90, 90, ItemText(QUrl::fromLocalFile(path).toString(), exact));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    // ItemText leaves smooth out when it is off, so this reads the item's own default and not a
    // value set by the scene.
    EXPECT_FALSE(scene.Get("smooth").toBool());
    EXPECT_EQ(FirstDifference(scene.Grab(), exactPixels), "");
    scene.Set("smooth", true);
    EXPECT_EQ(FirstDifference(scene.Grab(), smoothPixels), "");
    scene.Set("smooth", false);
    EXPECT_EQ(FirstDifference(scene.Grab(), exactPixels), "");
}

// What a Save takes from the item is what the widget gives for the same picture and look:
// nearest or smooth, whole with see-through corners or cropped, alpha kept.
TEST(ItemPixels, TurnedPictureIsTheWidgets) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pattern.bmp"));
    ASSERT_TRUE(PatternImage(45, 31).save(path, "BMP"));
    // The three looks cover nearest whole, smooth whole with transparency, and smooth cropped.
    const Look looks[] = {{.angle = 30},
                          {.angle = -12.5L, .transparent = true, .smooth = true},
                          {.angle = 33, .smooth = true, .cropCorners = true}};
    for (const Look& look : looks) {
        SCOPED_TRACE(static_cast<double>(look.angle));
        // The widget is not resized to the scene's 100 by 100, so the comparison relies on the
        // turned picture not depending on the size of what shows it.
        SwivexWidget w;
        ASSERT_TRUE(w.loadPicture(path));
        Apply(w, look);
        const QImage expected = w.turnedPicture();
        ASSERT_FALSE(expected.isNull());
        Scene scene(100, 100, ItemText(QUrl::fromLocalFile(path).toString(), look));
        ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
        QImage turned;
        // The method is called by name through the meta-object, which fails if it is not invokable
        // or if the return type does not match. Item and test share a thread, so the call is
        // direct and turned is filled on return.
        ASSERT_TRUE(QMetaObject::invokeMethod(&scene.Item(), "turnedPicture", Q_RETURN_ARG(QImage, turned)));
        EXPECT_EQ(turned.format(), QImage::Format_ARGB32);
        EXPECT_EQ(FirstArgbDifference(turned, expected), "");
    }
    // With no source the call must still succeed and give a null image. Since none starts out
    // null, the assertion on invokeMethod is what shows that the method really ran.
    Scene empty(50, 50, QStringLiteral("SwivexItem { objectName: \"item\" }"));
    ASSERT_TRUE(empty.Ok());
    QImage none;
    ASSERT_TRUE(QMetaObject::invokeMethod(&empty.Item(), "turnedPicture", Q_RETURN_ARG(QImage, none)));
    EXPECT_TRUE(none.isNull());
}

} // namespace
} // namespace swivex::test
