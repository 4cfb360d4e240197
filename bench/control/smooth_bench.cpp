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

#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/core/turn_map.h"
#include "control/swivex.h"
#include "core/smooth_turn.h"
#include "platform/components/win_control.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"

namespace swivex {
namespace {

constexpr int32_t kAreaWidth = 723, kAreaHeight = 652;

struct PictureSize {
    int32_t width, height;
};
constexpr PictureSize kPictures[] = {{655, 649}, {1920, 1080}, {6000, 4000}};
constexpr PictureSize kLargest = kPictures[2];

class Host : public TWinControl {
public:
    Host() : TWinControl(nullptr) { SetBounds(0, 0, kAreaWidth, kAreaHeight); }
    void InvalidateRect(const TRect&) override {}
};

// Smooth gradients with grain, so no run of pixels repeats.
PixelBuffer32 Photo(PictureSize size) {
    PixelBuffer32 px;
    px.width = size.width;
    px.height = size.height;
    px.pixels = AllocatePixels(size.width, size.height);
    for (int32_t y = 0; y < size.height; ++y) {
        for (int32_t x = 0; x < size.width; ++x) {
            const uint32_t grain = (static_cast<uint32_t>(x * 7 + y * 13) * 2654435761u) >> 29;
            px.at(x, y) = ((x * 255 / size.width + grain) & 0xFF) << 16 |
                          ((y * 255 / size.height + grain) & 0xFF) << 8 |
                          (((x + y) * 127 / (size.width + size.height) + grain) & 0xFF);
        }
    }
    return px;
}

enum class Sampling { Nearest, Smooth };

// The control as the demo's first picture: filling the area, Proportional and Center on.
struct Scene {
    Host host;
    TSwivex* control = new TSwivex(&host);
    TBitmap surface;
    long double angle = 0;

    Scene(PictureSize size, Sampling sampling) {
        control->SetParent(&host);
        control->SetAlign(alClient);
        control->SetProportional(true);
        control->SetCenter(true);
        control->SetSmooth(sampling == Sampling::Smooth);
        {
            auto picture = TBitmap::FromPixels(Photo(size));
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
    const PixelBuffer32 pixels = Photo(SizeOf(state));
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

// The console table, then the medians side by side.
class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so a saved run reads as plain text.
    SideBySideReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            Figures& f = figures_[run.run_name.function_name + "/" + run.run_name.args];
            f.ms = run.GetAdjustedRealTime();
            f.cpuMs = run.GetAdjustedCPUTime();
            for (const char* name : {"pyramid_MiB", "of_picture"}) {
                const auto c = run.counters.find(name);
                if (c != run.counters.end()) f.counters[name] = c->second.value;
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto find = [&](const char* function, PictureSize p) -> const Figures* {
            const auto f = figures_.find(std::string(function) + "/w:" + std::to_string(p.width) +
                                         "/h:" + std::to_string(p.height));
            return f != figures_.end() ? &f->second : nullptr;
        };
        std::printf("\nMedian step in the 723 x 652 area, ms (processor time of the process in brackets):\n");
        std::printf("%-12s %18s %18s %10s %18s %18s\n", "picture", "smooth", "QPainter smooth", "Qt/ours",
                    "SmoothTurn runs", "nearest");
        for (const PictureSize& p : kPictures) {
            const Figures* smooth = find("BM_SmoothStep", p);
            const Figures* qt = find("BM_QPainterSmoothStep", p);
            const Figures* runs = find("BM_SmoothTurnRuns", p);
            const Figures* nearest = find("BM_NearestStep", p);
            auto cell = [](const Figures* f) {
                char text[32] = "-";
                if (f) std::snprintf(text, sizeof text, "%.3f (%.3f)", f->ms, f->cpuMs);
                return std::string(text);
            };
            std::printf("%5d x %-4d  %18s %18s %10.2f %18s %18s\n", p.width, p.height, cell(smooth).c_str(),
                        cell(qt).c_str(), smooth && qt ? qt->ms / smooth->ms : 0.0, cell(runs).c_str(),
                        cell(nearest).c_str());
        }
        if (const Figures* pyramid = find("BM_BuildPyramid", kLargest)) {
            std::printf("SmoothPyramid of %d x %d: %.1f ms (processor %.1f ms), %.1f MiB = %.3f of the picture's "
                        "bytes\n",
                        kLargest.width, kLargest.height, pyramid->ms, pyramid->cpuMs,
                        pyramid->counters.at("pyramid_MiB"), pyramid->counters.at("of_picture"));
        }
    }

private:
    struct Figures {
        double ms = 0, cpuMs = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Figures> figures_;
};

} // namespace
} // namespace swivex

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    swivex::SideBySideReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
