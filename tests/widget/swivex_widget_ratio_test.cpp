// SwivexWidget on a screen of device pixel ratio d: CTest runs this program on offscreen
// screens of several ratios. The picture must be computed straight at device resolution by
// the exact rule, never enlarged from the logical size; at d = 1 that is the control's own
// pixels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "tests/control/device_ratio_fixtures.h"
#include "tests/widget/widget_fixtures.h"

namespace swivex::test {
namespace {

// What the widget shows over white, in device pixels.
QImage DevicePixels(SwivexWidget& w, double d) {
    QImage image(RatioEdge(w.width(), d), RatioEdge(w.height(), d), QImage::Format_RGB32);
    image.setDevicePixelRatio(d);
    image.fill(Qt::white);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct RatioCase {
    const char* name;
    int32_t pictureWidth, pictureHeight;
    int32_t width, height;
    Look look;
    friend void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }
};

class WidgetAtScreenRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(WidgetAtScreenRatio, ShowsTheExactRuleAtDeviceSize) {
    const RatioCase& c = GetParam();
    const double d = QGuiApplication::primaryScreen()->devicePixelRatio();
    SwivexWidget w;
    w.resize(c.width, c.height);
    w.setPicture(PatternImage(c.pictureWidth, c.pictureHeight));
    Apply(w, c.look);
    ASSERT_EQ(w.devicePixelRatioF(), d);

    Surface parent(c.width, c.height);
    TSwivex s(nullptr);
    s.SetParent(&parent);
    s.SetBounds(0, 0, c.width, c.height);
    const auto bitmap = PatternBitmap(c.pictureWidth, c.pictureHeight);
    ShowGraphic(s, *bitmap);
    Apply(s, c.look);
    const QImage expected = ExpectedDevicePixels(s, d);
    s.SetParent(nullptr);

    EXPECT_EQ(FirstDifference(DevicePixels(w, d), expected), "") << "ratio " << d;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, WidgetAtScreenRatio,
    ::testing::Values(
        RatioCase{"Unturned", 40, 30, 100, 100, {}},
        RatioCase{"OpaqueClippedToOutline", 60, 40, 150, 150, {.angle = 30}},
        RatioCase{"TransparentCorners", 60, 40, 150, 150, {.angle = 30, .transparent = true}},
        RatioCase{"OddSizeFractionalAngle", 33, 47, 81, 77, {.angle = -73.25L, .center = true, .uniqueSize = false}},
        RatioCase{"StretchedUp", 20, 14, 201, 161, {.angle = 45, .stretch = true}},
        RatioCase{"StretchedDownTransparent", 120, 90, 61, 51, {.angle = 200, .stretch = true, .transparent = true}},
        RatioCase{"WiderThanWidget", 120, 20, 51, 60, {.angle = 12}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace swivex::test

namespace swivex::test {
namespace {

// Cropped, the widget shows at device size what the control paints on a surface of the same
// ratio (whose crop the control's own tests check against the plain rule), nearest and smooth.
TEST(WidgetAtScreenRatio, ShowsTheControlsCropAtDeviceSize) {
    const double d = QGuiApplication::primaryScreen()->devicePixelRatio();
    for (const Look look : {Look{.angle = 30, .cropCorners = true},
                            Look{.angle = -11.5L, .stretch = true, .proportional = true, .center = true, .cropCorners = true},
                            Look{.angle = 100, .stretch = true, .smooth = true, .cropCorners = true}}) {
        SCOPED_TRACE(static_cast<double>(look.angle));
        SwivexWidget w;
        w.resize(121, 97);
        w.setPicture(PatternImage(60, 40));
        Apply(w, look);
        Surface parent(121, 97);
        TSwivex s(nullptr);
        s.SetParent(&parent);
        s.SetBounds(0, 0, 121, 97);
        const auto bitmap = PatternBitmap(60, 40);
        ShowGraphic(s, *bitmap);
        Apply(s, look);
        const QImage expected = PaintAtRatio(parent, d);
        s.SetParent(nullptr);
        EXPECT_EQ(FirstDifference(DevicePixels(w, d), expected), "") << "ratio " << d;
    }
}

} // namespace
} // namespace swivex::test
