// The example viewer as a user drives it: its command line, the title, the messages that
// name their file, turning by wheel and keys, the option boxes, and Save as... writing the
// turned picture.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

#include "examples/viewer/viewer_options.h"
#include "examples/viewer/viewer_window.h"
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

} // namespace
} // namespace swivex::test
