// One auto-rotate step of TSwivex with smooth turning on, in the demonstration window's
// picture area (723 x 652, Proportional and Center on): a new angle one degree on, then a
// paint of the whole area through the parent onto a surface of the device pixel ratio's size.
// Photo-like pictures of 655 x 649, 1920 x 1080 and 6000 x 4000, each opaque, keyed (a
// Transparent bitmap whose corners are the key colour beyond an ellipse) and translucent
// (straight alpha fading to nothing over the same ellipse's rim), at ratio 1 and 2. Beside
// each, QPainter making the same turn with SmoothPixmapTransform and Antialiasing: the same
// picture (premultiplied, see-through where ours is) through the same map into the same
// destination rectangle of a premultiplied image of the same device size; and the smooth
// sampler alone writing the same turns, with the processor's best instructions and with the
// portable loop. Also the nearest-pixel step of the 6000 x 4000 picture, and the making of
// that picture's prefilter (SmoothPyramid) with its size beside the picture's. A closing
// table gives the medians side by side, each with its repetitions' standard deviation.
//
//   control_smooth_bench --benchmark_repetitions=5   (the default; filter with w:655 etc.)

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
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
#include "platform/graphics/smooth_picture.h"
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
enum Kind : int64_t { kOpaque, kKeyed, kTranslucent };
constexpr Kind kKinds[] = {kOpaque, kKeyed, kTranslucent};
constexpr const char* kKindNames[] = {"opaque", "keyed", "translucent"};
constexpr int64_t kRatios[] = {1, 2};

// Where a pixel lies against the ellipse inscribed in the picture: 0 at its centre, 1 on it.
double EllipseReach(int32_t x, int32_t y, PictureSize size) {
    const double dx = (x + 0.5) / size.width * 2 - 1, dy = (y + 0.5) / size.height * 2 - 1;
    return dx * dx + dy * dy;
}

// The picture of a kind: keyed corners beyond the ellipse, or alpha fading from 255 at 0.8 of
// its reach to 0 on it.
std::unique_ptr<TBitmap> PictureOf(Kind kind, PictureSize size) {
    PixelBuffer32 pixels = bench::GrainPhoto(size.width, size.height);
    if (kind != kOpaque) {
        for (int32_t y = 0; y < size.height; ++y) {
            for (int32_t x = 0; x < size.width; ++x) {
                uint32_t& p = pixels.at(x, y);
                const double reach = EllipseReach(x, y, size);
                if (kind == kKeyed) {
                    p = reach >= 1 ? 0xFF000000u | SeeThroughKey(clFuchsia) : p;
                } else {
                    const double alpha = std::clamp((1 - reach) / 0.2, 0.0, 1.0) * 255;
                    p = (p & 0x00FFFFFFu) | static_cast<uint32_t>(alpha + 0.5) << 24;
                }
            }
        }
    }
    auto bitmap = TBitmap::FromPixels(std::move(pixels));
    if (kind == kKeyed) {
        bitmap->SetTransparentColor(clFuchsia);
        bitmap->SetTransparent(true);
    } else if (kind == kTranslucent) {
        bitmap->SetAlphaFormat(afDefined);
    }
    return bitmap;
}

// The same picture as a Qt program would keep it for drawing: premultiplied, the key
// see-through.
QImage QtPictureOf(const TBitmap& bitmap) {
    QImage image = bitmap.ToQImage().convertToFormat(QImage::Format_ARGB32);
    if (bitmap.Transparent() && !bitmap.HasAlpha()) {
        const uint32_t key = SeeThroughKey(bitmap.TransparentColor());
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                row[x] = (row[x] & 0x00FFFFFFu) == key ? 0 : row[x];
            }
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A benchmark's arguments: the picture's size, its kind and the device pixel ratio.
struct Setup {
    PictureSize size;
    Kind kind;
    int64_t ratio;
};
Setup SetupOf(const benchmark::State& state) {
    return {{static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))},
            static_cast<Kind>(state.range(2)), state.range(3)};
}

// The control as the demo's first picture: filling the area, Proportional and Center on.
struct Scene {
    bench::StandInParent host;
    TSwivex* control = &bench::AddFirstPicture(host);
    QImage surface;
    long double angle = 0;

    Scene(const Setup& setup, Sampling sampling) {
        control->SetSmooth(sampling == Sampling::Smooth);
        {
            const auto picture = PictureOf(setup.kind, setup.size);
            control->Picture().SetGraphic(picture.get()); // the control's picture holds a copy
        }
        control->SetTransparent(setup.kind == kKeyed); // as the demo's Transparent box
        surface = QImage(kAreaWidth * static_cast<int>(setup.ratio), kAreaHeight * static_cast<int>(setup.ratio),
                         QImage::Format_ARGB32_Premultiplied);
        surface.setDevicePixelRatio(static_cast<double>(setup.ratio));
        surface.fill(Qt::gray);
    }
    // Whether the control sees the picture as the kind says.
    bool SeesKind(Kind kind) const {
        static constexpr PictureAlpha kAlphas[] = {PictureAlpha::Opaque, PictureAlpha::ColourKey,
                                                   PictureAlpha::Straight};
        return SmoothPictureOf(*control->SourceBitmap()).alpha == kAlphas[kind];
    }
    void Step() {
        angle += 1;
        control->SetAngle(angle);
        TCanvas canvas(surface);
        host.PaintControls(canvas, host.ClientRect());
        benchmark::DoNotOptimize(surface.constBits());
    }
};

void Step(benchmark::State& state, Sampling sampling) {
    const Setup setup = SetupOf(state);
    Scene scene(setup, sampling);
    if (!scene.SeesKind(setup.kind)) {
        state.SkipWithError("the control does not see the picture as its kind");
        return;
    }
    scene.Step(); // first-use work (the prefilter, the kept buffers) is not a step's
    for (auto _ : state) {
        scene.Step();
    }
    state.SetLabel(sampling == Sampling::Smooth ? "smooth" : "nearest");
}
void BM_SmoothStep(benchmark::State& state) { Step(state, Sampling::Smooth); }
void BM_NearestStep(benchmark::State& state) { Step(state, Sampling::Nearest); }

// Qt's raster engine turning and fitting the same picture into the control's destination
// rectangle, smoothed, through the map the smooth turn follows, at the same device size.
void BM_QPainterSmoothStep(benchmark::State& state) {
    const Setup setup = SetupOf(state);
    Scene scene(setup, Sampling::Nearest);
    scene.Step();
    const QImage source = QtPictureOf(*scene.control->SourceBitmap());
    QImage frame(scene.surface.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::gray);
    const auto ratio = static_cast<double>(setup.ratio);
    long double angle = 0;
    for (auto _ : state) {
        angle += 1;
        scene.control->SetAngle(angle); // the destination rectangle of this angle
        const TRect dest = scene.control->GetDestRect();
        const TurnMap map = MakeTurnMap(source.width(), source.height(), angle, dest.Width(), dest.Height());
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        painter.setTransform(PictureToDevice(map, source.height(), dest.Left, dest.Top), true);
        painter.drawImage(QPointF(0, 0), source);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel("QPainter smooth");
}

// The sampler alone: the same turns at device size written run by run into a frame of the
// area's device size (not laid over it), the destination rectangles taken from the control
// beforehand (they repeat every 360 steps). With the processor's best instructions or, with
// a fifth argument of 1, the portable loop.
void BM_SmoothTurnRuns(benchmark::State& state) {
    const Setup setup = SetupOf(state);
    const auto instructions = state.range(4) ? SamplingInstructions::Portable : SamplingInstructions::Best;
    Scene scene(setup, Sampling::Nearest);
    const auto r = static_cast<int32_t>(setup.ratio);
    std::vector<TRect> dests;
    for (int a = 1; a <= 360; ++a) {
        scene.control->SetAngle(a);
        const TRect d = scene.control->GetDestRect();
        dests.push_back({d.Left * r, d.Top * r, d.Right * r, d.Bottom * r});
    }
    const SmoothPicture picture = SmoothPictureOf(*scene.control->SourceBitmap());
    const SmoothPyramid pyramid(picture);
    const int32_t frameWidth = kAreaWidth * r;
    std::vector<uint32_t> frame(static_cast<std::size_t>(frameWidth) * kAreaHeight * r, 0xFF808080u);
    int step = 0;
    for (auto _ : state) {
        const TRect& dest = dests[static_cast<std::size_t>(step % 360)];
        ++step;
        const SmoothTurn turn(picture, pyramid, step,
                              StretchTarget{dest.Width(), dest.Height(), TRect{0, 0, dest.Width(), dest.Height()}},
                              instructions);
        for (int32_t row = 0; row < dest.Height(); ++row) {
            const auto [begin, end] = turn.CoveredColumns(row);
            if (begin >= end) continue;
            turn.WriteRun(row, begin, end,
                          &frame[static_cast<std::size_t>(dest.Top + row) * frameWidth + dest.Left + begin]);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetLabel(state.range(4) ? "SmoothTurn runs, portable" : "SmoothTurn runs");
}

// The prefilter, made once per picture when smooth turning starts.
void BM_BuildPyramid(benchmark::State& state) {
    const PictureSize size = SetupOf(state).size;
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
    b->ArgNames({"w", "h", "kind", "ratio", "portable"})->Unit(benchmark::kMillisecond);
    b->Repetitions(5)->ReportAggregatesOnly(true)->MeasureProcessCPUTime()->UseRealTime();
}
void PictureArgs(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> portable) {
    for (const PictureSize& p : kPictures) {
        for (const Kind kind : kKinds) {
            for (const int64_t ratio : kRatios) {
                for (const int64_t loop : portable) {
                    b->Args({p.width, p.height, kind, ratio, loop});
                }
            }
        }
    }
    Settings(b);
}
void LargestArgs(benchmark::internal::Benchmark* b) {
    b->Args({kLargest.width, kLargest.height, kOpaque, 1, 0});
    Settings(b);
}
BENCHMARK(BM_SmoothStep)->Apply([](benchmark::internal::Benchmark* b) { PictureArgs(b, {0}); });
BENCHMARK(BM_QPainterSmoothStep)->Apply([](benchmark::internal::Benchmark* b) { PictureArgs(b, {0}); });
BENCHMARK(BM_SmoothTurnRuns)->Apply([](benchmark::internal::Benchmark* b) { PictureArgs(b, {0, 1}); });
BENCHMARK(BM_NearestStep)->Apply(LargestArgs);
BENCHMARK(BM_BuildPyramid)->Apply(LargestArgs);

std::string Key(const char* function, PictureSize p, Kind kind = kOpaque, int64_t ratio = 1, int64_t portable = 0) {
    return std::string(function) + "/w:" + std::to_string(p.width) + "/h:" + std::to_string(p.height) +
           "/kind:" + std::to_string(kind) + "/ratio:" + std::to_string(ratio) +
           "/portable:" + std::to_string(portable);
}

// Real time with its spread (standard deviation) and the processor time of the process in
// brackets.
std::string Times(const bench::Figures* f) {
    if (!f) return "-";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f ±%.2f (%.2f)", f->realTime, f->realSpread, f->cpuTime);
    return text;
}

// QPainter's over ours, real time and processor time.
std::string Ratios(const bench::Figures* qt, const bench::Figures* ours) {
    return bench::Ratio(qt, ours) + " (" + bench::Ratio(qt, ours, bench::Clock::Processor) + ")";
}

// The medians side by side: a row per picture, kind and ratio; ours and QPainter's smooth
// step first.
void Closing(const bench::Results& results) {
    bench::Table table;
    using F = const bench::RowFigures&;
    table.columns = {
        bench::LabelColumn("picture", 12),
        bench::LabelColumn("kind", 11, 1),
        bench::LabelColumn("ratio", 5, 2),
        bench::FigureColumn("smooth step", 22, [](F f) { return Times(f[0]); }),
        bench::FigureColumn("QPainter smooth", 22, [](F f) { return Times(f[1]); }),
        bench::FigureColumn("Qt/step", 12, [](F f) { return Ratios(f[1], f[0]); }),
        bench::FigureColumn("runs", 22, [](F f) { return Times(f[2]); }),
        bench::FigureColumn("Qt/runs", 12, [](F f) { return Ratios(f[1], f[2]); }),
        bench::FigureColumn("portable runs", 22, [](F f) { return Times(f[3]); }),
        bench::FigureColumn("Qt/portable", 12, [](F f) { return Ratios(f[1], f[3]); }),
    };
    for (const PictureSize& p : kPictures) {
        for (const Kind kind : kKinds) {
            for (const int64_t ratio : kRatios) {
                table.rows.push_back({{bench::SizeLabel(p.width, p.height), kKindNames[kind], std::to_string(ratio)},
                                      {Key("BM_SmoothStep", p, kind, ratio), Key("BM_QPainterSmoothStep", p, kind, ratio),
                                       Key("BM_SmoothTurnRuns", p, kind, ratio),
                                       Key("BM_SmoothTurnRuns", p, kind, ratio, 1)}});
            }
        }
    }
    std::printf("\nMedian step in the 723 x 652 area, ms ± standard deviation (processor time of the process "
                "in brackets); ratios QPainter over ours, real (processor):\n");
    bench::Print(table, results);
    if (const bench::Figures* nearest = results.Find(Key("BM_NearestStep", kLargest))) {
        std::printf("Nearest step of %d x %d: %s ms\n", kLargest.width, kLargest.height, Times(nearest).c_str());
    }
    if (const bench::Figures* pyramid = results.Find(Key("BM_BuildPyramid", kLargest))) {
        std::printf("SmoothPyramid of %d x %d: %.1f ms (processor %.1f ms), %.1f MiB = %.3f of the picture's bytes\n",
                    kLargest.width, kLargest.height, pyramid->realTime, pyramid->cpuTime,
                    pyramid->Counter("pyramid_MiB"), pyramid->Counter("of_picture"));
    }
}

} // namespace
} // namespace swivex

int main(int argc, char** argv) { return swivex::bench::RunSideBySide(argc, argv, swivex::Closing); }
