// The QML example's Save: the item's turned picture written whole, PNG with its alpha, JPEG
// laid on white, in the background; and the example's own window saving what it shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqml.h>

#include "examples/qml/picture_saver.h"

namespace {

// Opaque colours, a half-transparent band and see-through corners.
QImage Turned() {
    // The colours under the see-through pixels are not zero, and QImage's equality compares them
    // in this format, so a PNG writer that premultiplies would lose them and fail the test.
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Columns 0 to 4 are see-through, 5 to 9 half covered, 10 to 39 opaque. The colour
            // steps stay within a byte: 39 * 6 = 234 and 29 * 8 = 232.
            const int alpha = x < 5 ? 0 : x < 10 ? 128 : 255;
            image.setPixel(x, y, qRgba(x * 6, y * 8, 100, alpha));
        }
    }
    return image;
}

// Write answers with an empty string on success and otherwise with the reason, so each check reads
// the answer first and then the file.
TEST(PictureSaver, WritesPngWithAlphaAndJpegOnWhiteOrSaysWhyNot) {
    QTemporaryDir dir;
    const QImage picture = Turned();
    const QString png = dir.filePath(QStringLiteral("turned.png"));
    EXPECT_EQ(PictureSaver::Write(picture, png), "");
    // The reader may choose another format, and images of different formats never compare equal,
    // hence the conversion.
    EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_ARGB32), picture);

    // The upper-case suffix must choose JPEG just as a lower-case one would.
    const QString jpeg = dir.filePath(QStringLiteral("turned.JPG"));
    EXPECT_EQ(PictureSaver::Write(picture, jpeg), "");
    const QImage read(jpeg);
    ASSERT_EQ(read.size(), picture.size());
    // Pixel (1, 15) has alpha 0 over the colour (6, 120, 100), so laid on white it should read 255
    // in each channel. The bound of 245 leaves room for JPEG's loss, since half-covered columns
    // share its block.
    const QRgb corner = read.pixel(1, 15);
    EXPECT_GT(qRed(corner), 245);
    EXPECT_GT(qGreen(corner), 245);
    EXPECT_GT(qBlue(corner), 245);

    EXPECT_TRUE(PictureSaver::Write(picture, dir.filePath(QStringLiteral("turned.gif")))
                    .startsWith(u"Pictures are saved as PNG"));
    EXPECT_FALSE(
        PictureSaver::Write(picture, dir.filePath(QStringLiteral("no/such/folder.png"))).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("turned.gif"))));
}

TEST(PictureSaver, SavesInTheBackgroundOneAtATime) {
    QTemporaryDir dir;
    PictureSaver saver;
    QSignalSpy finished(&saver, &PictureSaver::finished);
    const QUrl first = QUrl::fromLocalFile(dir.filePath(QStringLiteral("first.png")));
    ASSERT_TRUE(saver.save(Turned(), first));
    EXPECT_TRUE(saver.busy());
    EXPECT_FALSE(
        saver.save(Turned(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("second.png")))));
    // A refusal is signalled within the call itself, before events run. Taking it off the list
    // leaves the first entry below to the accepted save.
    ASSERT_EQ(finished.size(), 1); // the refusal
    EXPECT_FALSE(finished.takeFirst().at(0).toBool());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.first().at(0).toBool()) << finished.first().at(1).toString().toStdString();
    EXPECT_FALSE(saver.busy());
    EXPECT_EQ(QImage(first.toLocalFile()).convertToFormat(QImage::Format_ARGB32), Turned());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("second.png"))));
    // The saver is idle by now, so these two are refused for the null image and the suffix, not
    // for being busy.
    EXPECT_FALSE(saver.save(QImage(), first));
    EXPECT_FALSE(saver.save(Turned(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("x.bmp")))));
}

// The example's window as it runs: its Save writes the item's turned picture as switched.
TEST(QmlViewer, SavesWhatTheItemShows) {
    QTemporaryDir dir;
    QImage source(60, 40, QImage::Format_RGB32);
    source.fill(QColor(30, 120, 200));
    const QString sourcePath = dir.filePath(QStringLiteral("source.png"));
    ASSERT_TRUE(source.save(sourcePath));
    PictureSaver saver;
    // The name must be registered before the QML is loaded. The saver is declared before the
    // engine and so outlives it.
    qmlRegisterSingletonInstance("SwivexViewer", 1, 0, "Saver", &saver);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral(SWIVEX_QML_IMPORT_DIR));
    engine.setInitialProperties({{QStringLiteral("source"), QUrl::fromLocalFile(sourcePath)}});
    engine.load(QUrl::fromLocalFile(QStringLiteral(SWIVEX_SOURCE_DIR "/examples/qml/main.qml")));
    ASSERT_FALSE(engine.rootObjects().isEmpty());
    QObject* root = engine.rootObjects().first();
    QObject* item = nullptr;
    for (QObject* o : root->findChildren<QObject*>()) {
        // A type extended in QML gets a suffix on its class name, so only the start is compared.
        if (QByteArray(o->metaObject()->className()).startsWith("SwivexItem"))
            item = o;
    }
    ASSERT_NE(item, nullptr);
    // Waits up to 300 * 10 ms, about 3 seconds, with events running so that the item can load its
    // picture.
    for (int i = 0; i < 300 && item->property("status").toInt() != 1; ++i) {
        QTest::qWait(10);
    }
    ASSERT_EQ(item->property("status").toInt(), 1);
    item->setProperty("angle", 20.0);
    item->setProperty("smooth", true);
    item->setProperty("cropCorners", true);

    const QString path = dir.filePath(QStringLiteral("saved.png"));
    QSignalSpy finished(&saver, &PictureSaver::finished);
    // Evaluated in the root's own context, so the names picture and Saver resolve as they do
    // inside main.qml.
    QQmlExpression save(qmlContext(root), root,
                        QStringLiteral("Saver.save(picture.turnedPicture(), \"%1\")")
                            .arg(QUrl::fromLocalFile(path).toString()));
    // True says only that the save was accepted; its outcome comes with the finished signal.
    EXPECT_TRUE(save.evaluate().toBool()) << save.error().toString().toStdString();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.first().at(0).toBool()) << finished.first().at(1).toString().toStdString();
    // The properties have not changed since the save, so asking the item again gives the picture
    // that the file must hold.
    QImage expected;
    ASSERT_TRUE(QMetaObject::invokeMethod(item, "turnedPicture", Q_RETURN_ARG(QImage, expected)));
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_ARGB32), expected);
}

} // namespace
