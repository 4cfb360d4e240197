// RotatePixels on the picture sizes the control meets, each beside a memcpy of the same number
// of output bytes and beside the straightforward per-pixel loop, all measured in the same run.
// After the usual table it prints one summary line per workload with the ratios; with
// --benchmark_repetitions the medians are used.
//
//   core_rotation_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/pictures.h"
#include "bench/support/side_by_side.h"
#include "core/rotation.h"
#include "tests/core/reference_rotation.h"

namespace swivex {
namespace {

struct Workload {
    const char* name;
    int32_t width;
    int32_t height;
    long double angleDegrees;
};

const Workload kWorkloads[] = {
    {"655x649@30", 655, 649, 30},
    {"246x294@30", 246, 294, 30},
    {"4000x3000@30", 4000, 3000, 30},
    {"655x649@1", 655, 649, 1},
};

size_t OutputPixels(const Workload& w) {
    const FixedRotation f = ComputeFixedRotation(w.angleDegrees);
    const RotatedSize s = ComputeRotatedSize(w.width, w.height, f.sin16, f.cos16);
    return static_cast<size_t>(s.width) * static_cast<size_t>(s.height);
}

void SetRate(benchmark::State& state, size_t outputPixels) {
    // Output pixels per second; the table prints it with a unit prefix (M for megapixels).
    state.counters["px/s"] = benchmark::Counter(static_cast<double>(outputPixels),
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Rotate(benchmark::State& state, const Workload& w) {
    const PixelBuffer32 source = bench::HashNoise(w.width, w.height);
    for (auto _ : state) {
        PixelBuffer32 turned = RotatePixels(source, w.angleDegrees, 0);
        benchmark::DoNotOptimize(turned.pixels.data());
    }
    SetRate(state, OutputPixels(w));
}

void BM_Plain(benchmark::State& state, const Workload& w) {
    const PixelBuffer32 source = bench::HashNoise(w.width, w.height);
    for (auto _ : state) {
        PixelBuffer32 turned = reference::RotatePixels(source, w.angleDegrees, 0);
        benchmark::DoNotOptimize(turned.pixels.data());
    }
    SetRate(state, OutputPixels(w));
}

void BM_Memcpy(benchmark::State& state, const Workload& w) {
    const size_t pixels = OutputPixels(w);
    std::vector<uint32_t> from(pixels, 0x01020304), to(pixels, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), pixels * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    SetRate(state, pixels);
}

double OutputMegapixels(const std::string& workload) {
    for (const Workload& w : kWorkloads) {
        if (workload == w.name) return static_cast<double>(OutputPixels(w)) / 1e6;
    }
    return 0;
}

// After the usual table, the ratios of each workload from this run's own figures: a row per
// workload, the rotation first, the memcpy second, the plain loop third. Times in nanoseconds.
void Closing(const bench::Results& results) {
    using bench::FigureColumn;
    using bench::Ratio;
    using F = const bench::RowFigures&;
    bench::Table table;
    table.columns = {
        bench::LabelColumn("workload", 14),
        {"out Mpx", 8, [](const bench::Row& row, F) { return bench::Number("%.3f", OutputMegapixels(row.labels[0])); }},
        FigureColumn("rotate ms", 10, [](F f) { return bench::Number("%.3f", f[0]->realTime / 1e6); }),
        {"Mpx/s", 10,
         [](const bench::Row& row, F f) {
             return bench::Number("%.1f", OutputMegapixels(row.labels[0]) / (f[0]->realTime / 1e9));
         }},
        FigureColumn("memcpy ms", 10, [](F f) { return bench::Number("%.3f", f[1] ? f[1]->realTime / 1e6 : 0, f[1]); }),
        FigureColumn("x memcpy", 9, [](F f) { return Ratio(f[0], f[1]); }),
        FigureColumn("plain x mcp", 12, [](F f) { return Ratio(f[2], f[1]); }),
        FigureColumn("speed-up", 9, [](F f) { return Ratio(f[2], f[0]); }),
    };
    for (const Workload& w : kWorkloads) {
        const std::string name = w.name;
        table.rows.push_back({{name}, {"Rotate/" + name, "Memcpy/" + name, "Plain/" + name}});
    }
    std::printf("\n");
    bench::Print(table, results);
}

} // namespace
} // namespace swivex

int main(int argc, char** argv) {
    using namespace swivex;
    for (const Workload& w : kWorkloads) {
        const std::string name = w.name;
        benchmark::RegisterBenchmark(("Memcpy/" + name).c_str(), BM_Memcpy, w)
            ->Unit(benchmark::kNanosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Rotate/" + name).c_str(), BM_Rotate, w)
            ->Unit(benchmark::kNanosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Plain/" + name).c_str(), BM_Plain, w)
            ->Unit(benchmark::kNanosecond)
            ->UseRealTime();
    }
    return bench::RunSideBySide(argc, argv, Closing);
}
