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
        PixelCase{"WiderThanWidget", 120, 20, 50, 60, {.angle = 12}},
        PixelCase{"Cropped", 60, 40, 150, 150, {.angle = 30, .cropCorners = true}},
        PixelCase{"CroppedStretchedTransparent", 20, 14, 200, 120,
                  {.angle = -17.5L, .stretch = true, .proportional = true, .center = true, .transparent = true, .cropCorners = true}},
        PixelCase{"CroppedSmooth", 90, 50, 120, 100,
                  {.angle = 8, .stretch = true, .proportional = true, .smooth = true, .cropCorners = true}}),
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

// The widget writes straight into the image its painter draws on when it can (a 32-bit image
// at whole device pixels: the raster backing store), and otherwise paints a buffer and lets
// Qt blend it. Both ways must show the same pixels, wherever the widget lies in the target
// and whatever part of it is asked for; what lies outside the part asked for is never touched.
TEST(WidgetShows, TheSamePixelsWrittenStraightOrThroughItsBuffer) {
    struct Target {
        const char* name;
        QImage::Format format; // RGB32 is written straight; ARGB32 goes through the buffer
        QPoint offset;
        QRegion region; // in widget coordinates; empty for all of it
    };
    const Target targets[] = {
        {"straight, whole", QImage::Format_RGB32, {0, 0}, {}},
        {"straight, placed and partly", QImage::Format_RGB32, {13, 7}, QRegion(20, 10, 70, 50) + QRegion(0, 100, 40, 20)},
        {"premultiplied, placed", QImage::Format_ARGB32_Premultiplied, {5, 21}, QRegion(3, 3, 100, 100)},
        {"through the buffer, placed and partly", QImage::Format_ARGB32, {13, 7}, QRegion(20, 10, 70, 50) + QRegion(0, 100, 40, 20)},
    };
    for (const bool transparent : {false, true}) {
        SwivexWidget w;
        w.resize(150, 130);
        w.setPicture(PatternImage(60, 40));
        Apply(w, {.angle = 33, .transparent = transparent});
        const QImage expected = ControlPixels(150, 130, [&](TSwivex& s) {
            ShowGraphic(s, *PatternBitmap(60, 40));
            Apply(s, {.angle = 33, .transparent = transparent});
        });
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(t.name) + (transparent ? ", transparent" : ", opaque"));
            // The control's pixels are made over white; where it paints nothing the target's
            // own colour must stay (the pattern has no white pixel).
            const QRgb green = qRgb(10, 200, 30);
            QImage image(200, 180, t.format);
            image.fill(green);
            w.render(&image, t.offset, t.region, QWidget::DrawChildren);
            // render puts the top-left corner of the part asked for at the offset.
            const QRegion asked = t.region.isEmpty() ? QRegion(w.rect()) : t.region & w.rect();
            const QPoint corner = asked.boundingRect().topLeft();
            std::string first;
            for (int y = 0; y < image.height() && first.empty(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QPoint p = QPoint(x, y) - t.offset + corner;
                    const bool painted = asked.contains(p) && (expected.pixel(p) & 0xFFFFFF) != 0xFFFFFF;
                    const QRgb want = painted ? expected.pixel(p) : green;
                    if ((image.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF)) {
                        first = std::to_string(x) + "," + std::to_string(y);
                        break;
                    }
                }
            }
            EXPECT_EQ(first, "");
        }
    }
}

} // namespace
} // namespace swivex::test
