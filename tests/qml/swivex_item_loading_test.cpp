// SwivexItem's loading: status through Loading to Ready or Error, the previous picture kept
// on an error and while a new one loads, the platform's messages in errorString, and a
// scene that keeps running while a large file is decoded.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThreadPool>

#include "tests/qml/scene.h"
#include "tests/widget/widget_fixtures.h"

namespace swivex::test {
namespace {

constexpr int kNull = 0, kReady = 1, kLoading = 2, kError = 3;

// An item that writes down every status it takes ("21": Loading, then Ready).
const char* const kRecordingItem =
    "SwivexItem { objectName: \"item\"; anchors.fill: parent; angle: 30\n"
    "  property string seen: \"\"; onStatusChanged: seen += status\n"
    "  source: \"%1\" }";

QString Recording(const QString& url) { return QString::fromUtf8(kRecordingItem).arg(url); }

TEST(ItemLoading, GoesThroughLoadingToReady) {
    Scene scene(90, 90, Recording(QString()));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    scene.Set("source", FixtureUrl("tests/demo/fixtures/arrow.bmp"));
    EXPECT_EQ(scene.Status(), kLoading); // read on a worker: not there yet
    ASSERT_TRUE(scene.WaitWhileLoading());
    EXPECT_EQ(scene.Status(), kReady);
    EXPECT_EQ(scene.Get("seen").toString(), QStringLiteral("21"));
    EXPECT_EQ(scene.Get("errorString").toString(), QString());
    EXPECT_GT(scene.Get("diagonalSize").toInt(), 0);
}

struct BadCase {
    const char* name;
    QString url;
    const char* messageStart;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class BadSource : public ::testing::TestWithParam<BadCase> {};

// After a good picture, a bad source leaves status Error with the platform's message, and
// the picture on the screen as it was.
TEST_P(BadSource, IsAnErrorThatKeepsThePicture) {
    const BadCase& c = GetParam();
    Scene scene(90, 90, Recording(FixtureUrl("tests/demo/fixtures/arrow.bmp")));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    ASSERT_TRUE(scene.WaitWhileLoading());
    ASSERT_EQ(scene.Status(), kReady);
    const QImage before = scene.Grab();
    const int diagonal = scene.Get("diagonalSize").toInt();

    scene.Set("source", c.url);
    ASSERT_TRUE(scene.WaitWhileLoading());
    EXPECT_EQ(scene.Status(), kError);
    EXPECT_EQ(scene.Get("seen").toString(), QStringLiteral("2123"));
    EXPECT_TRUE(scene.Get("errorString").toString().startsWith(QString::fromUtf8(c.messageStart)))
        << scene.Get("errorString").toString().toStdString();
    EXPECT_EQ(scene.Get("diagonalSize").toInt(), diagonal);
    EXPECT_EQ(FirstDifference(scene.Grab(), before), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BadSource,
    ::testing::Values(BadCase{"BrokenBitmap", FixtureUrl("tests/demo/fixtures/broken.bmp"), "Bitmap image is not valid"},
                      BadCase{"Missing", FixtureUrl("tests/demo/fixtures/missing.bmp"), "Cannot open file \""},
                      BadCase{"UnknownExtension", FixtureUrl("tests/demo/fixtures/notes.txt"),
                              "Unknown picture file extension (.txt)"},
                      BadCase{"NoExtension", FixtureUrl("tests/demo/fixtures/no-extension"),
                              "Unknown picture file extension (.)"},
                      BadCase{"MissingResource", QStringLiteral("qrc:/fixtures/missing.bmp"), "Cannot open file \"qrc:"},
                      BadCase{"OtherScheme", QStringLiteral("http://example.com/a.bmp"), "Cannot read pictures from http:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ItemLoading, ReadsAResourceAsTheFileItCameFrom) {
    Scene fromFile(90, 90, Recording(FixtureUrl("tests/demo/fixtures/arrow.bmp")));
    Scene fromResource(90, 90, Recording(QStringLiteral("qrc:/fixtures/arrow.bmp")));
    ASSERT_TRUE(fromFile.Ok() && fromResource.Ok()) << fromResource.Warnings().toStdString();
    ASSERT_TRUE(fromFile.WaitWhileLoading() && fromResource.WaitWhileLoading());
    ASSERT_EQ(fromResource.Status(), kReady) << fromResource.Get("errorString").toString().toStdString();
    EXPECT_EQ(FirstDifference(fromResource.Grab(), fromFile.Grab()), "");
}

TEST(ItemLoading, AnEmptySourceRemovesThePicture) {
    Scene scene(90, 90, Recording(FixtureUrl("tests/demo/fixtures/arrow.bmp")));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    ASSERT_TRUE(scene.WaitWhileLoading());
    scene.Set("source", QString());
    EXPECT_EQ(scene.Status(), kNull);
    EXPECT_EQ(scene.Get("diagonalSize").toInt(), 0);
    const QImage shown = scene.Grab();
    EXPECT_EQ(shown.pixel(45, 45) & 0xFFFFFFu, 0xFFFFFFu);
}

// A JPEG large enough that decoding it takes many of the timer's intervals.
QString LargeJpeg(const QTemporaryDir& dir) {
    QImage image(3000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            row[x] = qRgb(x * 7 + y, x ^ y, y * 3);
        }
    }
    const QString path = dir.filePath(QStringLiteral("large.jpg"));
    return image.save(path, "JPEG", 95) ? path : QString();
}

// The scene's timer keeps firing while the item decodes a large file, and the previous
// picture stays on the screen until the new one is ready; with asynchronous off the same
// file is read within the assignment, the timer never firing meanwhile.
TEST(ItemLoading, ALargeFileDoesNotStopTheScene) {
    QTemporaryDir dir;
    const QString large = LargeJpeg(dir);
    ASSERT_FALSE(large.isEmpty());
    for (const bool asynchronous : {true, false}) {
        Scene scene(120, 100,
                    QStringLiteral("SwivexItem { id: item; objectName: \"item\"; anchors.fill: parent\n"
                                   "  asynchronous: %1; source: \"%2\"\n"
                                   "  property int ticks: 0 }\n"
                                   "Timer { interval: 1; repeat: true; running: item.status === SwivexItem.Loading\n"
                                   "  onTriggered: item.ticks += 1 }")
                        .arg(asynchronous ? "true" : "false", FixtureUrl("tests/demo/fixtures/arrow.bmp")));
        ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
        ASSERT_TRUE(scene.WaitWhileLoading());
        const QImage before = scene.Grab();
        scene.Set("ticks", 0);

        scene.Set("source", QUrl::fromLocalFile(large).toString());
        if (asynchronous) {
            ASSERT_EQ(scene.Status(), kLoading);
            EXPECT_EQ(FirstDifference(scene.Grab(), before), ""); // the previous picture stays
        }
        ASSERT_TRUE(scene.WaitWhileLoading());
        ASSERT_EQ(scene.Status(), kReady) << scene.Get("errorString").toString().toStdString();
        EXPECT_EQ(scene.Get("diagonalSize").toInt(), 3606);
        if (asynchronous) {
            EXPECT_GT(scene.Get("ticks").toInt(), 0);
        } else {
            EXPECT_EQ(scene.Get("ticks").toInt(), 0);
        }
    }
}

// A newer source overtakes one still loading: only the newer picture arrives.
TEST(ItemLoading, ANewerSourceOvertakesOneStillLoading) {
    QTemporaryDir dir;
    const QString large = LargeJpeg(dir);
    ASSERT_FALSE(large.isEmpty());
    Scene scene(90, 90, Recording(QUrl::fromLocalFile(large).toString()));
    ASSERT_TRUE(scene.Ok()) << scene.Warnings().toStdString();
    scene.Set("source", FixtureUrl("tests/demo/fixtures/arrow.bmp"));
    ASSERT_TRUE(scene.WaitWhileLoading());
    EXPECT_EQ(scene.Status(), kReady);
    QThreadPool::globalInstance()->waitForDone(); // the large file is read by now, unheard
    QTest::qWait(20);
    SwivexWidget w;
    ASSERT_TRUE(w.loadPicture(FixturePath("tests/demo/fixtures/arrow.bmp")));
    EXPECT_EQ(scene.Get("diagonalSize").toInt(), w.diagonalSize());
}

} // namespace
} // namespace swivex::test
