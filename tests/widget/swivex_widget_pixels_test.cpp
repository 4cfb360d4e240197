// The widget shows exactly the pixels TSwivex paints, for pictures made in code and read
// from files, opaque and transparent, turned, stretched up and down.
#include <gtest/gtest.h>

#include "tests/widget/widget_fixtures.h"

namespace swivex::test {
namespace {

struct PixelCase {
    const char* name;
    int32_t pictureWidth, pictureHeight; // a pattern picture made in code
    int32_t width, height;               // the widget's size
    Look look;
    friend void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }
};

class PatternPixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PatternPixels, EqualTheControlsOwn) {
    const PixelCase& c = GetParam();
    SwivexWidget w;
    w.resize(c.width, c.height);
    w.setPicture(PatternImage(c.pictureWidth, c.pictureHeight));
    Apply(w, c.look);
    const QImage expected = ControlPixels(c.width, c.height, [&](TSwivex& s) {
        ShowGraphic(s, *PatternBitmap(c.pictureWidth, c.pictureHeight));
        Apply(s, c.look);
    });
    // Something is drawn: a blank widget would equal a blank control.
    QImage blank(expected.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_NE(FirstDifference(expected, blank), "");
    EXPECT_EQ(FirstDifference(ShownPixels(w), expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PatternPixels,
    ::testing::Values(
        PixelCase{"Unturned", 40, 30, 100, 100, {}},
        PixelCase{"OpaqueClippedToOutline", 60, 40, 150, 150, {.angle = 30}},
        PixelCase{"TransparentCorners", 60, 40, 150, 150, {.angle = 30, .transparent = true}},
        PixelCase{"Turned725", 50, 30, 90, 90, {.angle = 725}},
        PixelCase{"FractionalNegative", 33, 47, 80, 70, {.angle = -73.25L, .center = true, .uniqueSize = false}},
        PixelCase{"StretchedUp", 20, 14, 200, 160, {.angle = 45, .stretch = true}},
        PixelCase{"StretchedUpProportional", 20, 14, 200, 120, {.angle = 10, .stretch = true, .proportional = true, .center = true}},
        PixelCase{"StretchedDown", 120, 90, 61, 50, {.angle = 200, .stretch = true, .transparent = true}},
        PixelCase{"ProportionalShrinksLarge", 160, 100, 70, 90, {.angle = 95, .proportional = true, .uniqueSize = false}},
        PixelCase{"WiderThanWidget", 120, 20, 50, 60, {.angle = 12}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures that are not bitmaps are laid on the background colour first; the widget's
// background colour is the control's Color.
struct FileCase {
    const char* name;
    const char* path;
    Look look;
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class FilePixels : public ::testing::TestWithParam<FileCase> {};

TEST_P(FilePixels, EqualTheControlsOwn) {
    const FileCase& c = GetParam();
    const QColor background(0x40, 0x90, 0xC0);
    SwivexWidget w;
    w.resize(120, 110);
    w.setBackgroundColor(background);
    ASSERT_TRUE(w.loadPicture(FixturePath(c.path)));
    Apply(w, c.look);
    const QImage expected = ControlPixels(120, 110, [&](TSwivex& s) {
        s.SetColor(0xC09040);
        s.Picture().LoadFromFile(FixturePath(c.path).toStdString());
        Apply(s, c.look);
    });
    EXPECT_EQ(FirstDifference(ShownPixels(w), expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, FilePixels,
    ::testing::Values(FileCase{"Jpeg", "tests/demo/fixtures/ARROW.JPG", {.angle = 33, .stretch = true}},
                      FileCase{"JpegTransparent", "tests/demo/fixtures/ARROW.JPG", {.angle = -20, .transparent = true}},
                      FileCase{"Bitmap", "tests/demo/fixtures/arrow.bmp", {.angle = 150, .proportional = true}},
                      FileCase{"Metafile", "tests/platform/metafile/fixtures/shapes.wmf", {.angle = 60, .stretch = true}},
                      FileCase{"Icon", "tests/platform/codecs/fixtures/ico-32bit.ico", {.angle = 45, .stretch = true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidgetShows, FollowTheNewBackgroundColourOfACopiedPicture) {
    SwivexWidget w;
    w.resize(100, 100);
    ASSERT_TRUE(w.loadPicture(FixturePath("tests/platform/metafile/fixtures/shapes.wmf")));
    w.setAngle(30);
    w.setBackgroundColor(QColor(0x11, 0x22, 0x33));
    const QImage expected = ControlPixels(100, 100, [&](TSwivex& s) {
        s.SetColor(0x332211);
        s.Picture().LoadFromFile(FixturePath("tests/platform/metafile/fixtures/shapes.wmf").toStdString());
        s.SetAngle(30);
    });
    EXPECT_EQ(FirstDifference(ShownPixels(w), expected), "");
}

// In a form designer the control frames itself, with or without a picture.
TEST(WidgetShows, TheControlsDesignFrameInDesignMode) {
    for (const bool withPicture : {false, true}) {
        SwivexWidget w;
        w.resize(90, 70);
        w.setDesignMode(true);
        EXPECT_TRUE(w.designMode());
        if (withPicture) {
            w.setPicture(PatternImage(30, 20));
            w.setAngle(20);
        }
        const QImage expected = ControlPixels(90, 70, [&](TSwivex& s) {
            s.SetDesigning(true);
            if (withPicture) {
                ShowGraphic(s, *PatternBitmap(30, 20));
                s.SetAngle(20);
            }
        });
        EXPECT_EQ(expected.pixel(0, 0) & 0xFFFFFFu, 0u); // the frame is there to be compared
        EXPECT_EQ(FirstDifference(ShownPixels(w), expected), "") << withPicture;
    }
}

TEST(WidgetShows, LeaveWhatIsBehindWhereNothingIsPainted) {
    SwivexWidget w;
    w.resize(50, 40);
    QImage image = ShownPixels(w);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(49, 39) & 0xFFFFFFu, 0xFFFFFFu);
}

} // namespace
} // namespace swivex::test
