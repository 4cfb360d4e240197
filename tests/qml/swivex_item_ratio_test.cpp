// SwivexItem in a window of device pixel ratio d (CTest runs this program at several Qt
// scale factors, which, unlike an offscreen screen's own ratio, reach shown windows too):
// the item's texture is the control's picture computed at device size by the exact rule,
// never a logical-size picture enlarged by the scene graph.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include "tests/control/device_ratio_fixtures.h"
#include "tests/qml/scene.h"
#include "tests/widget/widget_fixtures.h"

namespace swivex::test {
namespace {

struct RatioCase {
    const char* name;
    int width, height;
    Look look;
    friend void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }
};

class ItemAtScreenRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(ItemAtScreenRatio, ShowsTheExactRuleAtDeviceSize) {
    const RatioCase& c = GetParam();
    const double d = QGuiApplication::primaryScreen()->devicePixelRatio();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pattern.bmp"));
    ASSERT_TRUE(PatternImage(45, 31).save(path, "BMP"));

    Surface parent(c.width, c.height);
    TSwivex s(nullptr);
    s.SetParent(&parent);
    s.SetBounds(0, 0, c.width, c.height);
    const auto bitmap = PatternBitmap(45, 31);
    ShowGraphic(s, *bitmap);
    Apply(s, c.look);
    const QImage expected = ExpectedDevicePixels(s, d);
    s.SetParent(nullptr);

    // The window is larger than the item: the software renderer blends the window's own
    // edge when it ends inside a device pixel, and only the item's edge is at stake here.
    Scene scene(c.width + 2, c.height + 2,
                QStringLiteral("SwivexItem { objectName: \"item\"; width: %5; height: %6; asynchronous: false\n"
                               "  source: \"%1\"; angle: %2; stretch: %3; transparent: %4 }")
                    .arg(QUrl::fromLocalFile(path).toString())
                    .arg(static_cast<double>(c.look.angle), 0, 'g', 17)
                    .arg(c.look.stretch ? "true" : "false", c.look.transparent ? "true" : "false")
                    .arg(c.width)
                    .arg(c.height));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    ASSERT_EQ(scene.Window().effectiveDevicePixelRatio(), d);
    EXPECT_EQ(FirstDifference(scene.Grab().copy(QRect(QPoint(0, 0), expected.size())), expected), "") << "ratio " << d;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ItemAtScreenRatio,
    ::testing::Values(RatioCase{"OpaqueClippedToOutline", 150, 150, {.angle = 30}},
                      RatioCase{"TransparentCorners", 150, 150, {.angle = 30, .transparent = true}},
                      RatioCase{"OddSizeStretchedFractional", 81, 77, {.angle = -73.25L, .stretch = true}},
                      RatioCase{"StretchedDownTransparent", 31, 25, {.angle = 200, .stretch = true, .transparent = true}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace swivex::test

namespace swivex::test {
namespace {

// Cropped, the item's texture is what the control paints on a surface of the same ratio (whose
// crop the control's own tests check against the plain rule), nearest and smooth.
TEST(ItemAtScreenRatio, ShowsTheControlsCropAtDeviceSize) {
    const double d = QGuiApplication::primaryScreen()->devicePixelRatio();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pattern.bmp"));
    ASSERT_TRUE(PatternImage(45, 31).save(path, "BMP"));
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "nearest");
        const Look look{.angle = -21.5L, .stretch = true, .proportional = true, .smooth = smooth, .cropCorners = true};
        Surface parent(131, 101);
        TSwivex s(nullptr);
        s.SetParent(&parent);
        s.SetBounds(0, 0, 131, 101);
        const auto bitmap = PatternBitmap(45, 31);
        ShowGraphic(s, *bitmap);
        Apply(s, look);
        const QImage expected = PaintAtRatio(parent, d);
        s.SetParent(nullptr);

        Scene scene(133, 103,
                    QStringLiteral("SwivexItem { objectName: \"item\"; width: 131; height: 101; asynchronous: false\n"
                                   "  source: \"%1\"; angle: -21.5; stretch: true; proportional: true; smooth: %2\n"
                                   "  cropCorners: true }")
                        .arg(QUrl::fromLocalFile(path).toString(), smooth ? "true" : "false"));
        ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
        EXPECT_EQ(FirstDifference(scene.Grab().copy(QRect(QPoint(0, 0), expected.size())), expected), "")
            << "ratio " << d;
    }
}

} // namespace
} // namespace swivex::test
