// The first paint of a new picture in the demo's picture area (723 x 652, Proportional and
// Center on), for a 6000 x 4000 photo: nearest, smooth with the halvings made in the paint (a
// bitmap picture, which the control borrows and so cannot hand to another thread), and smooth
// with the halvings made on another thread (a picture the control holds a copy of, as a JPEG,
// PNG or any other decoded kind), then how long until that one's smooth repaint. Medians of
// five fresh controls each, in one run.
//
//   QT_QPA_PLATFORM=offscreen build/bench/control/first_paint
#include <QGuiApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "bench/support/demo_area.h"
#include "bench/support/pictures.h"
#include "bench/support/qt_support.h"
#include "control/swivex.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"
#include "platform/pictures/raster_image.h"

namespace swivex {
namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;

// A picture kind the control copies: a graphic that is not a bitmap, drawing the photo.
class PhotoGraphic : public TGraphic {
public:
    explicit PhotoGraphic(const TBitmap& photo) : photo_(photo) {}
    bool Empty() const override { return false; }
    int32_t Width() const override { return photo_.Width(); }
    int32_t Height() const override { return photo_.Height(); }
    void Draw(TCanvas& canvas, const TRect& rect) const override { photo_.Draw(canvas, rect); }
    bool Opaque() const override { return true; }
    void LoadFromStream(std::span<const uint8_t>) override {}
    std::vector<uint8_t> SaveToStream() const override { return {}; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<PhotoGraphic>(photo_); }
    const char* ClassName() const override { return "TPhotoGraphic"; }

private:
    const TBitmap& photo_;
};

class Parent : public bench::StandInParent {
public:
    void InvalidateRect(const TRect&) override { ++invalidated; }
    int invalidated = 0;
};

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double firstPaint = 0, untilSmooth = 0;
};

Figures Measure(const TGraphic& picture, bool smooth) {
    Parent host;
    TSwivex& control = bench::AddFirstPicture(host);
    control.SetSmooth(smooth);
    control.SetAngle(30);
    control.Picture().SetGraphic(&picture);
    TBitmap surface;
    surface.SetSize(bench::kAreaWidth, bench::kAreaHeight);
    const int before = host.invalidated;
    const auto t0 = std::chrono::steady_clock::now();
    host.PaintControls(surface.Canvas(), host.ClientRect());
    Figures f;
    f.firstPaint = Milliseconds(std::chrono::steady_clock::now() - t0);
    if (smooth) {
        QElapsedTimer timer;
        timer.start();
        while (host.invalidated == before && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        host.PaintControls(surface.Canvas(), host.ClientRect());
        f.untilSmooth = Milliseconds(std::chrono::steady_clock::now() - t0);
    }
    return f;
}

Figures Median(const std::function<Figures()>& run) {
    std::vector<Figures> runs;
    for (int i = 0; i < 5; ++i) {
        runs.push_back(run());
    }
    std::sort(runs.begin(), runs.end(), [](const Figures& a, const Figures& b) { return a.firstPaint < b.firstPaint; });
    return runs[2];
}

} // namespace
} // namespace swivex

int main(int argc, char** argv) {
    using namespace swivex;
    QGuiApplication app(argc, argv);
    const std::unique_ptr<TBitmap> photo = TBitmap::FromPixels(bench::GrainPhoto(kWidth, kHeight));
    const PhotoGraphic copied(*photo);
    const Figures nearest = Median([&] { return Measure(*photo, false); });
    const Figures inPaint = Median([&] { return Measure(*photo, true); });
    const Figures alongside = Median([&] { return Measure(copied, true); });
    std::printf("First paint of a new %d x %d picture at 30 degrees into 723 x 652 (median of 5, ms):\n", kWidth, kHeight);
    std::printf("  nearest                                   %8.1f\n", nearest.firstPaint);
    std::printf("  smooth, halvings in the paint (borrowed)  %8.1f\n", inPaint.firstPaint);
    std::printf("  smooth, halvings on a thread (copied)     %8.1f   smooth repaint done after %.1f\n",
                alongside.firstPaint, alongside.untilSmooth);
    return 0;
}
