// The example viewer as a user drives it: its command line, the title, the messages that
// name their file, turning by wheel and keys, the option boxes, and Save as... writing the
// turned picture, in the background.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QStatusBar>
#include <QUndoStack>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "examples/viewer/background_save.h"
#include "examples/viewer/picture_file.h"
#include "examples/viewer/straighten_tool.h"
#include "examples/viewer/viewer_options.h"
#include "examples/viewer/viewer_window.h"
#include "platform/codecs/exif.h"
#include "platform/codecs/jpeg_encoder.h"
#include "platform/codecs/orientation.h"
#include "tests/widget/widget_fixtures.h"

namespace swivex::test {
namespace {

TEST(ViewerArguments, ReadHelpOneFileAndTheEndOfOptions) {
    const struct {
        QStringList arguments;
        bool help;
        const char* file;
        const char* errorStart;
    } cases[] = {
        {{}, false, "", ""},
        {{"photo.jpg"}, false, "photo.jpg", ""},
        {{"--help"}, true, "", ""},
        {{"-h", "photo.jpg"}, true, "photo.jpg", ""},
        {{"--", "--help"}, false, "--help", ""},
        {{"--", "-h"}, false, "-h", ""},
        {{"-"}, false, "-", ""},
        {{"-x"}, false, "", "Unknown option -x"},
        {{"a.jpg", "b.jpg"}, false, "a.jpg", "One picture at a time"},
    };
    for (const auto& c : cases) {
        const ViewerOptions options = ParseViewerArguments(c.arguments);
        const std::string shown = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(options.help, c.help) << shown;
        EXPECT_EQ(options.file, QString::fromUtf8(c.file)) << shown;
        if (*c.errorStart == 0) {
            EXPECT_TRUE(options.error.isEmpty()) << shown << ": " << options.error.toStdString();
        } else {
            EXPECT_TRUE(options.error.startsWith(QString::fromUtf8(c.errorStart))) << shown;
        }
    }
}

TEST(ViewerArguments, ReadATurnWithoutAWindow) {
    const struct {
        QStringList arguments;
        bool turn, level;
        long double degrees;
        bool crop, smooth;
        int quality;
        const char *input, *output, *errorStart;
    } cases[] = {
        {{"--turn", "30", "in.jpg", "out.png"}, true, false, 30, false, false, 92, "in.jpg", "out.png", ""},
        {{"--turn", "-12.5", "--crop", "--smooth", "in.jpg", "out.jpg"}, true, false, -12.5L, true, true, 92, "in.jpg", "out.jpg", ""},
        {{"--turn=0.1", "--quality=75", "in", "out.jpg"}, true, false, 0.1L, false, false, 75, "in", "out.jpg", ""},
        {{"--quality", "0", "--turn", "+725", "--", "-in", "-out.png"}, true, false, 725, false, false, 0, "-in", "-out.png", ""},
        {{"--turn", "level", "a.png", "b.png"}, true, true, 0, false, false, 92, "a.png", "b.png", ""},
        {{"--turn", "30", "in.jpg"}, true, false, 30, false, false, 92, "", "", "--turn needs a picture to read"},
        {{"--turn", "30", "a", "b", "c"}, true, false, 30, false, false, 92, "", "", "--turn needs a picture to read"},
        {{"--turn", "1,5", "a", "b"}, true, false, 0, false, false, 92, "a", "b", "--turn takes a number of degrees"},
        {{"--turn", "inf", "a", "b"}, true, false, 0, false, false, 92, "a", "b", "--turn takes a number of degrees"},
        {{"a", "b", "--turn"}, true, false, 0, false, false, 92, "a", "b", "--turn needs a value"},
        {{"--turn", "5", "--quality", "high", "a", "b"}, true, false, 5, false, false, 92, "a", "b", "--quality takes a whole number"},
        {{"--crop", "photo.jpg"}, false, false, 0, false, false, 92, "", "", "--crop, --smooth and --quality go with --turn"},
    };
    for (const auto& c : cases) {
        const std::string shown = c.arguments.join(u' ').toStdString();
        const ViewerOptions options = ParseViewerArguments(c.arguments);
        ASSERT_EQ(options.turn.has_value(), c.turn) << shown;
        if (*c.errorStart != 0) {
            EXPECT_TRUE(options.error.startsWith(QString::fromUtf8(c.errorStart))) << shown << ": " << options.error.toStdString();
            continue;
        }
        EXPECT_TRUE(options.error.isEmpty()) << shown << ": " << options.error.toStdString();
        const TurnRequest& t = *options.turn;
        EXPECT_EQ(t.level, c.level) << shown;
        EXPECT_EQ(t.degrees, c.degrees) << shown; // exactly: 0.1 is the extended 0.1
        EXPECT_EQ(t.crop, c.crop) << shown;
        EXPECT_EQ(t.smooth, c.smooth) << shown;
        EXPECT_EQ(t.quality, c.quality) << shown;
        EXPECT_EQ(t.input, QString::fromUtf8(c.input)) << shown;
        EXPECT_EQ(t.output, QString::fromUtf8(c.output)) << shown;
    }
}

TEST(ViewerArguments, UsageNamesTheOptionsAndEveryKind) {
    const QString usage = ViewerUsage();
    for (const char16_t* option : {u"--help", u"--turn DEGREES|level", u"--crop", u"--smooth", u"--quality N"}) {
        EXPECT_TRUE(usage.contains(option)) << QString::fromUtf16(option).toStdString();
    }
    for (const QString& suffix : SwivexWidget::pictureFileSuffixes()) {
        EXPECT_TRUE(usage.contains(suffix)) << suffix.toStdString();
    }
}

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        window.setMessageSink([this](const QString& message) { messages << message; });
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // A picture file of the pattern, w x h.
    QString PatternFile(const char* name, int w, int h) {
        const QString path = Path(name);
        EXPECT_TRUE(PatternImage(w, h).save(path));
        return path;
    }

    QTemporaryDir dir;
    ViewerWindow window;
    QStringList messages;
};

TEST_F(ViewerTest, StartsFittedAndCentredAndNamesTheFileItShows) {
    EXPECT_TRUE(window.swivex()->center());
    EXPECT_TRUE(window.swivex()->proportional());
    EXPECT_EQ(window.windowTitle(), "Swivex Viewer");
    window.swivex()->setAngle(40);
    ASSERT_TRUE(window.openFile(PatternFile("first.png", 12, 8)));
    EXPECT_EQ(window.windowTitle(), "first.png \u2014 Swivex Viewer");
    EXPECT_EQ(window.swivex()->angle(), 0.0); // a new picture starts upright
    EXPECT_TRUE(messages.isEmpty());
}

// Each option box shows its property at start and switches it both ways.
TEST_F(ViewerTest, EachOptionBoxSwitchesItsProperty) {
    const struct {
        const char* text;
        const char* property;
    } boxes[] = {{"Stretch", "stretch"},         {"Proportional", "proportional"}, {"Center", "center"},
                 {"Unique size", "uniqueSize"}, {"Transparent", "transparent"},   {"Smooth", "smooth"}};
    const QList<QCheckBox*> all = window.findChildren<QCheckBox*>();
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.text);
        const auto found = std::find_if(all.begin(), all.end(), [&](QCheckBox* c) { return c->text() == b.text; });
        ASSERT_NE(found, all.end());
        QCheckBox* box = *found;
        const bool initial = window.swivex()->property(b.property).toBool();
        EXPECT_EQ(box->isChecked(), initial);
        box->click();
        EXPECT_EQ(window.swivex()->property(b.property).toBool(), !initial);
        box->click();
        EXPECT_EQ(window.swivex()->property(b.property).toBool(), initial);
    }
}

// Each failure says what went wrong first and names the file on the next line; picture,
// angle and title stay.
TEST_F(ViewerTest, AFileThatCannotBeOpenedIsNamedAndNothingChanges) {
    ASSERT_TRUE(window.openFile(PatternFile("good.png", 12, 8)));
    window.swivex()->setAngle(30);
    const QImage before = window.swivex()->picture();
    const QString broken = QStringLiteral(SWIVEX_SOURCE_DIR "/tests/demo/fixtures/broken.bmp");
    const QString text = QStringLiteral(SWIVEX_SOURCE_DIR "/tests/demo/fixtures/notes.txt");
    EXPECT_FALSE(window.openFile(broken));
    EXPECT_FALSE(window.openFile(text));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Bitmap image is not valid\n" + broken);
    EXPECT_EQ(messages[1], "Unknown picture file extension (.txt)\n" + text);
    EXPECT_EQ(window.swivex()->picture(), before);
    EXPECT_EQ(window.swivex()->angle(), 30.0);
    EXPECT_EQ(window.windowTitle(), "good.png \u2014 Swivex Viewer");
}

TEST_F(ViewerTest, TheWheelAndTheKeysTurnThePicture) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    window.swivex()->setPicture(PatternImage(12, 8));
    SwivexWidget* w = window.swivex();
    const auto wheel = [w](int eighths) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    };
    wheel(120);
    EXPECT_EQ(w->angle(), ViewerWindow::kStepDegrees);
    wheel(-240);
    EXPECT_EQ(w->angle(), -ViewerWindow::kStepDegrees);
    wheel(60); // half a notch of a touchpad turns nothing yet
    EXPECT_EQ(w->angle(), -ViewerWindow::kStepDegrees);
    wheel(60);
    EXPECT_EQ(w->angle(), 0.0);

    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        double angleAfter;
    } keys[] = {
        {Qt::Key_Plus, Qt::NoModifier, 5},   {Qt::Key_Equal, Qt::NoModifier, 10}, {Qt::Key_Minus, Qt::NoModifier, 5},
        {Qt::Key_L, Qt::ControlModifier, 95}, {Qt::Key_R, Qt::ControlModifier, 5}, {Qt::Key_R, Qt::ControlModifier, -85},
        {Qt::Key_Home, Qt::NoModifier, 0},
    };
    for (const auto& k : keys) {
        QTest::keyClick(&window, static_cast<Qt::Key>(k.key), k.modifiers);
        EXPECT_EQ(w->angle(), k.angleAfter) << QKeySequence(k.key | k.modifiers).toString().toStdString();
    }
}

// What Save as... writes is the turned picture at its full size, pixel for pixel, as the
// control turns it; a file that is there already is replaced.
TEST_F(ViewerTest, SaveWritesTheTurnedPictureAtFullSize) {
    const int width = 61, height = 37;
    window.swivex()->setPicture(PatternImage(width, height));
    window.swivex()->setAngle(30);
    window.resize(300, 300); // the widget shows it smaller than the turned picture
    const QImage expected = TurnedPattern(width, height, 30);
    const QString path = Path("turned.png");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a picture");
    old.close();

    ASSERT_TRUE(window.saveTurnedPicture(path));
    const QImage saved(path);
    EXPECT_TRUE(saved.hasAlphaChannel()) << "the corners are see-through";
    ASSERT_EQ(saved.size(), expected.size());
    EXPECT_EQ(FirstArgbDifference(saved, expected), "");

    ASSERT_TRUE(window.saveTurnedPicture(Path("turned.JPEG")));
    QImageReader jpeg(Path("turned.JPEG"));
    EXPECT_EQ(jpeg.format(), "jpeg");
    EXPECT_EQ(jpeg.size(), expected.size());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ViewerTest, SaveRefusesOtherKindsAndAnEmptyViewNamingTheFile) {
    const QString gif = Path("turned.gif"), png = Path("empty.png");
    EXPECT_FALSE(window.saveTurnedPicture(png));
    window.swivex()->setPicture(PatternImage(12, 8));
    EXPECT_FALSE(window.saveTurnedPicture(gif));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].endsWith(u'\n' + png)) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].startsWith(u"Pictures are saved as PNG or JPEG")) << messages[1].toStdString();
    EXPECT_TRUE(messages[1].endsWith(u'\n' + gif));
    EXPECT_FALSE(QFile::exists(gif));
    EXPECT_FALSE(QFile::exists(png));
}

// The desktop's conventions: its standard shortcuts, a tooltip and a name on every control.
TEST_F(ViewerTest, UsesTheDesktopsShortcutsAndExplainsEveryControl) {
    const auto action = [this](const char* text) -> QAction* {
        for (QAction* a : window.findChildren<QAction*>()) {
            if (a->text() == QLatin1String(text)) return a;
        }
        return nullptr;
    };
    const struct {
        const char* text;
        QKeySequence::StandardKey key;
    } standard[] = {{"&Open...", QKeySequence::Open},     {"Save &As...", QKeySequence::SaveAs},
                    {"&Quit", QKeySequence::Quit},        {"Zoom &In", QKeySequence::ZoomIn},
                    {"Zoom &Out", QKeySequence::ZoomOut}};
    for (const auto& s : standard) {
        QAction* a = action(s.text);
        ASSERT_NE(a, nullptr) << s.text;
        for (const QKeySequence& key : QKeySequence::keyBindings(s.key)) {
            EXPECT_TRUE(a->shortcuts().contains(key)) << s.text << " " << key.toString().toStdString();
        }
    }
    for (QWidget* control : window.centralWidget()->findChildren<QWidget*>()) {
        // A spin box's line edit is the spin box's own part, which the reader meets as one.
        if (control->focusPolicy() == Qt::NoFocus || qobject_cast<QAbstractSpinBox*>(control->parentWidget())) continue;
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_FALSE(control->toolTip().isEmpty());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(iface, nullptr);
        if (control != window.swivex()) {
            EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
        }
    }
}

TEST_F(ViewerTest, ZoomShowsThePictureAtItsOwnSizeOrFitted) {
    QCheckBox* proportional = nullptr;
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        if (box->text() == u"Proportional") proportional = box;
    }
    ASSERT_NE(proportional, nullptr);
    for (QAction* a : window.findChildren<QAction*>()) {
        if (a->text() == u"Zoom &In") a->trigger();
    }
    EXPECT_FALSE(window.swivex()->proportional());
    EXPECT_FALSE(proportional->isChecked()); // the box follows
    for (QAction* a : window.findChildren<QAction*>()) {
        if (a->text() == u"Zoom &Out") a->trigger();
    }
    EXPECT_TRUE(window.swivex()->proportional());
    EXPECT_TRUE(proportional->isChecked());
}

// Started, the save runs on while the window takes events; another save or a load waits for
// it; the file appears whole and the progress reaches the end.
TEST_F(ViewerTest, SavesInTheBackgroundWholeWithProgressToTheEnd) {
    const int width = 600, height = 400;
    window.swivex()->setPicture(PatternImage(width, height));
    window.swivex()->setAngle(30);
    BackgroundSave* saving = window.backgroundSave();
    QSignalSpy progress(saving, &BackgroundSave::progressed), finished(saving, &BackgroundSave::finished);
    const QString path = Path("background.png"), other = Path("other.png");

    ASSERT_TRUE(window.startSave(path));
    EXPECT_TRUE(saving->running()); // until the window hears that it ended
    EXPECT_FALSE(saving->isHidden()) << "the progress shows in the status bar";
    EXPECT_FALSE(window.startSave(other));
    EXPECT_FALSE(window.openFile(PatternFile("next.png", 12, 8)));
    ASSERT_TRUE(finished.wait(20000));
    QCoreApplication::processEvents(); // the last progress reports

    EXPECT_EQ(finished.first().at(0).toBool(), true);
    EXPECT_EQ(finished.first().at(1).toString(), path);
    EXPECT_FALSE(saving->running());
    EXPECT_TRUE(saving->isHidden());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toDouble(), 1.0);
    const QImage saved(path);
    EXPECT_EQ(FirstArgbDifference(saved, TurnedPattern(width, height, 30)), "");
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(window.startSave(other)) << "free again";
    EXPECT_TRUE(saving->waitForDone());
}

// A cancelled save leaves the file that was there as it was, and says nothing.
TEST_F(ViewerTest, ACancelledSaveLeavesThePreviousFileUntouched) {
    const QString path = Path("kept.png");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the previous file");
    old.close();
    window.swivex()->setPicture(PatternImage(3000, 2000)); // seconds of writing, not milliseconds
    window.swivex()->setAngle(10);
    QSignalSpy finished(window.backgroundSave(), &BackgroundSave::finished);
    ASSERT_TRUE(window.startSave(path));
    window.backgroundSave()->cancel();
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(finished.first().at(0).toBool(), false);
    EXPECT_EQ(finished.first().at(2).toString(), "");
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "the previous file");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // The same at the writer itself, cancelled on its last report: nothing is committed.
    int reports = 0;
    PictureFileOptions cancelAtTheEnd;
    cancelAtTheEnd.progress = [&reports](double done) { return ++reports, done < 1; };
    EXPECT_EQ(WritePictureFile(PatternImage(50, 300), path, "png", cancelAtTheEnd), std::nullopt);
    EXPECT_GT(reports, 2);
    old.seek(0);
    EXPECT_EQ(old.readAll(), "the previous file");
}

// The Exif of the file shown goes into the saved one, its orientation upright (the decoder
// turned the pixels already), every other byte kept.
TEST_F(ViewerTest, SaveCarriesTheOriginalsExifUpright) {
    const std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0,              // header, 2 entries
                                       0x0F, 0x01, 2, 0, 4, 0, 0, 0, 'C', 'a', 'm', 0, // Make "Cam"
                                       0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0,       // orientation 6
                                       0, 0, 0, 0};
    const QImage pattern = PatternImage(40, 20).convertToFormat(QImage::Format_ARGB32);
    std::vector<uint8_t> jpeg;
    JpegOptions options;
    options.exif = tiff;
    EncodeJpeg({reinterpret_cast<const uint32_t*>(pattern.constBits()), 40, 20, pattern.bytesPerLine() / 4},
               [&jpeg](std::span<const uint8_t> b) { jpeg.insert(jpeg.end(), b.begin(), b.end()); }, options);
    const QString original = Path("camera.jpg");
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size()));
    file.close();

    ASSERT_TRUE(window.openFile(original));
    EXPECT_EQ(window.swivex()->picture().size(), QSize(20, 40)) << "shown upright";
    for (const char* name : {"upright.png", "upright.jpg"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(window.saveTurnedPicture(Path(name)));
        QFile saved(Path(name));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        const std::vector<uint8_t> exif =
            ExifOfFile({reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())});
        EXPECT_EQ(TiffOrientation(exif), 1);
        EXPECT_EQ(exif, UprightExif(tiff));
        EXPECT_EQ(QImage(Path(name)).size(), QSize(20, 40));
    }
}


// A sky over a ground whose edge rises to the right by `degrees` through the middle.
QImage LeaningHorizon(int width, int height, double degrees) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(150, 190, 235));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double rise = std::tan(degrees * std::numbers::pi / 180) * width / 2;
    const QPointF ground[] = {{0, height / 2.0 + rise}, {double(width), height / 2.0 - rise},
                              {double(width), double(height)}, {0, double(height)}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 95, 50));
    painter.drawPolygon(ground, 4);
    return image;
}

class StraightenTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        window.resize(700, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        window.swivex()->setPicture(PatternImage(300, 200));
        window.swivex()->setAngle(10);
    }
    QAction* Action(const char* text) const {
        for (QAction* a : window.findChildren<QAction*>()) {
            if (a->text() == QLatin1String(text)) return a;
        }
        return nullptr;
    }
    // Presses at the widget's centre, moves by (dx, dy) in two steps; releases unless told not.
    void Drag(int dx, int dy, bool release = true) {
        SwivexWidget* w = window.swivex();
        const QPoint from(w->width() / 2, w->height() / 2);
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(w, from + QPoint(dx / 2, dy / 2));
        QTest::mouseMove(w, from + QPoint(dx, dy));
        if (release) QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, dy));
    }
    QString Status() const { return window.statusBar()->currentMessage(); }
};

// A drag along a line that falls to the right by atan(1/10) levels it: the picture turns
// counter-clockwise by that much; nearer vertical, the line stands upright. The turn is shown
// while dragging, and the release makes one step that Undo takes back exactly.
TEST_F(StraightenTest, ADragLevelsOrStandsUpItsLineAndUndoTakesItBack) {
    const double lean = std::atan(0.1) * 180 / std::numbers::pi;
    QAction* tool = Action("&Straighten");
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->shortcut().isEmpty());
    EXPECT_FALSE(tool->toolTip().isEmpty());
    QTest::keyClick(&window, Qt::Key_S); // its shortcut
    ASSERT_TRUE(window.straightenTool()->active());
    EXPECT_TRUE(tool->isChecked());
    const struct {
        int dx, dy;
        const char* shown;
        double turn;
    } drags[] = {
        {200, 20, "Level: +5.7\u00B0", lean},    // falls to the right: counter-clockwise
        {-200, 20, "Level: \u22125.7\u00B0", -lean}, // drawn leftwards, falling to the left
        {20, 200, "Upright: \u22125.7\u00B0", -lean}, // its foot to the right: clockwise
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.shown);
        window.swivex()->setAngle(10);
        window.history()->clear();
        Drag(d.dx, d.dy, false);
        EXPECT_TRUE(Status().contains(QString::fromUtf8(d.shown))) << Status().toStdString();
        EXPECT_EQ(window.swivex()->angle(), 10.0) << "nothing turns before the release";
        // The line is drawn over the picture, white on a dark edge, from the press to the pointer.
        const QImage shown = window.swivex()->grab().toImage();
        const QPoint middle(window.swivex()->width() / 2 + d.dx / 4, window.swivex()->height() / 2 + d.dy / 4);
        const QRgb line = shown.pixel(middle);
        EXPECT_GT(std::min({qRed(line), qGreen(line), qBlue(line)}), 235) << std::hex << line;
        QTest::mouseRelease(window.swivex(), Qt::LeftButton, Qt::NoModifier,
                            QPoint(window.swivex()->width() / 2 + d.dx, window.swivex()->height() / 2 + d.dy));
        // Whole pixels of the shown picture leave a little of its proportions to the rounding.
        EXPECT_NEAR(window.swivex()->angle(), 10 + d.turn, 0.05);
        ASSERT_TRUE(window.history()->canUndo());
        EXPECT_EQ(window.history()->undoText(), "Straighten");
        const double straightened = window.swivex()->angle();
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(window.swivex()->angle(), 10.0);
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(window.swivex()->angle(), straightened);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// Esc drops the line and turns nothing; a second Esc leaves the tool, and the widget's own
// turning by drag comes back. A slip of the mouse turns nothing either.
TEST_F(StraightenTest, EscCancelsThenLeavesAndASlipTurnsNothing) {
    window.straightenTool()->setActive(true);
    Drag(200, 20, false);
    EXPECT_TRUE(window.straightenTool()->dragging());
    QTest::keyClick(window.swivex(), Qt::Key_Escape);
    EXPECT_FALSE(window.straightenTool()->dragging());
    QTest::mouseRelease(window.swivex(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(window.swivex()->angle(), 10.0);
    EXPECT_FALSE(window.history()->canUndo());
    EXPECT_TRUE(window.straightenTool()->active());

    Drag(3, 2); // shorter than a deliberate line
    EXPECT_EQ(window.swivex()->angle(), 10.0);
    EXPECT_FALSE(window.history()->canUndo());

    QTest::keyClick(window.swivex(), Qt::Key_Escape);
    EXPECT_FALSE(window.straightenTool()->active());
    EXPECT_FALSE(Action("&Straighten")->isChecked());
    SwivexWidget* w = window.swivex();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2 + 100, w->height() / 2));
    QTest::mouseMove(w, QPoint(w->width() / 2, w->height() / 2 - 100));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2 - 100));
    EXPECT_NEAR(w->angle(), 100.0, 1.0) << "the widget turns by drag again, a quarter round its centre";
}

// The line is measured in the picture as shown, whatever the current angle, and through a
// stretch that changes directions on the screen.
TEST_F(StraightenTest, TheLineIsMeasuredThroughTheShownTurnAndStretch) {
    window.straightenTool()->setActive(true);
    SwivexWidget* w = window.swivex();
    const QPointF centre(w->width() / 2.0, w->height() / 2.0);
    for (const double angle : {0.0, 33.0, -170.0, 725.0}) {
        SCOPED_TRACE(angle);
        w->setAngle(angle);
        w->setStretch(false);
        const auto fitted = window.straightenTool()->proposal(centre, centre + QPointF(200, 20));
        ASSERT_TRUE(fitted);
        EXPECT_NEAR(static_cast<double>(fitted->by), std::atan(0.1) * 180 / std::numbers::pi, 0.05);
        // Stretched to the widget, a screen pixel is not square in the turned picture.
        w->setStretch(true);
        const std::optional<QPointF> a = w->picturePointAt(centre), b = w->picturePointAt(centre + QPointF(200, 20));
        ASSERT_TRUE(a && b);
        const auto stretched = window.straightenTool()->proposal(centre, centre + QPointF(200, 20));
        ASSERT_TRUE(stretched);
        // The same line of the picture, levelled: its direction in the picture plus the turn is 0.
        const double inPicture = std::atan2(-(b->y() - a->y()), b->x() - a->x()) * 180 / std::numbers::pi;
        EXPECT_NEAR(std::remainder(inPicture + static_cast<double>(stretched->degrees), 180.0), 0.0, 1e-6);
    }
    w->setStretch(false);
    w->setPicture({});
    EXPECT_FALSE(window.straightenTool()->proposal(centre, centre + QPointF(200, 20))) << "no picture";
}

// Level turns by what the picture's own edges suggest, undoably, keeping a quarter turn the
// picture was shown at; when nothing stands out it says so and turns nothing.
TEST_F(StraightenTest, LevelTurnsByTheSuggestionUndoablyOrSaysThereIsNone) {
    QAction* level = Action("&Level");
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->shortcut().isEmpty());
    EXPECT_FALSE(level->toolTip().isEmpty());
    window.swivex()->setPicture(LeaningHorizon(600, 400, 4));
    for (const double shownAt : {0.0, 3.0, 92.0}) {
        SCOPED_TRACE(shownAt);
        window.swivex()->setAngle(shownAt);
        level->trigger();
        const double quarter = 90 * std::round(shownAt / 90);
        EXPECT_NEAR(window.swivex()->angle(), quarter - 4, 0.5) << Status().toStdString();
        EXPECT_TRUE(Status().startsWith(u"Level: turned by")) << Status().toStdString();
        ASSERT_TRUE(window.history()->canUndo());
        EXPECT_EQ(window.history()->undoText(), "Level");
        window.history()->undo();
        EXPECT_EQ(window.swivex()->angle(), shownAt);
    }
    window.openFile(PatternFile("plain.png", 200, 100));
    EXPECT_FALSE(window.history()->canUndo()) << "a new picture starts a new history";
    QImage plain(300, 200, QImage::Format_RGB32);
    plain.fill(Qt::gray);
    window.swivex()->setPicture(plain);
    window.swivex()->setAngle(3);
    QTest::keyClick(&window, Qt::Key_L);
    EXPECT_EQ(window.swivex()->angle(), 3.0);
    EXPECT_TRUE(Status().contains(u"no straight edge")) << Status().toStdString();
    EXPECT_FALSE(window.history()->canUndo());
}

} // namespace
} // namespace swivex::test
