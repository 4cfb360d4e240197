// StretchDraw of a 922 x 922 turned picture into a 723 x 652 target: opaque, transparent and
// clipped to the picture's outline (and a 400 x 400 picture enlarged into the same target), each beside a memcpy of the target measured in this run
// (counter x_memcpy: the draw's thread CPU time per call over the memcpy's median).
//
//   build/bench/graphics/graphics_bench --benchmark_min_time=1
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/region.h"

namespace swivex {
namespace {

constexpr int32_t kSource = 922, kTargetW = 723, kTargetH = 652;
constexpr uint32_t kFill = 0x00FFFFFF;

// A square turned by 45 degrees inside the source: fill colour in the four corners, as a
// turned picture has.
std::unique_ptr<TBitmap> TurnedLikePicture() {
    PixelBuffer32 px{kSource, kSource, PixelVector(static_cast<std::size_t>(kSource) * kSource, 0)};
    const int32_t c = kSource / 2;
    for (int32_t y = 0; y < kSource; ++y)
        for (int32_t x = 0; x < kSource; ++x)
            px.at(x, y) = std::abs(x - c) + std::abs(y - c) <= c ? 0x00400000u + static_cast<uint32_t>(x ^ y) : kFill;
    auto b = TBitmap::FromPixels(std::move(px));
    b->SetTransparentColor(ColorFromPixel(kFill));
    return b;
}

// The outline of the picture above after scaling into the target.
HRGN Outline() {
    const TPoint pts[] = {{kTargetW / 2, 0}, {kTargetW, kTargetH / 2}, {kTargetW / 2, kTargetH}, {0, kTargetH / 2}};
    return CreatePolygonRgn(pts, 4, ALTERNATE);
}

// The thread's CPU time: steadier than the wall clock on a busy machine.
double ThreadNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double MemcpyNanoseconds() {
    static const double ns = [] {
        std::vector<uint32_t> a(static_cast<std::size_t>(kTargetW) * kTargetH, 1), b(a.size());
        std::vector<double> runs;
        for (int i = 0; i < 200; ++i) {
            const double t0 = ThreadNanoseconds();
            std::memcpy(b.data(), a.data(), a.size() * 4);
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
            runs.push_back(ThreadNanoseconds() - t0);
        }
        std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
        return runs[runs.size() / 2];
    }();
    return ns;
}

enum class Path { Opaque, Transparent, Clipped, OpaqueEnlarged };
enum class Target { WindowImage, Bitmap };

void BM_StretchDraw(benchmark::State& state, Path path, Target target) {
    auto picture = TurnedLikePicture();
    picture->SetTransparent(path == Path::Transparent);
    QImage image(kTargetW, kTargetH, QImage::Format_RGB32);
    image.fill(Qt::gray);
    TBitmap bitmap;
    bitmap.SetSize(kTargetW, kTargetH);
    TCanvas imageCanvas(image);
    TCanvas& canvas = target == Target::WindowImage ? imageCanvas : bitmap.Canvas();
    HRGN outline = Outline();
    if (path == Path::Clipped) canvas.SelectClipRgn(outline.get());
    if (path == Path::OpaqueEnlarged) {
        // A 400 x 400 part of the picture, enlarged: rows repeat.
        PixelBuffer32 part{400, 400, PixelVector(400u * 400u, 0)};
        for (int32_t y = 0; y < 400; ++y)
            for (int32_t x = 0; x < 400; ++x) part.at(x, y) = picture->Pixels().at(x + 261, y + 261);
        picture = TBitmap::FromPixels(std::move(part));
    }
    canvas.StretchDraw({0, 0, kTargetW, kTargetH}, *picture); // derive the mask once
    const double memcpyNs = MemcpyNanoseconds();
    double totalNs = 0;
    for (auto _ : state) {
        const double t0 = ThreadNanoseconds();
        canvas.StretchDraw({0, 0, kTargetW, kTargetH}, *picture);
        benchmark::ClobberMemory();
        totalNs += ThreadNanoseconds() - t0;
    }
    state.counters["x_memcpy"] = totalNs / static_cast<double>(state.iterations()) / memcpyNs;
    state.counters["memcpy_us"] = memcpyNs / 1000.0;
}

void BM_MemcpyTarget(benchmark::State& state) {
    std::vector<uint32_t> a(static_cast<std::size_t>(kTargetW) * kTargetH, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_MemcpyTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StretchDraw, opaque_window, Path::Opaque, Target::WindowImage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StretchDraw, transparent_window, Path::Transparent, Target::WindowImage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StretchDraw, clipped_window, Path::Clipped, Target::WindowImage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StretchDraw, enlarged_400_window, Path::OpaqueEnlarged, Target::WindowImage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StretchDraw, opaque_bitmap, Path::Opaque, Target::Bitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StretchDraw, transparent_bitmap, Path::Transparent, Target::Bitmap)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StretchDraw, clipped_bitmap, Path::Clipped, Target::Bitmap)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace swivex

BENCHMARK_MAIN();
