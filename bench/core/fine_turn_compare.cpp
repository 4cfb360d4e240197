// The full-size turn for export beside QPainter's smooth transform (and, through
// scripts/compare-fine-turn.sh, Pillow's bicubic): quality and speed in the same run.
//
// Quality: a synthetic photo turned by an angle and back, each way with the same map (centre
// on centre, the first turn onto the turned size, the second back onto the photo's own), then
// PSNR of red, green and blue over the photo's middle half against the photo itself.
// Speed: a 6000 x 4000 photo turned by 3 degrees and cropped to the largest upright rectangle
// of its proportions, ours on both processors.
//
//   build/bench/core/fine_turn_compare [--write DIR]   (DIR: the photos, for Pillow)
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/support/pictures.h"
#include "core/crop.h"
#include "core/fine_turn.h"

namespace swivex {
namespace {

constexpr int32_t kQualityWidth = 900, kQualityHeight = 600;
constexpr double kAngles[] = {3, 7.5, 15, 30, 45};

// The photo with its fourth byte opaque, as a picture without alpha shows.
PixelBuffer32 Photo(int32_t width, int32_t height) {
    PixelBuffer32 p = bench::SyntheticPhoto(width, height);
    for (uint32_t& px : p.pixels) {
        px |= 0xFF000000u;
    }
    return p;
}

QImage ToImage(const PixelBuffer32& p) {
    QImage image(p.width, p.height, QImage::Format_ARGB32);
    for (int32_t y = 0; y < p.height; ++y) {
        std::memcpy(image.scanLine(y), &p.pixels[static_cast<std::size_t>(p.height - 1 - y) * p.width], p.width * 4u);
    }
    return image;
}

// PSNR of red, green and blue over the middle half of the photo.
double Psnr(const QImage& original, const QImage& roundTrip) {
    double sum = 0;
    int64_t count = 0;
    for (int y = original.height() / 4; y < original.height() * 3 / 4; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(original.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(roundTrip.constScanLine(y));
        for (int x = original.width() / 4; x < original.width() * 3 / 4; ++x) {
            const double dr = qRed(a[x]) - qRed(b[x]), dg = qGreen(a[x]) - qGreen(b[x]), db = qBlue(a[x]) - qBlue(b[x]);
            sum += dr * dr + dg * dg + db * db;
            count += 3;
        }
    }
    return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(count)));
}

PixelBuffer32 Ours(const PixelBuffer32& picture, double degrees, TSize canvas) {
    FineTurnOptions options;
    options.hasAlpha = true;
    options.canvas = canvas;
    return FineTurn(picture, degrees, options);
}

// QPainter with SmoothPixmapTransform and Antialiasing, the same map: centre on centre.
QImage Painter(const QImage& picture, double degrees, QSize canvas) {
    QImage out(canvas, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    p.translate(canvas.width() / 2.0, canvas.height() / 2.0);
    p.rotate(-degrees); // counter-clockwise on the screen
    p.translate(-picture.width() / 2.0, -picture.height() / 2.0);
    p.drawImage(0, 0, picture);
    p.end();
    return out.convertToFormat(QImage::Format_ARGB32);
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace
} // namespace swivex

int main(int argc, char** argv) {
    using namespace swivex;
    const char* dir = argc == 3 && std::strcmp(argv[1], "--write") == 0 ? argv[2] : nullptr;
    const PixelBuffer32 photo = Photo(kQualityWidth, kQualityHeight);
    const QImage photoImage = ToImage(photo);
    if (dir) {
        photoImage.save(QString::fromUtf8(dir) + "/photo-900x600.png");
    }
    std::printf("Turned by a and back by -a: PSNR (dB) over the middle half, %d x %d synthetic photo\n",
                kQualityWidth, kQualityHeight);
    std::printf("%8s %10s %10s\n", "angle", "ours", "QPainter");
    for (double a : kAngles) {
        const TSize turned = FineTurnSize(kQualityWidth, kQualityHeight, a);
        const TSize own{kQualityWidth, kQualityHeight};
        const QImage ours = ToImage(Ours(Ours(photo, a, turned), -a, own));
        const QImage painter =
            Painter(Painter(photoImage, a, {turned.Width, turned.Height}), -a, {kQualityWidth, kQualityHeight});
        std::printf("%8.1f %10.2f %10.2f\n", a, Psnr(photoImage, ours), Psnr(photoImage, painter));
    }

    constexpr int32_t kWidth = 6000, kHeight = 4000;
    constexpr double kStraighten = 3;
    const PixelBuffer32 big = Photo(kWidth, kHeight);
    if (dir) {
        ToImage(big).save(QString::fromUtf8(dir) + "/photo-6000x4000.png");
    }
    // The largest upright rectangle of the photo's proportions inside the turned photo.
    const TSize size = FineTurnSize(kWidth, kHeight, kStraighten);
    FineTurnOptions options;
    options.area = CropRect(kWidth, kHeight, kStraighten);
    options.rim = false;
    const int32_t cw = options.area->Width(), ch = options.area->Height();
    double best = 1e30;
    for (int run = 0; run < 3; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        const PixelBuffer32 cropped = FineTurn(big, kStraighten, options);
        best = std::min(best, Milliseconds(std::chrono::steady_clock::now() - t0));
    }
    QImage bigImage = ToImage(big);
    double painterBest = 1e30;
    for (int run = 0; run < 3; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        const QImage turned = Painter(bigImage, kStraighten, {size.Width, size.Height});
        painterBest = std::min(painterBest, Milliseconds(std::chrono::steady_clock::now() - t0));
    }
    std::printf("\n6000 x 4000 turned %.0f degrees: ours cropped to %d x %d %.0f ms (2 threads), "
                "QPainter whole %.0f ms (best of 3)\n",
                kStraighten, cw, ch, best, painterBest);
    return 0;
}
