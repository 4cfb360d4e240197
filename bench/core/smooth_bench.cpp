// The smooth turn of a 32767 x 1 strip stretched out of proportion over a small area at
// 0 degrees: each screen pixel's footprint spans hundreds or thousands of picture pixels one
// way and a fraction of one the other. Beside it a 655 x 649 photo-sized picture turned into
// the same area, for scale.
//
//   core_smooth_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include "bench/support/pictures.h"
#include "core/smooth_turn.h"

namespace swivex {
namespace {

void Turn(benchmark::State& state, int32_t width, int32_t height, long double angle) {
    const PixelBuffer32 picture = bench::HashNoise(width, height);
    const SmoothPicture sp{&picture, PictureAlpha::Opaque};
    const SmoothPyramid pyramid(sp);
    const auto side = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(RotateStretchedSmooth(sp, pyramid, angle, {side, side, {0, 0, side, side}}));
    }
}

void BM_SmoothStrip(benchmark::State& state) { Turn(state, 32767, 1, 0); }
void BM_SmoothPicture(benchmark::State& state) { Turn(state, 655, 649, 30); }

BENCHMARK(BM_SmoothStrip)->Arg(100)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothPicture)->Arg(100)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace swivex

BENCHMARK_MAIN();
