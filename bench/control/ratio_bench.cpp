// One auto-rotate step at device pixel ratio 2 beside the same step at ratio 1 and beside
// QPainter making the same turn at ratio 2: the control in the demonstration window's
// picture area (723 x 652 logical, Proportional and Center on), a new angle one degree on,
// then a paint of the whole area onto a surface of the ratio's device size. Pictures: the
// demo's rocket and balloon, and a 6000 x 4000 photo. At ratio 2 a step touches four times
// the pixels; QPainter draws the picture turned and scaled by nearest pixel (no smoothing),
// as fast as Qt's raster engine can, for the same destination.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <string>

#include "bench/support/demo_area.h"
#include "bench/support/pictures.h"
#include "bench/support/qt_support.h"
#include "control/swivex.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"

namespace swivex {
namespace {

using bench::kAreaHeight;
using bench::kAreaWidth;

enum PictureKind : int64_t { kRocket, kBalloon, kPhoto };

void Load(TSwivex& control, PictureKind kind) {
    switch (kind) {
    case kRocket: control.Picture().LoadFromFile(SWIVEX_SOURCE_DIR "/demo/pictures/rocket.bmp"); break;
    case kBalloon: control.Picture().LoadFromFile(SWIVEX_SOURCE_DIR "/demo/pictures/balloon.jpg"); break;
    case kPhoto: {
        const auto photo = TBitmap::FromPixels(bench::GrainPhoto(6000, 4000));
        control.Picture().SetGraphic(photo.get()); // the picture holds a copy
        break;
    }
    }
}

struct Scene {
    bench::StandInParent host;
    TSwivex* control = &bench::AddFirstPicture(host);
    QImage surface;
    long double angle = 0;

    Scene(PictureKind kind, double ratio) {
        Load(*control, kind);
        surface = QImage(static_cast<int>(std::floor(kAreaWidth * ratio + 0.5)),
                         static_cast<int>(std::floor(kAreaHeight * ratio + 0.5)), QImage::Format_RGB32);
        surface.setDevicePixelRatio(ratio);
        surface.fill(Qt::gray);
    }
    void Step() {
        angle += 1;
        control->SetAngle(angle);
        TCanvas canvas(surface);
        host.PaintControls(canvas, host.ClientRect());
        benchmark::DoNotOptimize(surface.constBits());
    }
};

void BM_Step(benchmark::State& state) {
    Scene scene(static_cast<PictureKind>(state.range(0)), static_cast<double>(state.range(1)) / 2);
    scene.Step(); // first-use work (the kept buffers) is not a step's
    for (auto _ : state) {
        scene.Step();
    }
}

// QPainter turning the same picture into the same destination rectangle at ratio 2.
void BM_QPainterStep(benchmark::State& state) {
    Scene scene(static_cast<PictureKind>(state.range(0)), 2.0);
    const QImage source = scene.control->SourceBitmap()->ToQImage();
    const TRect dest = scene.control->GetDestRect();
    const double scaleX = double(dest.Width()) / scene.control->RotatedBitmap().Width();
    const double scaleY = double(dest.Height()) / scene.control->RotatedBitmap().Height();
    QImage surface(scene.surface.size(), QImage::Format_RGB32);
    surface.fill(Qt::gray);
    double angle = 0;
    for (auto _ : state) {
        angle += 1;
        QPainter painter(&surface);
        painter.scale(2, 2);
        painter.setClipRect(0, 0, kAreaWidth, kAreaHeight);
        painter.translate((dest.Left + dest.Right) / 2.0, (dest.Top + dest.Bottom) / 2.0);
        painter.rotate(-angle);
        painter.scale(scaleX, scaleY);
        painter.drawImage(QPointF(-source.width() / 2.0, -source.height() / 2.0), source);
        painter.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
}

void Pictures(benchmark::internal::Benchmark* b, bool withRatios) {
    for (const int64_t kind : {kRocket, kBalloon, kPhoto}) {
        if (withRatios) {
            b->Args({kind, 2})->Args({kind, 4}); // ratio x 2: 1 and 2
        } else {
            b->Args({kind});
        }
    }
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_Step)->ArgNames({"picture", "ratio_x2"})->Apply([](benchmark::internal::Benchmark* b) { Pictures(b, true); });
BENCHMARK(BM_QPainterStep)->ArgNames({"picture"})->Apply([](benchmark::internal::Benchmark* b) { Pictures(b, false); });

} // namespace
} // namespace swivex

BENCHMARK_MAIN();
