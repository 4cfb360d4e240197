// SwivexWidget in a layout as a Qt program uses it, beside a plain QWidget that turns and
// fits the same picture with QPainter (nearest pixel) in the same layout. One step: a new
// angle one degree on, the event loop's pending work (the layout's, when the size hint
// changes), and a paint of the window (QWidget::render). Prints the median of the steps for
// each picture size, uniqueSize on and off, and the ratio.
//   layout_turn_bench [--steps=N]   (default 30)
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "bench/support/demo_area.h"
#include "bench/support/qt_support.h"
#include "widget/swivex_widget.h"

namespace {

constexpr int kWidth = swivex::bench::kAreaWidth, kHeight = swivex::bench::kAreaHeight;

// What a Qt programmer writes without the control: turn, fit (shrink only) and centre.
class PainterWidget : public QWidget {
public:
    PainterWidget(QImage picture, bool uniqueSize) : picture_(std::move(picture)), uniqueSize_(uniqueSize) {}
    void setAngle(double degrees) {
        angle_ = degrees;
        if (!uniqueSize_) updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        if (uniqueSize_) {
            const int diagonal = static_cast<int>(std::ceil(std::hypot(picture_.width(), picture_.height())));
            return {diagonal, diagonal};
        }
        return Turn().mapRect(QRectF(picture_.rect())).size().toSize();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRectF turned = Turn().mapRect(QRectF(picture_.rect()));
        const double scale = std::min({1.0, width() / turned.width(), height() / turned.height()});
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(scale, scale);
        painter.rotate(-angle_);
        painter.drawImage(QPointF(-picture_.width() / 2.0, -picture_.height() / 2.0), picture_);
    }

private:
    QTransform Turn() const { return QTransform().rotate(-angle_); }
    QImage picture_;
    bool uniqueSize_;
    double angle_ = 0;
};

// The median time of steps, in milliseconds, of a window holding widget in a vertical layout.
double MedianStepMs(QWidget* widget, const std::function<void(double)>& turn, int steps) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    window.resize(kWidth, kHeight);
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    std::vector<double> times;
    double angle = 30;
    for (int i = -3; i < steps; ++i) { // three to warm up
        QElapsedTimer clock;
        clock.start();
        angle += 1;
        turn(angle);
        QCoreApplication::processEvents();
        window.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (i >= 0) times.push_back(ms);
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
    QApplication app(argc, argv);
    int steps = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--steps=", 8) == 0) steps = std::max(1, std::atoi(argv[i] + 8));
    }
    std::printf("| picture | uniqueSize | SwivexWidget | QPainter | ratio |\n|---|---|---|---|---|\n");
    for (const QSize size : {QSize(655, 649), QSize(1920, 1080), QSize(6000, 4000)}) {
        const QImage picture = swivex::bench::HashNoiseImage(size.width(), size.height());
        for (const bool uniqueSize : {true, false}) {
            auto* swivex = new SwivexWidget;
            swivex->setProportional(true);
            swivex->setCenter(true);
            swivex->setUniqueSize(uniqueSize);
            swivex->setPicture(picture);
            const double ours = MedianStepMs(swivex, [swivex](double a) { swivex->setAngle(a); }, steps);
            auto* painter = new PainterWidget(picture, uniqueSize);
            const double qt = MedianStepMs(painter, [painter](double a) { painter->setAngle(a); }, steps);
            std::printf("| %d x %d | %s | %.2f ms | %.2f ms | %.2f |\n", size.width(), size.height(),
                        uniqueSize ? "on" : "off", ours, qt, ours / qt);
            std::fflush(stdout);
        }
    }
    return 0;
}
