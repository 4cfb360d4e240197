// A paint of SwivexWidget at the demonstration window's picture size (a 655 x 649 picture
// centred in 723 x 652), opaque and transparent: the widget's whole paint (clear, the
// control's own Paint, Qt's copy to the target) beside the control's Paint alone on a
// surface of that size and a memcpy of it; and a turn followed by a paint.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/demo_area.h"
#include "bench/support/pictures.h"
#include "bench/support/qt_support.h"
#include "control/swivex.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"
#include "widget/swivex_widget.h"

namespace {

constexpr int kWidth = swivex::bench::kAreaWidth, kHeight = swivex::bench::kAreaHeight;
constexpr int kPictureWidth = 655, kPictureHeight = 649;

void SetUp(SwivexWidget& w, bool transparent) {
    w.resize(kWidth, kHeight);
    w.setCenter(true);
    w.setTransparent(transparent);
    w.setPicture(swivex::bench::HashNoiseImage(kPictureWidth, kPictureHeight));
    w.setAngle(30);
}

void WidgetPaint(benchmark::State& state, bool transparent) {
    SwivexWidget w;
    SetUp(w, transparent);
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        w.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_WidgetPaintOpaque(benchmark::State& state) { WidgetPaint(state, false); }
void BM_WidgetPaintTransparent(benchmark::State& state) { WidgetPaint(state, true); }

// The same picture, flags and angle painted by TSwivex on a Qt image, as the demo's panels do.
void ControlPaint(benchmark::State& state, bool transparent) {
    using namespace swivex;
    bench::StandInParent host;
    auto* s = new TSwivex(&host);
    s->SetParent(&host);
    s->SetBounds(0, 0, kWidth, kHeight);
    s->SetCenter(true);
    s->SetTransparent(transparent);
    const std::unique_ptr<TBitmap> bitmap = TBitmap::FromPixels(bench::HashNoise(kPictureWidth, kPictureHeight));
    s->Picture().SetGraphic(bitmap.get());
    s->SetAngle(30);
    QImage surface(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        TCanvas canvas(surface);
        host.PaintControls(canvas, host.ClientRect());
        benchmark::DoNotOptimize(surface.constBits());
    }
}

void BM_ControlPaintOpaque(benchmark::State& state) { ControlPaint(state, false); }
void BM_ControlPaintTransparent(benchmark::State& state) { ControlPaint(state, true); }

void BM_WidgetTurnAndPaint(benchmark::State& state) {
    SwivexWidget w;
    SetUp(w, false);
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    double angle = 30;
    for (auto _ : state) {
        angle += 1;
        w.setAngle(angle);
        w.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_MemcpyOfTheSurface(benchmark::State& state) {
    std::vector<uint32_t> a(static_cast<std::size_t>(kWidth) * kHeight, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
    }
}

BENCHMARK(BM_WidgetPaintOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlPaintOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetPaintTransparent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControlPaintTransparent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetTurnAndPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOfTheSurface)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
