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
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "control/swivex.h"
#include "platform/components/win_control.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"

namespace swivex {
namespace {

constexpr int32_t kAreaWidth = 723, kAreaHeight = 652;
constexpr int32_t kPictureWidth = 655, kPictureHeight = 649;

class Host : public TWinControl {
public:
    Host() : TWinControl(nullptr) { SetBounds(0, 0, kAreaWidth, kAreaHeight); }
    void InvalidateRect(const TRect&) override {}
};

// Smooth gradients with grain, so no run of pixels repeats.
std::unique_ptr<TBitmap> Photo() {
    PixelBuffer32 px;
    px.width = kPictureWidth;
    px.height = kPictureHeight;
    px.pixels = AllocatePixels(kPictureWidth, kPictureHeight);
    for (int32_t y = 0; y < kPictureHeight; ++y) {
        for (int32_t x = 0; x < kPictureWidth; ++x) {
            const uint32_t grain = (static_cast<uint32_t>(x * 7 + y * 13) * 2654435761u) >> 29;
            px.at(x, y) = ((x * 255 / kPictureWidth + grain) & 0xFF) << 16 |
                          ((y * 255 / kPictureHeight + grain) & 0xFF) << 8 |
                          (((x + y) * 127 / (kPictureWidth + kPictureHeight) + grain) & 0xFF);
        }
    }
    return TBitmap::FromPixels(std::move(px));
}

enum Sampling : int64_t { kNearest, kSmooth };
enum Target : int64_t { kImage, kBitmap };
enum Turn : int64_t { kFixed, kTurning };

struct Scene {
    Host host;
    TSwivex* control = new TSwivex(&host);
    TBitmap bitmap;
    QImage image{kAreaWidth, kAreaHeight, QImage::Format_RGB32};
    long double angle = 0;

    explicit Scene(Sampling sampling) {
        control->SetParent(&host);
        control->SetAlign(alClient);
        control->SetProportional(true);
        control->SetCenter(true);
        control->SetSmooth(sampling == kSmooth);
        control->Picture().SetGraphic(Photo().get()); // the control's picture holds a copy
        bitmap.SetPixelFormat(pf32bit);
        bitmap.SetSize(kAreaWidth, kAreaHeight);
        image.fill(Qt::gray);
    }
    void Step(Target target, Turn turn) {
        angle = turn == kTurning ? angle + 1 : 30;
        control->SetAngle(angle);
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

// The console table, then the medians side by side.
class SideBySideReporter : public benchmark::ConsoleReporter {
public:
    SideBySideReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_[run.run_name.args] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nMedian step of a %d x %d picture in the %d x %d area, ms:\n", kPictureWidth, kPictureHeight,
                    kAreaWidth, kAreaHeight);
        std::printf("%-14s %14s %14s %14s\n", "", "RGB32 image", "32-bit bitmap", "bitmap/image");
        for (const Turn turn : {kTurning, kFixed}) {
            for (const Sampling sampling : {kNearest, kSmooth}) {
                const double image = Median(sampling, kImage, turn), bitmap = Median(sampling, kBitmap, turn);
                std::printf("%-7s %-6s %14.3f %14.3f %14.2f\n", sampling == kSmooth ? "smooth" : "nearest",
                            turn == kTurning ? "step" : "paint", image, bitmap, image > 0 ? bitmap / image : 0.0);
            }
        }
    }

private:
    double Median(Sampling sampling, Target target, Turn turn) const {
        const auto m = medians_.find("smooth:" + std::to_string(sampling) + "/bitmap:" + std::to_string(target) +
                                     "/turn:" + std::to_string(turn));
        return m != medians_.end() ? m->second : 0.0;
    }
    std::map<std::string, double> medians_;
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
