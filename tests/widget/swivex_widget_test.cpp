// Properties, signals, the size hint and picture loading of SwivexWidget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "core/crop.h"
#include "core/rotation.h"
#include "platform/pictures/graphic_formats.h"
#include "tests/support/memory_cap.h"
#include "tests/widget/widget_fixtures.h"

namespace swivex::test {
namespace {

struct FlagCase {
    const char* property;
    bool initial;
    friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.property; }
};

class WidgetFlag : public ::testing::TestWithParam<FlagCase> {};

// Each flag round-trips through the meta-object, as Designer and uic use it, and its notify
// signal fires once per real change.
TEST_P(WidgetFlag, RoundTripsAndNotifiesOncePerChange) {
    const FlagCase& c = GetParam();
    SwivexWidget w;
    w.setPicture(PatternImage(20, 10));
    const QMetaProperty p = w.metaObject()->property(w.metaObject()->indexOfProperty(c.property));
    ASSERT_TRUE(p.hasNotifySignal());
    QSignalSpy spy(&w, p.notifySignal());
    EXPECT_EQ(w.property(c.property).toBool(), c.initial);
    ASSERT_TRUE(w.setProperty(c.property, !c.initial));
    EXPECT_EQ(w.property(c.property).toBool(), !c.initial);
    ASSERT_TRUE(w.setProperty(c.property, !c.initial));
    ASSERT_TRUE(w.setProperty(c.property, c.initial));
    EXPECT_EQ(w.property(c.property).toBool(), c.initial);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toBool(), !c.initial);
}

INSTANTIATE_TEST_SUITE_P(Flags, WidgetFlag,
                         ::testing::Values(FlagCase{"stretch", false}, FlagCase{"proportional", false},
                                           FlagCase{"center", false}, FlagCase{"uniqueSize", true},
                                           FlagCase{"transparent", false}, FlagCase{"smooth", false},
                                           FlagCase{"cropCorners", false}, FlagCase{"interactive", false}),
                         [](const auto& info) { return std::string(info.param.property); });

TEST(WidgetAngle, IsKeptAsGivenAndIgnoresWhatIsNoAngle) {
    SwivexWidget w;
    w.setPicture(PatternImage(20, 10));
    QSignalSpy changed(&w, &SwivexWidget::angleChanged);
    QSignalSpy rotated(&w, &SwivexWidget::rotated);
    ASSERT_TRUE(w.setProperty("angle", 725.0));
    EXPECT_EQ(w.property("angle").toDouble(), 725.0);
    w.setExactAngle(0.1L);
    EXPECT_EQ(w.exactAngle(), 0.1L); // not rounded through a double
    w.setExactAngle(0.1L);
    w.setAngle(std::numeric_limits<double>::quiet_NaN());
    w.setAngle(std::numeric_limits<double>::infinity());
    EXPECT_EQ(w.exactAngle(), 0.1L);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(rotated.count(), 2);
}

TEST(WidgetAngle, WithoutAPictureIsStoredAndTurnsTheNextOne) {
    SwivexWidget w;
    QSignalSpy rotated(&w, &SwivexWidget::rotated);
    w.setAngle(90);
    EXPECT_EQ(w.angle(), 90.0);
    EXPECT_EQ(rotated.count(), 0); // as OnRotation: nothing was turned
    w.setUniqueSize(false);
    w.setPicture(PatternImage(40, 30));
    EXPECT_EQ(rotated.count(), 1);
    EXPECT_EQ(w.sizeHint(), QSize(30, 40));
}

TEST(WidgetPicture, RoundTripsAndNullRemovesIt) {
    SwivexWidget w;
    QSignalSpy changed(&w, &SwivexWidget::pictureChanged);
    const QImage image = PatternImage(17, 9);
    w.setPicture(image);
    EXPECT_EQ(w.picture(), image);
    EXPECT_EQ(w.diagonalSize(), 19);
    w.setPicture(QImage());
    EXPECT_TRUE(w.picture().isNull());
    EXPECT_EQ(w.diagonalSize(), 0);
    EXPECT_EQ(changed.count(), 2);
}

// An image with alpha keeps it: the picture shows what lies behind the widget through its
// translucent pixels, whatever that is, and the background colour plays no part.
TEST(WidgetPicture, TranslucentPixelsShowWhatLiesBehind) {
    SwivexWidget w;
    w.setBackgroundColor(QColor(0, 0, 200));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 255, 128));
    image.setPixel(0, 0, qRgba(255, 0, 0, 0));
    w.setPicture(image);
    EXPECT_EQ(w.picture().pixel(0, 0), qRgba(255, 0, 0, 0)) << "the alpha is kept, not flattened";
    EXPECT_EQ(w.picture().pixel(1, 0), qRgba(0, 0, 255, 128));
    w.setCenter(true);
    w.resize(20, 20);
    struct Case {
        QRgb behind, seen;
    };
    for (const Case& c : {Case{qRgb(255, 0, 0), qRgb(127, 0, 128)}, Case{qRgb(0, 255, 0), qRgb(0, 127, 128)}}) {
        for (bool smooth : {false, true}) {
            w.setProperty("smooth", smooth);
            QImage shown(20, 20, QImage::Format_ARGB32_Premultiplied);
            shown.fill(c.behind);
            w.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
            EXPECT_EQ(shown.pixel(10, 10), c.seen) << std::hex << c.behind << (smooth ? " smooth" : " nearest");
            EXPECT_EQ(shown.pixel(1, 1), c.behind) << "outside the picture";
        }
    }
}

TEST(WidgetBackgroundColor, RoundTripsAndNotifies) {
    SwivexWidget w;
    EXPECT_EQ(w.backgroundColor(), QColor(Qt::white)); // the control's starting colour, clWindow
    QSignalSpy spy(&w, &SwivexWidget::backgroundColorChanged);
    ASSERT_TRUE(w.setProperty("backgroundColor", QColor(10, 20, 30)));
    w.setBackgroundColor(QColor(10, 20, 30));
    w.setBackgroundColor(QColor());
    EXPECT_EQ(w.property("backgroundColor").value<QColor>(), QColor(10, 20, 30));
    EXPECT_EQ(spy.count(), 1);
}

// A picture laid on the starting colour, a system one, is laid again on the desktop's new
// palette (light to dark); one laid on a colour the program chose stays.
TEST(WidgetBackgroundColor, FollowsTheDesktopsPalette) {
    const QPalette light = QApplication::palette();
    QWidget window;
    SwivexWidget w(&window);
    ASSERT_TRUE(w.loadPicture(FixturePath("tests/platform/metafile/fixtures/shapes.emf")));
    const QImage before = w.picture();
    const QColor base = light.color(QPalette::Active, QPalette::Base);
    QPoint uncovered(-1, -1);
    for (int y = 0; y < before.height() && uncovered.x() < 0; ++y) {
        for (int x = 0; x < before.width(); ++x) {
            if (before.pixelColor(x, y).rgb() == base.rgb()) {
                uncovered = QPoint(x, y);
                break;
            }
        }
    }
    ASSERT_GE(uncovered.x(), 0) << "the drawing covers its whole picture";

    QPalette dark = light;
    dark.setColor(QPalette::Base, QColor(32, 33, 36));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents(); // Qt posts the widgets' palette changes
    EXPECT_EQ(w.backgroundColor(), QColor(32, 33, 36));
    EXPECT_EQ(w.picture().pixelColor(uncovered), QColor(32, 33, 36));

    w.setBackgroundColor(QColor(200, 0, 0));
    QApplication::setPalette(light);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.picture().pixelColor(uncovered), QColor(200, 0, 0));
}

struct HintCase {
    const char* name;
    int32_t pictureWidth, pictureHeight;
    bool uniqueSize;
    double angle;
    QSize hint;
    friend void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }
};

class WidgetSizeHint : public ::testing::TestWithParam<HintCase> {};

TEST_P(WidgetSizeHint, IsTheDiagonalSquareOrTheTurnedSize) {
    const HintCase& c = GetParam();
    SwivexWidget w;
    w.setUniqueSize(c.uniqueSize);
    w.setAngle(c.angle);
    if (c.pictureWidth > 0) {
        w.setPicture(PatternImage(c.pictureWidth, c.pictureHeight));
    }
    EXPECT_EQ(w.sizeHint(), c.hint);
}

INSTANTIATE_TEST_SUITE_P(Hints, WidgetSizeHint,
                         ::testing::Values(HintCase{"NoPicture", 0, 0, true, 0, QSize(105, 105)},
                                           HintCase{"Diagonal", 3, 4, true, 30, QSize(5, 5)},
                                           HintCase{"DiagonalAtEveryAngle", 100, 100, true, 45, QSize(141, 141)},
                                           HintCase{"Turned", 40, 30, false, 90, QSize(30, 40)},
                                           HintCase{"Unturned", 40, 30, false, 0, QSize(40, 30)}),
                         [](const auto& info) { return std::string(info.param.name); });

// In a child with 32 MiB of address space left: a 3000 x 2000 picture turned 30 degrees
// with uniqueSize off. The size hint is the turned size, which the whole turned bitmap
// (about 46 MB) could not have been made to measure.
[[noreturn]] void SizeHintWithoutMemory(QSize expected) {
    QImage large(3000, 2000, QImage::Format_Mono);
    large.setColorTable({qRgb(10, 20, 30), qRgb(40, 50, 60)});
    large.fill(1);
    SwivexWidget w;
    w.setUniqueSize(false);
    w.setPicture(large);
    w.setAngle(30);
    if (w.picture().isNull() || !CapMemoryAbove(32u << 20)) {
        std::_Exit(2);
    }
    const QSize hint = w.sizeHint();
    std::fprintf(stderr, "hint %d x %d", hint.width(), hint.height());
    std::_Exit(hint == expected ? 3 : 1);
}

TEST(WidgetSizeHint, IsTheTurnedSizeWithoutMakingTheTurnedBitmap) {
    if (!kCanCapMemory) {
        GTEST_SKIP() << "AddressSanitizer's address space cannot be capped";
    }
    const FixedRotation r = ComputeFixedRotation(30);
    const RotatedSize turned = ComputeRotatedSize(3000, 2000, r.sin16, r.cos16);
    const QSize expected(turned.width, turned.height);
    EXPECT_EXIT(SizeHintWithoutMemory(expected), testing::ExitedWithCode(3),
                QStringLiteral("hint %1 x %2").arg(expected.width()).arg(expected.height()).toStdString());
}

// The turned picture is the control's whole turned bitmap, at every angle asked, whatever
// the widget's size; without a picture there is none.
TEST(WidgetTurnedPicture, IsThePictureAsShownAtFullSizeWithSeeThroughCorners) {
    SwivexWidget w;
    w.resize(20, 20);
    QSignalSpy errors(&w, &SwivexWidget::errorOccurred);
    EXPECT_TRUE(w.turnedPicture().isNull());
    w.setPicture(PatternImage(41, 23));
    TSwivex control(nullptr);
    control.Picture().SetGraphic(PatternBitmap(41, 23).get());
    for (const long double angle : {0.0L, 30.0L, 90.0L, -137.5L, 725.0L}) {
        w.setExactAngle(angle);
        control.SetAngle(angle);
        const QImage turned = w.turnedPicture();
        EXPECT_EQ(turned.format(), QImage::Format_ARGB32);
        const QImage expected = TurnedPattern(41, 23, angle);
        ASSERT_EQ(turned.size(), control.RotatedBitmap().ToQImage().size()) << static_cast<double>(angle);
        EXPECT_EQ(FirstArgbDifference(turned, expected), "") << static_cast<double>(angle);
    }
    EXPECT_EQ(errors.count(), 0);
}

// Cropped, the turned picture is the crop of the whole turn, nearest; smooth, the same size and
// opaque to its edge. The size hint follows the crop.
TEST(WidgetTurnedPicture, IsTheCropWithCropCorners) {
    SwivexWidget w;
    w.resize(20, 20);
    w.setUniqueSize(false);
    w.setPicture(PatternImage(41, 23));
    QSignalSpy errors(&w, &SwivexWidget::errorOccurred);
    w.setCropCorners(true);
    for (const long double angle : {0.0L, 30.0L, 90.0L, -137.5L, 725.0L}) {
        SCOPED_TRACE(static_cast<double>(angle));
        w.setExactAngle(angle);
        const TRect crop = CropRect(41, 23, angle);
        EXPECT_EQ(w.sizeHint(), QSize(crop.Width(), crop.Height()));
        w.setSmooth(false);
        const QImage nearest = w.turnedPicture();
        const QImage expected = TurnedPattern(41, 23, angle).copy(crop.Left, crop.Top, crop.Width(), crop.Height());
        EXPECT_EQ(FirstArgbDifference(nearest, expected), "");
        w.setSmooth(true);
        const QImage smooth = w.turnedPicture();
        ASSERT_EQ(smooth.size(), expected.size());
        for (int y = 0; y < smooth.height(); ++y) {
            for (int x = 0; x < smooth.width(); ++x) {
                ASSERT_EQ(qAlpha(smooth.pixel(x, y)), 255) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(errors.count(), 0);
}

// A picture with alpha keeps it, and smooth on gives the smooth turn: at angle 0 the picture
// itself, turned a rim whose pixels are partly covered.
TEST(WidgetTurnedPicture, KeepsAlphaAndFollowsSmooth) {
    QImage picture(30, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            picture.setPixel(x, y, qRgba(200, 40 + x, 10 * y % 256, (x * 17 + y * 5) % 256));
        }
    }
    for (const bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "smooth" : "nearest");
        SwivexWidget w;
        w.resize(50, 50);
        w.setSmooth(smooth);
        w.setPicture(picture);
        // The smooth turn blends premultiplied colours, so a pixel of alpha 0 has no colour
        // of its own: compared premultiplied, the rest is exact.
        const QImage same = w.turnedPicture();
        EXPECT_EQ(FirstArgbDifference(smooth ? same.convertToFormat(QImage::Format_ARGB32_Premultiplied) : same,
                                      smooth ? picture.convertToFormat(QImage::Format_ARGB32_Premultiplied) : picture),
                  "");
        w.setAngle(30);
        const QImage turned = w.turnedPicture();
        EXPECT_EQ(qAlpha(turned.pixel(0, 0)), 0); // the corners the turn adds
        EXPECT_EQ(qAlpha(turned.pixel(turned.width() - 1, turned.height() - 1)), 0);
    }
    // Opaque: the nearest turn's rim is opaque or see-through, the smooth one's partly covered.
    for (const bool smooth : {false, true}) {
        SwivexWidget w;
        w.resize(50, 50);
        w.setSmooth(smooth);
        w.setPicture(PatternImage(41, 23));
        w.setAngle(30);
        const QImage turned = w.turnedPicture();
        int partial = 0;
        for (int y = 0; y < turned.height(); ++y) {
            for (int x = 0; x < turned.width(); ++x) {
                const int a = qAlpha(turned.pixel(x, y));
                partial += a != 0 && a != 255;
            }
        }
        EXPECT_EQ(partial > 0, smooth);
    }
}

struct LoadErrorCase {
    const char* name;
    const char* path; // under the source tree
    const char* messageStart;
    friend void PrintTo(const LoadErrorCase& c, std::ostream* os) { *os << c.name; }
};

class WidgetLoadError : public ::testing::TestWithParam<LoadErrorCase> {};

// A file that cannot be read gives the platform's message and leaves picture and angle.
TEST_P(WidgetLoadError, KeepsPictureAndAngleAndSaysWhy) {
    const LoadErrorCase& c = GetParam();
    SwivexWidget w;
    const QImage image = PatternImage(12, 8);
    w.setPicture(image);
    w.setAngle(40);
    QSignalSpy errors(&w, &SwivexWidget::errorOccurred);
    QSignalSpy changed(&w, &SwivexWidget::pictureChanged);
    EXPECT_FALSE(w.loadPicture(FixturePath(c.path)));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors.at(0).at(0).toString().startsWith(QString::fromUtf8(c.messageStart)))
        << errors.at(0).at(0).toString().toStdString();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(w.picture(), image);
    EXPECT_EQ(w.angle(), 40.0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WidgetLoadError,
    ::testing::Values(LoadErrorCase{"Missing", "tests/widget/no-such-file.bmp", "Cannot open file"},
                      LoadErrorCase{"UnknownExtension", "tests/demo/fixtures/notes.txt", "Unknown picture file extension (.txt)"},
                      LoadErrorCase{"BrokenBitmap", "tests/demo/fixtures/broken.bmp", "Bitmap image is not valid"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every suffix the widget offers is a kind the registry lists, and a file with it loads.
TEST(WidgetPicture, LoadsAFileOfEverySuffixItOffers) {
    // A fixture of each graphic class, copied under each suffix.
    const std::map<std::string, const char*> fixtureOfClass = {
        {"TBitmap", "tests/platform/codecs/fixtures/bmp-24bit.bmp"},
        {"TIcon", "tests/platform/codecs/fixtures/ico-32bit.ico"},
        {"TJPEGImage", "tests/platform/codecs/fixtures/jpeg-baseline.jpg"},
        {"TMetafile", "tests/platform/metafile/fixtures/shapes.emf"},
        {"TPngImage", "tests/platform/codecs/fixtures/png-rgb.png"},
        {"TGifImage", "tests/platform/codecs/fixtures/gif-still.gif"},
        {"TWebpImage", "tests/platform/codecs/fixtures/webp-lossless.webp"},
        {"TTiffImage", "tests/platform/codecs/fixtures/tiff-rgb.tif"},
        {"TSvgImage", "tests/platform/codecs/fixtures/svg-viewbox.svg"},
        {"THeicImage", "tests/platform/codecs/fixtures/heic-lossy.heic"},
        {"TAvifImage", "tests/platform/codecs/fixtures/avif-alpha.avif"},
        {"TJxlImage", "tests/platform/codecs/fixtures/jxl-lossless.jxl"},
    };
    const QStringList suffixes = SwivexWidget::pictureFileSuffixes();
    ASSERT_EQ(static_cast<std::size_t>(suffixes.size()), GraphicFileFormats().size());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& suffix : suffixes) {
        SCOPED_TRACE(suffix.toStdString());
        const GraphicFileFormat* format = FindFileFormat(suffix.toStdString());
        ASSERT_NE(format, nullptr);
        const auto fixture = fixtureOfClass.find(format->className);
        ASSERT_NE(fixture, fixtureOfClass.end()) << "no fixture of class " << format->className;
        const QString path = dir.filePath(QStringLiteral("picture.") + suffix);
        ASSERT_TRUE(QFile::copy(FixturePath(fixture->second), path));
        SwivexWidget w;
        QSignalSpy errors(&w, &SwivexWidget::errorOccurred);
        EXPECT_TRUE(w.loadPicture(path));
        EXPECT_EQ(errors.count(), 0);
        EXPECT_GT(w.diagonalSize(), 0);
    }
}

TEST(WidgetPicture, BeyondTheLimitsIsRefusedWithAMessage) {
    SwivexWidget w;
    const QImage image = PatternImage(12, 8);
    w.setPicture(image);
    QSignalSpy errors(&w, &SwivexWidget::errorOccurred);
    // 2^29 pixels, a diagonal beyond the limit, yet only 64 MiB as a one-bit image.
    QImage tall(1 << 15, 1 << 14, QImage::Format_Mono);
    if (tall.isNull()) {
        GTEST_SKIP() << "no memory for the image itself";
    }
    w.setPicture(tall);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(w.picture(), image);
}

// In a child with 64 MiB of address space left: the picture is refused with the platform's
// message on stderr, and the one before stays without a change signal.
[[noreturn]] void SetPictureWithoutMemory(const QImage& huge) {
    SwivexWidget w;
    const QImage before = PatternImage(12, 8);
    w.setPicture(before);
    QSignalSpy errors(&w, &SwivexWidget::errorOccurred);
    QSignalSpy changed(&w, &SwivexWidget::pictureChanged);
    if (!CapMemoryAbove(64u << 20)) {
        std::_Exit(2);
    }
    w.setPicture(huge);
    const bool kept = errors.count() == 1 && changed.count() == 0 && w.picture() == before;
    if (errors.count() == 1) {
        std::fputs(errors.at(0).at(0).toString().toUtf8().constData(), stderr);
    }
    std::_Exit(kept ? 3 : 1);
}

TEST(WidgetPicture, WithoutMemoryIsRefusedAndThePreviousOneStays) {
    if (!kCanCapMemory) {
        GTEST_SKIP() << "AddressSanitizer's address space cannot be capped";
    }
    // 8192 x 8192 pixels, within the limits: 8 MiB as a one-bit image, 256 MiB as a bitmap.
    // A transparent colour takes the other way, onto the background colour.
    const struct {
        const char* name;
        QRgb second;
    } cases[] = {{"opaque", qRgb(40, 50, 60)}, {"with a transparent colour", qRgba(0, 0, 0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage huge(8192, 8192, QImage::Format_Mono);
        ASSERT_FALSE(huge.isNull());
        huge.setColorTable({qRgb(10, 20, 30), c.second});
        huge.fill(1);
        EXPECT_EXIT(SetPictureWithoutMemory(huge), testing::ExitedWithCode(3),
                    "Not enough memory for a picture of 8192 x 8192 pixels");
    }
}

} // namespace
} // namespace swivex::test
