// One auto-rotate step of TSwivex in the demonstration window's picture area (723 x 652,
// Proportional and Center on, as the first picture): a new angle one degree on, then a paint
// of the whole area through the parent. Pictures from the demo's rocket (246 x 294) to a
// 6000 x 4000 photo, opaque and transparent, beside a memcpy of the 723 x 652 frame. A closing
// table gives per picture the median step, its share of the 10 ms timer interval, the ratio to
// the memcpy, the minor page faults per step and the resident size; then the resident size
// over 10,000 steps and the process's peak resident size. Beside each step, Qt's raster
// engine making the same turn: QPainter drawing the same picture turned and scaled into the
// same destination rectangle by nearest pixel (an ARGB image whose turned corners stay as
// they were for the transparent mode), one degree on per step, onto a frame of the area's size.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/demo_area.h"
#include "bench/support/pictures.h"
#include "bench/support/side_by_side.h"
#include "bench/support/qt_support.h"
#include "control/swivex.h"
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
constexpr PictureSize kPictures[] = {{246, 294}, {655, 649}, {1920, 1080}, {4000, 3000}, {6000, 4000}};

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::strlen(field)));
        }
    }
    return 0;
}

// The control as the demo's first picture: filling the area, Proportional and Center on.
struct Scene {
    bench::StandInParent host;
    TSwivex* control = &bench::AddFirstPicture(host);
    TBitmap surface;
    long double angle = 0;

    Scene(PictureSize size, bool transparent) {
        control->SetTransparent(transparent);
        {
            auto picture = TBitmap::FromPixels(bench::HashNoise(size.width, size.height));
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

void Step(benchmark::State& state, bool transparent) {
    Scene scene({static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))}, transparent);
    scene.Step(); // first-use work (the kept buffers) is not a step's
    const long faults = MinorFaults();
    long steps = 0;
    for (auto _ : state) {
        scene.Step();
        ++steps;
    }
    state.counters["faults_per_step"] = static_cast<double>(MinorFaults() - faults) / static_cast<double>(steps);
    state.counters["rss_KiB"] = static_cast<double>(StatusKiB("VmRSS:"));
}

void BM_StepOpaque(benchmark::State& state) { Step(state, false); }
void BM_StepTransparent(benchmark::State& state) { Step(state, true); }

// Qt's raster engine turning and fitting the same picture into the control's destination
// rectangle, as a hand-written paintEvent would.
void QtStep(benchmark::State& state, bool transparent) {
    Scene scene({static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))}, transparent);
    scene.Step();
    const QImage source = scene.control->SourceBitmap()->ToQImage().convertToFormat(
        transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    QImage frame(kAreaWidth, kAreaHeight, QImage::Format_RGB32);
    frame.fill(Qt::gray);
    double angle = 0;
    for (auto _ : state) {
        angle += 1;
        scene.control->SetAngle(angle); // the destination rectangle of this angle
        const TRect dest = scene.control->GetDestRect();
        const RotatedSize turned = scene.control->TurnedSize();
        QPainter painter(&frame);
        painter.setClipRect(0, 0, kAreaWidth, kAreaHeight);
        painter.translate((dest.Left + dest.Right) / 2.0, (dest.Top + dest.Bottom) / 2.0);
        painter.rotate(-angle);
        painter.scale(double(dest.Width()) / turned.width, double(dest.Height()) / turned.height);
        painter.drawImage(QPointF(-source.width() / 2.0, -source.height() / 2.0), source);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
void BM_QtStepOpaque(benchmark::State& state) { QtStep(state, false); }
void BM_QtStepTransparent(benchmark::State& state) { QtStep(state, true); }

void PictureArgs(benchmark::internal::Benchmark* b) {
    for (const PictureSize& p : kPictures) {
        b->Args({p.width, p.height});
    }
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_StepOpaque)->Apply(PictureArgs);
BENCHMARK(BM_QtStepOpaque)->Apply(PictureArgs);
BENCHMARK(BM_StepTransparent)->Apply(PictureArgs);
BENCHMARK(BM_QtStepTransparent)->Apply(PictureArgs);

void BM_MemcpyOfTheFrame(benchmark::State& state) {
    std::vector<uint32_t> a(static_cast<std::size_t>(kAreaWidth) * kAreaHeight, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOfTheFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The resident size must stay flat while a picture turns: nothing may pile up per step.
void BM_ResidentOverTenThousandSteps(benchmark::State& state) {
    Scene scene({static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))}, false);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) scene.Step();
        const long after100 = StatusKiB("VmRSS:");
        for (int i = 100; i < 10000; ++i) scene.Step();
        state.counters["rss_after_100_KiB"] = static_cast<double>(after100);
        state.counters["rss_after_10000_KiB"] = static_cast<double>(StatusKiB("VmRSS:"));
    }
}
BENCHMARK(BM_ResidentOverTenThousandSteps)->Args({655, 649})->Args({6000, 4000})->Iterations(1)->Unit(benchmark::kMillisecond);

std::string Key(const std::string& function, PictureSize p) {
    return function + "/" + std::to_string(p.width) + "/" + std::to_string(p.height);
}

// The closing table from the medians of the same run: a row per picture and mode, ours and
// Qt's step first, the frame's memcpy third.
void Closing(const bench::Results& results) {
    const bench::Figures* copy = results.Find("BM_MemcpyOfTheFrame");
    if (!copy || copy->realTime <= 0) return;
    // On a shared machine the processor time is the steadier figure; both are given.
    std::printf("\nmemcpy of the 723 x 652 frame: %.3f ms (processor time %.3f ms)\n", copy->realTime,
                copy->cpuTime);
    using bench::Clock;
    using bench::FigureColumn;
    using bench::Number;
    using F = const bench::RowFigures&;
    bench::Table table;
    table.columns = {
        bench::LabelColumn("picture", 12, 0),
        bench::LabelColumn("mode", 12, 1),
        FigureColumn("step ms", 10, [](F f) { return bench::Time(f[0], "%.3f"); }),
        FigureColumn("% of 10ms", 10, [](F f) { return Number("%.1f", f[0]->realTime * 10.0); }),
        FigureColumn("x memcpy", 10, [](F f) { return bench::Ratio(f[0], f[2]); }),
        FigureColumn("cpu ms", 10, [](F f) { return bench::Time(f[0], "%.3f", Clock::Processor); }),
        FigureColumn("x memcpy", 10, [](F f) { return bench::Ratio(f[0], f[2], Clock::Processor); }),
        FigureColumn("faults/step", 14, [](F f) { return Number("%.2f", f[0]->Counter("faults_per_step")); }),
        FigureColumn("RSS KiB", 10, [](F f) { return Number("%.0f", f[0]->Counter("rss_KiB")); }),
        FigureColumn("Qt ms", 10, [](F f) { return bench::Time(f[1], "%.3f"); }),
        FigureColumn("Qt/step", 10, [](F f) { return bench::Ratio(f[1], f[0]); }),
    };
    for (const PictureSize& p : kPictures) {
        for (const char* mode : {"Opaque", "Transparent"}) {
            table.rows.push_back({{bench::SizeLabel(p.width, p.height), mode},
                                  {Key(std::string("BM_Step") + mode, p), Key(std::string("BM_QtStep") + mode, p),
                                   "BM_MemcpyOfTheFrame"}});
        }
    }
    bench::Print(table, results);
    std::printf("peak resident size of the process: %ld KiB (a 6000 x 4000 picture decodes to %d KiB)\n",
                StatusKiB("VmHWM:"), 6000 * 4000 * 4 / 1024);
}

} // namespace
} // namespace swivex

int main(int argc, char** argv) { return swivex::bench::RunSideBySide(argc, argv, swivex::Closing); }
