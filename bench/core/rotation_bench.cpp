// RotatePixels on the picture sizes the control meets, each beside a memcpy of the same number
// of output bytes and beside the straightforward per-pixel loop, all measured in the same run.
// After the usual table it prints one summary line per workload with the ratios; with
// --benchmark_repetitions the medians are used.
//
//   core_rotation_bench --benchmark_repetitions=7 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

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

PixelBuffer32 NoisePicture(int32_t width, int32_t height) {
    PixelBuffer32 p;
    p.width = width;
    p.height = height;
    p.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::mt19937 rng(12345);
    for (uint32_t& px : p.pixels) {
        px = rng();
    }
    return p;
}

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
    const PixelBuffer32 source = NoisePicture(w.width, w.height);
    for (auto _ : state) {
        PixelBuffer32 turned = RotatePixels(source, w.angleDegrees, 0);
        benchmark::DoNotOptimize(turned.pixels.data());
    }
    SetRate(state, OutputPixels(w));
}

void BM_Plain(benchmark::State& state, const Workload& w) {
    const PixelBuffer32 source = NoisePicture(w.width, w.height);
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

// Prints the usual table, then the ratios of each workload from this run's own figures.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    medianNs_[name] = run.GetAdjustedRealTime();
                }
            } else {
                Mean& m = meanNs_[name];
                m.sum += run.GetAdjustedRealTime();
                ++m.count;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-14s %8s %10s %10s %10s %9s %12s %9s\n", "workload", "out Mpx",
                    "rotate ms", "Mpx/s", "memcpy ms", "x memcpy", "plain x mcp", "speed-up");
        for (const Workload& w : kWorkloads) {
            const double rotate = TimeOf(std::string("Rotate/") + w.name);
            const double copy = TimeOf(std::string("Memcpy/") + w.name);
            const double plain = TimeOf(std::string("Plain/") + w.name);
            if (rotate <= 0 || copy <= 0) {
                continue;
            }
            const double megapixels = static_cast<double>(OutputPixels(w)) / 1e6;
            std::printf("%-14s %8.3f %10.3f %10.1f %10.3f %9.2f %12s %9s\n", w.name, megapixels,
                        rotate / 1e6, megapixels / (rotate / 1e9), copy / 1e6, rotate / copy, plain > 0 ? Fixed(plain / copy).c_str() : "-",
                        plain > 0 ? Fixed(plain / rotate).c_str() : "-");
        }
    }

private:
    struct Mean {
        double sum = 0;
        int count = 0;
    };

    static std::string Fixed(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", v);
        return text;
    }

    // Nanoseconds per iteration: the median when repetitions ran, else the mean.
    double TimeOf(const std::string& name) const {
        if (auto it = medianNs_.find(name); it != medianNs_.end()) {
            return it->second;
        }
        if (auto it = meanNs_.find(name); it != meanNs_.end() && it->second.count > 0) {
            return it->second.sum / it->second.count;
        }
        return 0;
    }

    std::map<std::string, double> medianNs_;
    std::map<std::string, Mean> meanNs_;
};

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
