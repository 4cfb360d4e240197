// One auto-rotate tick of the demonstration window at its stored size, on the offscreen
// platform: new angle, rebuild of the first picture's turned bitmap, repaint of the picture
// area (three layers) and of the dial through their off-screen images, the read-out.
// Printed beside a memcpy of the picture area's frame (723 x 652 x 4 bytes), and the
// resident size over 10,000 ticks.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <atomic>
#include <cstdio>
#include <new>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/demo_area.h"
#include "bench/support/side_by_side.h"
#include "control/swivex.h"
#include "demo/main_window.h"
#include "platform/widgets/timer.h"

// Counts the allocations the program makes through operator new (ours and Qt's).
static std::atomic<long> g_allocations{0};
static std::atomic<long> g_allocatedBytes{0};
void* operator new(std::size_t size) {
    ++g_allocations;
    g_allocatedBytes += static_cast<long>(size);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using swivex::TForm1;

// Made on first use and destroyed before the Qt application.
std::unique_ptr<TForm1> g_window;

TForm1& Window() {
    if (!g_window) {
        swivex::RegisterDemoClasses();
        g_window = std::make_unique<TForm1>(nullptr);
        g_window->Show();
        QCoreApplication::processEvents();
    }
    return *g_window;
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

void BM_Tick(benchmark::State& state) {
    TForm1& form = Window();
    form.Timer1->Tick(); // first-use work (fonts, caches) is not a tick's
    const long allocations = g_allocations, bytes = g_allocatedBytes;
    long ticks = 0;
    for (auto _ : state) {
        form.Timer1->Tick();
        ++ticks;
    }
    state.counters["allocations_per_tick"] = static_cast<double>(g_allocations - allocations) / static_cast<double>(ticks);
    state.counters["allocated_KiB_per_tick"] =
        static_cast<double>(g_allocatedBytes - bytes) / 1024.0 / static_cast<double>(ticks);
}
BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MemcpyFrame(benchmark::State& state) {
    const std::size_t bytes = std::size_t{swivex::bench::kAreaWidth} * swivex::bench::kAreaHeight * 4;
    std::vector<char> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ResidentOverTenThousandTicks(benchmark::State& state) {
    TForm1& form = Window();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) form.Timer1->Tick();
        const long after100 = ResidentKiB();
        for (int i = 100; i < 10000; ++i) form.Timer1->Tick();
        const long after10000 = ResidentKiB();
        state.counters["rss_after_100_KiB"] = static_cast<double>(after100);
        state.counters["rss_after_10000_KiB"] = static_cast<double>(after10000);
    }
}
BENCHMARK(BM_ResidentOverTenThousandTicks)->Iterations(1)->Unit(benchmark::kMillisecond);

// After the console table, one line: the tick's median, that of the frame's memcpy, and their
// ratio, from the same run.
void Closing(const swivex::bench::Results& results) {
    const swivex::bench::Figures *tick = results.Find("BM_Tick"), *copy = results.Find("BM_MemcpyFrame");
    if (!tick || !copy || copy->realTime <= 0) return;
    std::printf("\ntick median %.1f us (%.1f %% of the 10 ms timer interval), memcpy of the frame %.1f us, "
                "tick = %.2f x memcpy\n",
                tick->realTime, tick->realTime / 100.0, copy->realTime, tick->realTime / copy->realTime);
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int status = swivex::bench::RunSideBySide(argc, argv, Closing);
    g_window.reset();
    return status;
}
