// One auto-rotate step of TSwivex at the demonstration window's size: a new angle (turn of a
// 655 x 649 picture) and a paint into a 723 x 652 surface, opaque and transparent, beside a
// memcpy of the painted surface.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "control/swivex.h"
#include "platform/components/win_control.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"

namespace swivex {
namespace {

class Host : public TWinControl {
public:
    Host() : TWinControl(nullptr) { SetBounds(0, 0, 723, 652); }
    void InvalidateRect(const TRect&) override {}
};

std::unique_ptr<TBitmap> Picture655() {
    PixelBuffer32 px;
    px.width = 655;
    px.height = 649;
    px.pixels.resize(static_cast<std::size_t>(655) * 649);
    for (std::size_t i = 0; i < px.pixels.size(); ++i) {
        px.pixels[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00FFFFFFu;
    }
    return TBitmap::FromPixels(std::move(px));
}

void TurnAndPaint(benchmark::State& state, bool transparent) {
    Host host;
    auto* s = new TSwivex(&host);
    s->SetParent(&host);
    s->SetAlign(alClient);
    s->SetCenter(true);
    s->SetTransparent(transparent);
    auto picture = Picture655();
    s->Picture().SetGraphic(picture.get());
    TBitmap surface;
    surface.SetSize(723, 652);
    long double angle = 0;
    for (auto _ : state) {
        angle += 1;
        s->SetAngle(angle);
        host.PaintControls(surface.Canvas(), host.ClientRect());
        benchmark::DoNotOptimize(surface.Pixels().pixels.data());
    }
}

void BM_TurnAndPaintOpaque(benchmark::State& state) { TurnAndPaint(state, false); }
void BM_TurnAndPaintTransparent(benchmark::State& state) { TurnAndPaint(state, true); }

void BM_MemcpyOfTheSurface(benchmark::State& state) {
    std::vector<uint32_t> a(static_cast<std::size_t>(723) * 652, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::DoNotOptimize(b.data());
    }
}

BENCHMARK(BM_TurnAndPaintOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TurnAndPaintTransparent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyOfTheSurface)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace swivex

BENCHMARK_MAIN();
