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

#include "control/swivex.h"
#include "platform/components/win_control.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"

namespace swivex {
namespace {

constexpr int32_t kAreaWidth = 723, kAreaHeight = 652;

enum PictureKind : int64_t { kRocket, kBalloon, kPhoto };

class Host : public TWinControl {
public:
    Host() : TWinControl(nullptr) { SetBounds(0, 0, kAreaWidth, kAreaHeight); }
    void InvalidateRect(const TRect&) override {}
};

// A photo-like picture: smooth gradients with grain, so no run of pixels repeats.
std::unique_ptr<TBitmap> Photo(int32_t width, int32_t height) {
    PixelBuffer32 px;
    px.width = width;
    px.height = height;
    px.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t grain = (static_cast<uint32_t>(x * 7 + y * 13) * 2654435761u) >> 29;
            px.at(x, y) = ((x * 255 / width + grain) & 0xFF) << 16 | ((y * 255 / height + grain) & 0xFF) << 8 |
                          (((x + y) * 127 / (width + height) + grain) & 0xFF);
        }
    }
    return TBitmap::FromPixels(std::move(px));
}

void Load(TSwivex& control, PictureKind kind) {
    switch (kind) {
    case kRocket: control.Picture().LoadFromFile(SWIVEX_SOURCE_DIR "/demo/pictures/rocket.bmp"); break;
    case kBalloon: control.Picture().LoadFromFile(SWIVEX_SOURCE_DIR "/demo/pictures/balloon.jpg"); break;
    case kPhoto: {
        const auto photo = Photo(6000, 4000);
        control.Picture().SetGraphic(photo.get()); // the picture holds a copy
        break;
    }
    }
}

struct Scene {
    Host host;
    TSwivex* control = new TSwivex(&host);
    QImage surface;
    long double angle = 0;

    Scene(PictureKind kind, double ratio) {
        control->SetParent(&host);
        control->SetAlign(alClient);
        control->SetProportional(true);
        control->SetCenter(true);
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
