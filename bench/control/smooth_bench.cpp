// One auto-rotate step of TSwivex with smooth turning on, in the demonstration window's
// picture area (723 x 652, Proportional and Center on): a new angle one degree on, then a
// paint of the whole area through the parent. Photo-like pictures of 655 x 649, 1920 x 1080
// and 6000 x 4000. Beside each, QPainter making the same turn with SmoothPixmapTransform and
// Antialiasing: the same picture through the same map into the same destination rectangle of
// a 723 x 652 premultiplied image; and the smooth sampler alone writing the same turns. Also
// the nearest-pixel step of the 6000 x 4000 picture, and the making of that picture's
// prefilter (SmoothPyramid) with its size beside the picture's. A closing table gives the
// medians side by side.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/demo_area.h"
#include "bench/support/pictures.h"
#include "bench/support/side_by_side.h"
#include "bench/support/qt_support.h"
#include "bench/support/turn_map.h"
#include "control/swivex.h"
#include "core/smooth_turn.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"

namespace swivex {
namespace {

using bench::kAreaHeight;
using bench::kAreaWidth;

struct PictureSize {
    int32_t width, height;
};
constexpr PictureSize kPictures[] = {{655, 649}, {1920, 1080}, {6000, 4000}};
constexpr PictureSize kLargest = kPictures[2];

enum class Sampling { Nearest, Smooth };

// The control as the demo's first picture: filling the area, Proportional and Center on.
struct Scene {
    bench::StandInParent host;
    TSwivex* control = &bench::AddFirstPicture(host);
    TBitmap surface;
    long double angle = 0;

    Scene(PictureSize size, Sampling sampling) {
        control->SetSmooth(sampling == Sampling::Smooth);
        {
            auto picture = TBitmap::FromPixels(bench::GrainPhoto(size.width, size.height));
            control->Picture().SetGraphic(picture.get()); // the control's picture holds a copy
        }
        surface.SetSize(kAreaWidth, kAreaHeight);
    }
    void Step() {
        angle += 1;
        control->SetAngle(angle);
        host.PaintControls(surface.Canvas(), host.ClientRect());
        benchmark::DoNotOptimize(surface.Pixels().pixels.data());
    }
};

PictureSize SizeOf(const benchmark::State& state) {
    return {static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))};
}

void Step(benchmark::State& state, Sampling sampling) {
    Scene scene(SizeOf(state), sampling);
    scene.Step(); // first-use work (the prefilter, the kept buffers) is not a step's
    for (auto _ : state) {
        scene.Step();
    }
    state.SetLabel(sampling == Sampling::Smooth ? "smooth" : "nearest");
}
void BM_SmoothStep(benchmark::State& state) { Step(state, Sampling::Smooth); }
void BM_NearestStep(benchmark::State& state) { Step(state, Sampling::Nearest); }

// Qt's raster engine turning and fitting the same picture into the control's destination
// rectangle, smoothed, through the map the smooth turn follows.
void BM_QPainterSmoothStep(benchmark::State& state) {
    Scene scene(SizeOf(state), Sampling::Nearest);
    scene.Step();
    const QImage source =
        scene.control->SourceBitmap()->ToQImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage frame(kAreaWidth, kAreaHeight, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::gray);
    long double angle = 0;
    for (auto _ : state) {
        angle += 1;
        scene.control->SetAngle(angle); // the destination rectangle of this angle
        const TRect dest = scene.control->GetDestRect();
        const TurnMap map = MakeTurnMap(source.width(), source.height(), angle, dest.Width(), dest.Height());
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(PictureToDevice(map, source.height(), dest.Left, dest.Top));
        painter.drawImage(QPointF(0, 0), source);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel("QPainter smooth");
}

// The sampler alone: the same turns written run by run into a frame of the area's size, the
// destination rectangles taken from the control beforehand (they repeat every 360 steps).
void BM_SmoothTurnRuns(benchmark::State& state) {
    Scene scene(SizeOf(state), Sampling::Nearest);
    std::vector<TRect> dests;
    for (int a = 1; a <= 360; ++a) {
        scene.control->SetAngle(a);
        dests.push_back(scene.control->GetDestRect());
    }
    const PixelBuffer32& pixels = scene.control->SourceBitmap()->Pixels();
    const SmoothPicture picture{&pixels, PictureAlpha::Opaque, 0};
    const SmoothPyramid pyramid(picture);
    std::vector<uint32_t> frame(static_cast<std::size_t>(kAreaWidth) * kAreaHeight, 0xFF808080u);
    int step = 0;
    for (auto _ : state) {
        const TRect& dest = dests[static_cast<std::size_t>(step % 360)];
        ++step;
        const SmoothTurn turn(picture, pyramid, step, StretchTarget{dest.Width(), dest.Height(),
                                                                   TRect{0, 0, dest.Width(), dest.Height()}});
        for (int32_t row = 0; row < dest.Height(); ++row) {
            const auto [begin, end] = turn.CoveredColumns(row);
            if (begin >= end) continue;
            turn.WriteRun(row, begin, end,
                          &frame[static_cast<std::size_t>(dest.Top + row) * kAreaWidth + dest.Left + begin]);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetLabel("SmoothTurn runs");
}

// The prefilter, made once per picture when smooth turning starts.
void BM_BuildPyramid(benchmark::State& state) {
    const PictureSize size = SizeOf(state);
    const PixelBuffer32 pixels = bench::GrainPhoto(size.width, size.height);
    const SmoothPicture picture{&pixels, PictureAlpha::Opaque, 0};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const SmoothPyramid pyramid(picture);
        bytes = pyramid.Bytes();
        benchmark::DoNotOptimize(pyramid.Level(1).pixels.data());
    }
    const double pictureBytes = 4.0 * pixels.width * pixels.height;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pictureBytes));
    state.counters["pyramid_MiB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["of_picture"] = static_cast<double>(bytes) / pictureBytes;
}

// Processor time of the whole process: Qt's raster engine hands parts of a transformed
// drawing to its worker threads, which the calling thread's time would leave out.
void Settings(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
    b->MeasureProcessCPUTime()->UseRealTime();
}
void PictureArgs(benchmark::internal::Benchmark* b) {
    for (const PictureSize& p : kPictures) {
        b->Args({p.width, p.height});
    }
    Settings(b);
}
void LargestArgs(benchmark::internal::Benchmark* b) {
    b->Args({kLargest.width, kLargest.height});
    Settings(b);
}
BENCHMARK(BM_SmoothStep)->Apply(PictureArgs);
BENCHMARK(BM_QPainterSmoothStep)->Apply(PictureArgs);
BENCHMARK(BM_SmoothTurnRuns)->Apply(PictureArgs);
BENCHMARK(BM_NearestStep)->Apply(LargestArgs);
BENCHMARK(BM_BuildPyramid)->Apply(LargestArgs);

std::string Key(const char* function, PictureSize p) {
    return std::string(function) + "/w:" + std::to_string(p.width) + "/h:" + std::to_string(p.height);
}

// Real time with the processor time of the process in brackets.
std::string Times(const bench::Figures* f) {
    if (!f) return "-";
    char text[48];
    std::snprintf(text, sizeof text, "%.3f (%.3f)", f->realTime, f->cpuTime);
    return text;
}

// The medians side by side: a row per picture, ours and QPainter's smooth step first.
void Closing(const bench::Results& results) {
    bench::Table table;
    using F = const bench::RowFigures&;
    table.columns = {
        bench::LabelColumn("picture", 12),
        bench::FigureColumn("smooth", 18, [](F f) { return Times(f[0]); }),
        bench::FigureColumn("QPainter smooth", 18, [](F f) { return Times(f[1]); }),
        bench::FigureColumn("Qt/ours", 10, [](F f) { return bench::Ratio(f[1], f[0]); }),
        bench::FigureColumn("SmoothTurn runs", 18, [](F f) { return Times(f[2]); }),
        bench::FigureColumn("nearest", 18, [](F f) { return Times(f[3]); }),
    };
    for (const PictureSize& p : kPictures) {
        table.rows.push_back({{bench::SizeLabel(p.width, p.height)},
                              {Key("BM_SmoothStep", p), Key("BM_QPainterSmoothStep", p), Key("BM_SmoothTurnRuns", p),
                               Key("BM_NearestStep", p)}});
    }
    std::printf("\nMedian step in the 723 x 652 area, ms (processor time of the process in brackets):\n");
    bench::Print(table, results);
    if (const bench::Figures* pyramid = results.Find(Key("BM_BuildPyramid", kLargest))) {
        std::printf("SmoothPyramid of %d x %d: %.1f ms (processor %.1f ms), %.1f MiB = %.3f of the picture's bytes\n",
                    kLargest.width, kLargest.height, pyramid->realTime, pyramid->cpuTime,
                    pyramid->Counter("pyramid_MiB"), pyramid->Counter("of_picture"));
    }
}

} // namespace
} // namespace swivex

int main(int argc, char** argv) { return swivex::bench::RunSideBySide(argc, argv, swivex::Closing); }
