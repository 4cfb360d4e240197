// swivex-viewer --turn run as a script runs it, with no display at all (the environment names
// an X11 platform and no DISPLAY): what it writes, pixel for pixel, and how it refuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include "core/crop.h"

namespace swivex::test {
namespace {

// The -1 stays when the program did not end normally, so such a run matches neither the 0 nor the
// 2 that the tests expect.
struct Outcome {
    int exitCode = -1;
    QString out, err;
};

// Runs the viewer to its end and keeps its two output streams apart, since results are expected on
// one and refusals on the other.
Outcome Viewer(const QStringList& arguments, const QString& directory) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With xcb asked for and no display to reach, starting the Qt platform would abort the
    // program, which the check for a normal exit below reports.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(env);
    // The tests pass bare file names, which resolve here and come back unchanged in messages such
    // as "cannot read missing.png".
    process.setWorkingDirectory(directory);
    process.start(QStringLiteral(SWIVEX_VIEWER), arguments);
    Outcome run;
    // False also when the program could not be started, not just after 60 seconds. After a crash
    // the exit code means nothing, so it is not read.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "swivex-viewer did not end normally: " << arguments.join(u' ').toStdString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Each test gets a new directory holding small.png and photo.png, and Call runs the viewer inside
// it.
class TurnCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // 3 x 2, every pixel its own, one of them translucent: the PNG written must keep alpha.
        QImage small(3, 2, QImage::Format_ARGB32);
        const QRgb pixels[2][3] = {{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}, {0xFFFFFF00u, 0x80FF00FFu, 0xFF00FFFFu}};
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) small.setPixel(x, y, pixels[y][x]);
        }
        ASSERT_TRUE(small.save(Path("small.png")));
        // Opaque throughout, so any alpha below 255 in a result comes from the turn. The largest
        // values are 59 * 4 = 236 and 39 * 6 = 234.
        QImage photo(60, 40, QImage::Format_RGB32);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 60; ++x) photo.setPixel(x, y, qRgb(x * 4, y * 6, 128));
        }
        ASSERT_TRUE(photo.save(Path("photo.png")));
    }
    QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    Outcome Call(const QStringList& arguments) const { return Viewer(arguments, dir_.path()); }

    QTemporaryDir dir_;
};

// A horizon leaning 4 degrees counter-clockwise is turned back, clockwise, and the angle said.
TEST_F(TurnCommand, LevelTurnsBackAHorizonAndSaysBy) {
    QImage scene(400, 300, QImage::Format_RGB32);
    scene.fill(QColor(150, 190, 240));
    {
        QPainter p(&scene);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(200, 150);
        p.rotate(-4); // counter-clockwise on the screen
        // Reaches 400 to each side and downwards, beyond the 250 pixels from the middle to a
        // corner, so the tilted ground leaves no gap. At the right edge the horizon lies about 14
        // pixels above the middle.
        p.fillRect(QRectF(-400, 0, 800, 400), QColor(60, 90, 40));
    }
    ASSERT_TRUE(scene.save(Path("tilted.png")));
    const Outcome run = Call({"--turn", "level", "--crop", "tilted.png", "level.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The output must be the number alone: text that does not parse gives 0, which is outside the
    // half degree allowed around -4. That margin is there because the angle is estimated from the
    // picture.
    EXPECT_NEAR(run.out.trimmed().toDouble(), -4.0, 0.5) << run.out.toStdString();
    EXPECT_FALSE(QImage(Path("level.png")).isNull());
}

TEST_F(TurnCommand, HelpNeedsNoDisplay) {
    const Outcome run = Call({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains(u"--turn DEGREES|level")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(u"--crop"));
}

// A quarter turn counter-clockwise: the top-right pixel comes to the top-left, and the
// translucent one keeps its alpha.
TEST_F(TurnCommand, QuarterTurnIsExact) {
    const Outcome run = Call({"--turn", "90", "small.png", "turned.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage turned = QImage(Path("turned.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage small = QImage(Path("small.png")).convertToFormat(QImage::Format_ARGB32);
    // The sides swap, 3 x 2 to 2 x 3. Asserted, because the loops below index by these sizes.
    ASSERT_EQ(turned.size(), QSize(2, 3));
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 2; ++i) {
            // Column i, row j comes from column 2 - j, row i: (0, 0) takes the blue pixel at (2,
            // 0), and (1, 1) stays where it is.
            EXPECT_EQ(turned.pixel(i, j), small.pixel(2 - j, i)) << i << ", " << j;
        }
    }
    // Checked against the literal value as well, since comparing two files would not notice a
    // fixture that had lost its alpha.
    EXPECT_EQ(qAlpha(turned.pixel(1, 1)), 0x80);
}

TEST_F(TurnCommand, CropsToTheClosedFormRectangleAndSmoothsOnRequest) {
    const TRect crop = CropRect(60, 40, 30);
    // An empty rectangle would let the pixel loops below pass without looking at anything.
    ASSERT_FALSE(crop.Empty());
    // Smoothing must change neither the size of the crop nor its opacity, so the partly covered
    // rim has to fall outside it.
    for (const QStringList& extra : {QStringList{}, QStringList{"--smooth"}}) {
        SCOPED_TRACE(extra.join(u' ').toStdString());
        const Outcome run = Call(QStringList{"--turn", "30", "--crop"} + extra + QStringList{"photo.png", "cropped.png"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage cropped(Path("cropped.png"));
        EXPECT_EQ(cropped.size(), QSize(crop.Width(), crop.Height()));
        for (int y = 0; y < cropped.height(); ++y) {
            for (int x = 0; x < cropped.width(); ++x) {
                // Asserted rather than expected, so that a bad crop stops at its first pixel
                // instead of reporting thousands.
                ASSERT_EQ(qAlpha(cropped.pixel(x, y)), 255) << "no corner shows: " << x << ", " << y;
            }
        }
    }
    // Whole, the corners are see-through; smooth, the rim is partly covered.
    ASSERT_EQ(Call({"--turn", "30", "--smooth", "photo.png", "whole.png"}).exitCode, 0);
    // Turned by 30 degrees, 60 x 40 needs about 72 x 65, and the corner pixel lies outside the
    // picture.
    const QImage whole(Path("whole.png"));
    EXPECT_EQ(qAlpha(whole.pixel(0, 0)), 0);
    ASSERT_EQ(Call({"--turn=30", "--quality=50", "photo.png", "whole.jpg"}).exitCode, 0);
    const QImage jpeg(Path("whole.jpg"));
    // The JPEG was made without smoothing and the PNG with it; both must have the same size.
    EXPECT_EQ(jpeg.size(), whole.size());
    EXPECT_GT(qGray(jpeg.pixel(0, 0)), 240) << "JPEG corners are white";
}

// Every refusal: exit code 2, a message naming the cause, and OUT as it was.
TEST_F(TurnCommand, RefusesWithExitCodeTwoAndLeavesTheOutputAsItWas) {
    // Its content is text, so the file serves twice: as an output that must survive and as an
    // input that cannot be read.
    QFile kept(Path("kept.png"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("as it was");
    kept.close();
    // A folder with a picture's name passes the suffix check, so the refusal has to come from the
    // writing itself.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.png")));
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--turn", "abc", "small.png", "kept.png"}, "--turn takes a number of degrees"},
        {{"--turn", "nan", "small.png", "kept.png"}, "--turn takes a number of degrees"},
        {{"--turn", "10", "--quality", "101", "small.png", "kept.png"}, "--quality takes a whole number"},
        {{"--turn", "10", "--bogus", "small.png", "kept.png"}, "Unknown option --bogus"},
        {{"--turn", "10", "small.png"}, "--turn needs a picture to read and a file to write"},
        {{"--turn"}, "--turn needs a value"},
        {{"--turn", "10", "missing.png", "kept.png"}, "cannot read missing.png"},
        {{"--turn", "10", "kept.png", "out.png"}, "cannot read kept.png"},
        {{"--turn", "10", "small.png", "no/such/folder/out.png"}, "cannot write no/such/folder/out.png"},
        {{"--turn", "10", "small.png", "folder.png"}, "cannot write folder.png"},
        {{"--turn", "10", "small.png", "out.gif"}, "saved as PNG or JPEG"},
        {{"--turn", "level", "small.png", "kept.png"}, "cannot level small.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Outcome run = Call(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        // Read again after every case, so that the trace names the arguments that damaged it.
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("as it was"));
        kept.close();
    }
    // These outputs did not exist before, so leaving them as they were means not creating them.
    EXPECT_FALSE(QFile::exists(Path("out.png")));
    EXPECT_FALSE(QFile::exists(Path("out.gif")));
}

} // namespace
} // namespace swivex::test
