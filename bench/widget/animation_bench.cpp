// An animated GIF of 500 x 500 pixels at 30 frames a second, played for a few seconds by
// SwivexWidget turned by 30 degrees (nearest, then smooth), beside a QMovie in a QLabel, the
// usual Qt way, unturned, in the same run on the same file. Each is shown in a window of its
// own on the platform the program runs on (offscreen unless QT_QPA_PLATFORM says otherwise)
// and plays alone; the figure is the processor time the whole process spent per second
// played, and the frames each showed in that time.
//   animation_bench [--seconds=S] [--frames=N]   (defaults 5 and 30)
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "tests/platform/codecs/animation_files.h"
#include "widget/swivex_widget.h"

namespace {

constexpr int kSide = 500;

double ProcessorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Full frames in which every pixel changes: the noise moves on by a few pixels each frame.
// Delays of 3, 3 and 4 centiseconds make 30 frames a second.
std::vector<uint8_t> Animation(int frames) {
    std::vector<swivex::test::GifFrameSpec> specs;
    for (int f = 0; f < frames; ++f) {
        swivex::test::GifFrameSpec spec(0, 0, kSide, kSide, 0, f % 3 == 2 ? 4 : 3);
        spec.indices.resize(std::size_t{kSide} * kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const uint32_t h = static_cast<uint32_t>(x + 7 * f) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
                spec.indices[std::size_t(y) * kSide + std::size_t(x)] = static_cast<uint8_t>((h >> 7) % 3);
            }
        }
        specs.push_back(std::move(spec));
    }
    return swivex::test::WriteGif(kSide, kSide, specs, 0).bytes;
}

struct Played {
    double processorMsPerSecond = 0;
    double framesPerSecond = 0;
};

// Shows widget in a window of its own for `seconds`, counting the frames `frames` reports.
Played Play(QWidget* widget, double seconds, const std::function<int()>& frames) {
    widget->resize(kSide + 200, kSide + 200); // room for the turned picture
    widget->show();
    // The event loop sleeps between frames, as a program's does; processEvents with a time
    // would spin and count its own spinning.
    const auto run = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    };
    run(300); // the first frames and paints, not counted
    const int startFrames = frames();
    const double startCpu = ProcessorSeconds();
    QElapsedTimer clock;
    clock.start();
    run(static_cast<int>(seconds * 1000));
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    Played p;
    p.processorMsPerSecond = (ProcessorSeconds() - startCpu) * 1000 / elapsed;
    p.framesPerSecond = (frames() - startFrames) / elapsed;
    widget->hide();
    return p;
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication app(argc, argv);
    double seconds = 5;
    int frameCount = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) seconds = std::max(0.05, std::atof(argv[i] + 10));
        if (std::strncmp(argv[i], "--frames=", 9) == 0) frameCount = std::max(2, std::atoi(argv[i] + 9));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("animation.gif"));
    {
        const std::vector<uint8_t> bytes = Animation(frameCount);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("%d x %d GIF, %d frames at 30 frames a second, each played %.1f s on the %s platform\n", kSide, kSide,
                frameCount, seconds, qPrintable(QGuiApplication::platformName()));
    std::printf("| player | angle | processor ms per second played | frames per second shown |\n|---|---|---|---|\n");
    std::fflush(stdout);

    Played movie;
    {
        QLabel label;
        QMovie player(path);
        label.setMovie(&player);
        int shown = 0;
        QObject::connect(&player, &QMovie::frameChanged, [&shown] { ++shown; });
        player.start();
        movie = Play(&label, seconds, [&shown] { return shown; });
    }
    std::printf("| QMovie in QLabel | 0 | %.1f | %.1f |\n", movie.processorMsPerSecond, movie.framesPerSecond);
    std::fflush(stdout);
    for (const bool smooth : {false, true}) {
        SwivexWidget swivex;
        int shown = 0;
        QObject::connect(&swivex, &SwivexWidget::frameChanged, [&shown] { ++shown; });
        swivex.setCenter(true);
        swivex.setAngle(30);
        swivex.setSmooth(smooth);
        if (!swivex.loadPicture(path)) {
            std::fprintf(stderr, "SwivexWidget cannot read %s\n", qPrintable(path));
            return 1;
        }
        const Played ours = Play(&swivex, seconds, [&shown] { return shown; });
        std::printf("| SwivexWidget, %s | 30 | %.1f | %.1f |\n", smooth ? "smooth" : "nearest", ours.processorMsPerSecond,
                    ours.framesPerSecond);
        std::fflush(stdout);
    }
    return 0;
}
