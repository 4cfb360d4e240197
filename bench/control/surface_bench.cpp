// One auto-rotate step of TSwivex painted onto a 32-bit bitmap (rows stored bottom up), as
// PaintTo, printing and saving what the window shows do, beside the same step onto a top-down
// RGB32 image, as a window's off-screen surface: a photo-like 655 x 649 picture in the
// demonstration window's picture area (723 x 652, Proportional and Center on), a new angle one
// degree on, then a paint of the whole area through the parent; nearest and smooth. Beside
// them the paint alone, at a fixed angle of 30 degrees. A closing table gives the medians side
// by side.
//
//   build/bench/control/control_surface_bench

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdio>
#include <string>

#include "bench/support/demo_area.h"
#include "bench/support/pictures.h"
#include "bench/support/qt_support.h"
#include "bench/support/side_by_side.h"
#include "control/swivex.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"

namespace swivex {
namespace {

using bench::kAreaHeight;
using bench::kAreaWidth;
constexpr int32_t kPictureWidth = 655, kPictureHeight = 649;

enum Sampling : int64_t { kNearest, kSmooth };
enum Target : int64_t { kImage, kBitmap };
enum Turn : int64_t { kFixed, kTurning };

struct Scene {
    bench::StandInParent host;
    TSwivex& control = bench::AddFirstPicture(host);
    TBitmap bitmap;
    QImage image{kAreaWidth, kAreaHeight, QImage::Format_RGB32};
    long double angle = 0;

    explicit Scene(Sampling sampling) {
        control.SetSmooth(sampling == kSmooth);
        // The control's picture holds a copy.
        control.Picture().SetGraphic(TBitmap::FromPixels(bench::GrainPhoto(kPictureWidth, kPictureHeight)).get());
        bitmap.SetPixelFormat(pf32bit);
        bitmap.SetSize(kAreaWidth, kAreaHeight);
        image.fill(Qt::gray);
    }
    void Step(Target target, Turn turn) {
        angle = turn == kTurning ? angle + 1 : 30;
        control.SetAngle(angle);
        if (target == kBitmap) {
            host.PaintControls(bitmap.Canvas(), host.ClientRect());
            benchmark::DoNotOptimize(bitmap.Pixels().pixels.data());
        } else {
            TCanvas canvas(image);
            host.PaintControls(canvas, host.ClientRect());
            benchmark::DoNotOptimize(image.constBits());
        }
    }
};

void BM_Step(benchmark::State& state) {
    const auto sampling = static_cast<Sampling>(state.range(0));
    const auto target = static_cast<Target>(state.range(1));
    const auto turn = static_cast<Turn>(state.range(2));
    Scene scene(sampling);
    scene.Step(target, turn); // first-use work (the prefilter, the kept buffers) is not a step's
    for (auto _ : state) {
        scene.Step(target, turn);
    }
    state.SetLabel(std::string(sampling == kSmooth ? "smooth" : "nearest") + (target == kBitmap ? " bitmap" : " image") +
                   (turn == kTurning ? "" : " paint"));
}
// Processor time of the whole process: a large smooth paint shares its rows with a helper
// thread, which the calling thread's time would leave out.
BENCHMARK(BM_Step)
    ->ArgNames({"smooth", "bitmap", "turn"})
    ->ArgsProduct({{kNearest, kSmooth}, {kImage, kBitmap}, {kTurning, kFixed}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

std::string Key(Sampling sampling, Target target, Turn turn) {
    return "BM_Step/smooth:" + std::to_string(sampling) + "/bitmap:" + std::to_string(target) +
           "/turn:" + std::to_string(turn);
}

// The medians side by side: the bitmap beside the image for each way and sampling.
void Closing(const bench::Results& results) {
    bench::Table table;
    using F = const bench::RowFigures&;
    table.columns = {
        bench::LabelColumn("", 7, 0),
        bench::LabelColumn("", 6, 1),
        bench::FigureColumn("RGB32 image", 14, [](F f) { return bench::Time(f[0], "%.3f"); }),
        bench::FigureColumn("32-bit bitmap", 14, [](F f) { return bench::Time(f[1], "%.3f"); }),
        bench::FigureColumn("bitmap/image", 14, [](F f) { return bench::Ratio(f[1], f[0]); }),
    };
    for (const Turn turn : {kTurning, kFixed}) {
        for (const Sampling sampling : {kNearest, kSmooth}) {
            table.rows.push_back({{sampling == kSmooth ? "smooth" : "nearest", turn == kTurning ? "step" : "paint"},
                                  {Key(sampling, kImage, turn), Key(sampling, kBitmap, turn)}});
        }
    }
    std::printf("\nMedian step of a %d x %d picture in the %d x %d area, ms:\n", kPictureWidth, kPictureHeight,
                kAreaWidth, kAreaHeight);
    bench::Print(table, results);
}

} // namespace
} // namespace swivex

int main(int argc, char** argv) { return swivex::bench::RunSideBySide(argc, argv, swivex::Closing); }
