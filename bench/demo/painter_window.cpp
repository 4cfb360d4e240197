// The demonstration window's auto-rotation written by hand with QPainter, as the peer of the
// demo in scripts/compare-auto-rotate.sh: a window of the same size whose picture area
// (723 x 652, right of a 97-pixel panel) shows the same three layers (the background
// stretched, the balloon centred, the picture given on the command line turned, shrunk to
// fit and centred, by nearest pixel), turned one degree every 10 ms by a precise timer, the
// picture area repainted each time. With --smooth, QPainter's SmoothPixmapTransform and
// Antialiasing are on, as the demo's Smooth box does for its layers.
//   demo_painter_window [--smooth] PICTURE
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "bench/support/demo_area.h"

namespace {

using swivex::bench::kAreaHeight;
using swivex::bench::kAreaWidth;
using swivex::bench::kPanelWidth;

class PainterWindow : public QWidget {
public:
    PainterWindow(QImage background, QImage balloon, QImage picture, bool smooth)
        : background_(std::move(background)), balloon_(std::move(balloon)), picture_(std::move(picture)),
          smooth_(smooth) {
        setWindowTitle("QPainter Demo");
        resize(kPanelWidth + kAreaWidth, kAreaHeight);
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ += 1;
            update(kPanelWidth, 0, kAreaWidth, kAreaHeight);
        });
        timer_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth_);
        painter.setRenderHint(QPainter::Antialiasing, smooth_);
        painter.fillRect(0, 0, kPanelWidth, kAreaHeight, palette().window());
        painter.translate(kPanelWidth, 0);
        painter.setClipRect(0, 0, kAreaWidth, kAreaHeight);
        painter.drawImage(QRect(0, 0, kAreaWidth, kAreaHeight), background_);
        painter.drawImage(QPointF((kAreaWidth - balloon_.width()) / 2.0, (kAreaHeight - balloon_.height()) / 2.0),
                          balloon_);
        const QRectF turned = QTransform().rotate(-angle_).mapRect(QRectF(picture_.rect()));
        const double scale = std::min({1.0, kAreaWidth / turned.width(), kAreaHeight / turned.height()});
        painter.translate(kAreaWidth / 2.0, kAreaHeight / 2.0);
        painter.scale(scale, scale);
        painter.rotate(-angle_);
        painter.drawImage(QPointF(-picture_.width() / 2.0, -picture_.height() / 2.0), picture_);
    }

private:
    QImage background_, balloon_, picture_;
    bool smooth_;
    QTimer timer_;
    double angle_ = 0;
};

QImage Read(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char** argv) {
    QImageReader::setAllocationLimit(2048);
    QApplication app(argc, argv);
    const bool smooth = argc == 3 && std::strcmp(argv[1], "--smooth") == 0;
    if (argc != 2 + int(smooth)) {
        std::fprintf(stderr, "usage: demo_painter_window [--smooth] PICTURE\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    const QImage picture = Read(QString::fromLocal8Bit(path));
    if (picture.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    PainterWindow window(Read(SWIVEX_SOURCE_DIR "/demo/pictures/background.jpg"),
                         Read(SWIVEX_SOURCE_DIR "/demo/pictures/balloon.jpg"), picture, smooth);
    window.show();
    return app.exec();
}
