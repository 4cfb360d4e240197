// How close the smooth turn comes to the true picture, beside QPainter's smooth transform.
// For each picture, scale and angle three images of the same destination: the reference
// (each pixel the linear-light average of 16 x 16 points spread evenly over it, each point the
// picture pixel under it through the turn's own map), ours (RotateStretchedSmooth) and
// QPainter (SmoothPixmapTransform and Antialiasing, drawing with the same map). PSNR over red,
// green and blue of the interior pixels, whose whole footprint lies on the picture, so the
// rims do not count. Targets: ours at least 3 dB above QPainter when shrinking 2 times or
// more, no more than 0.2 dB below it when enlarging. Exit status 1 when a row misses.
//
// Pictures, all generated: a synthetic photo (gradients, sines over nine octaves with
// amplitude falling slowly with frequency, hard-edged discs and a shadow edge), one-pixel
// black and white columns, binary noise; a one-pixel checkerboard for the mean grey.

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/pictures.h"
#include "bench/support/turn_map.h"
#include "core/rotation_stretch.h"
#include "core/smooth_turn.h"

namespace swivex {
namespace {

constexpr int32_t kPictureWidth = 640, kPictureHeight = 480;
constexpr int kSamplesPerSide = 16;
// An enlarged destination is measured in a window of at most this side around its middle.
constexpr int32_t kMaxWindowSide = 480;

double DecodeExact(int code) {
    const double c = code / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int EncodeExact(double linear) {
    const double c = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255));
}

// A window of the destination, top row first, 0x00RRGGBB (ours keeps its alpha byte).
struct Image {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// The picture and what every method needs of it, made once.
struct Subject {
    const char* name;
    PixelBuffer32 pixels;
    std::vector<double> linear; // red, green, blue per pixel, bottom row first
    QImage image;               // top row first, for QPainter
    SmoothPyramid pyramid;

    Subject(const char* label, PixelBuffer32 px) : name(label), pixels(std::move(px)) {
        double table[256];
        for (int c = 0; c < 256; ++c) table[c] = DecodeExact(c);
        linear.reserve(pixels.pixels.size() * 3);
        for (uint32_t p : pixels.pixels) {
            for (int shift : {16, 8, 0}) linear.push_back(table[(p >> shift) & 0xFF]);
        }
        image = QImage(pixels.width, pixels.height, QImage::Format_ARGB32_Premultiplied);
        for (int32_t y = 0; y < pixels.height; ++y) {
            auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int32_t x = 0; x < pixels.width; ++x) line[x] = pixels.at(x, pixels.height - 1 - y) | 0xFF000000u;
        }
        pyramid = SmoothPyramid(Picture());
    }
    SmoothPicture Picture() const { return {&pixels, PictureAlpha::Opaque, 0}; }
};

// One measured destination: the map, the stretch and the window of it that is compared.
struct Turn {
    long double angle;
    TurnMap map;
    StretchTarget target;
};

Turn MakeTurn(const Subject& s, long double angle, double scale) {
    const TurnMap probe = MakeTurnMap(s.pixels.width, s.pixels.height, angle, 1, 1);
    const RotatedSize n = probe.turned;
    int32_t w, h;
    if (scale < 1) { // shrink 1 / scale times: the turned size times scale, rounded down
        w = static_cast<int32_t>(n.width * scale);
        h = static_cast<int32_t>(n.height * scale);
    } else {
        w = static_cast<int32_t>(std::lround(n.width * scale));
        h = static_cast<int32_t>(std::lround(n.height * scale));
    }
    const int32_t ww = std::min(w, kMaxWindowSide), wh = std::min(h, kMaxWindowSide);
    const TRect window{(w - ww) / 2, (h - wh) / 2, (w - ww) / 2 + ww, (h - wh) / 2 + wh};
    return {angle, MakeTurnMap(s.pixels.width, s.pixels.height, angle, w, h), StretchTarget{w, h, window}};
}

// The reference and the interior: pixels whose 16 x 16 points all fall on the picture.
struct Reference {
    Image image;
    std::vector<uint8_t> interior;
    std::size_t count = 0;
};

Reference MakeReference(const Subject& s, const Turn& t) {
    const TurnMap& m = t.map;
    const TRect& win = t.target.window;
    Reference r;
    r.image = {win.Width(), win.Height(), std::vector<uint32_t>(static_cast<std::size_t>(win.Width()) * win.Height())};
    r.interior.assign(r.image.pixels.size(), 0);
    const int32_t W = s.pixels.width, H = s.pixels.height;
    auto inside = [&](double xd, double yd) {
        const double sx = std::floor(m.ax * xd + m.bx * yd + m.cx), sy = std::floor(m.ay * xd + m.by * yd + m.cy);
        return sx >= 0 && sx < W && sy >= 0 && sy < H;
    };
    constexpr double kStep = 1.0 / kSamplesPerSide, kFirst = kStep / 2, kLast = 1 - kStep / 2;
    for (int32_t j = 0; j < win.Height(); ++j) {
        const int32_t yd = win.Top + j;
        for (int32_t i = 0; i < win.Width(); ++i) {
            const int32_t xd = win.Left + i;
            // The picture is convex and the map affine: the corner points decide for all.
            if (!inside(xd + kFirst, yd + kFirst) || !inside(xd + kLast, yd + kFirst) ||
                !inside(xd + kFirst, yd + kLast) || !inside(xd + kLast, yd + kLast)) {
                continue;
            }
            double sum[3] = {0, 0, 0};
            for (int b = 0; b < kSamplesPerSide; ++b) {
                const double y = yd + kFirst + b * kStep;
                for (int a = 0; a < kSamplesPerSide; ++a) {
                    const double x = xd + kFirst + a * kStep;
                    const auto sx = static_cast<std::size_t>(m.ax * x + m.bx * y + m.cx);
                    const auto sy = static_cast<std::size_t>(m.ay * x + m.by * y + m.cy);
                    const double* p = &s.linear[(sy * W + sx) * 3];
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            constexpr double kCount = kSamplesPerSide * kSamplesPerSide;
            const std::size_t at = static_cast<std::size_t>(j) * win.Width() + i;
            r.image.pixels[at] = uint32_t(EncodeExact(sum[0] / kCount)) << 16 |
                                 uint32_t(EncodeExact(sum[1] / kCount)) << 8 | uint32_t(EncodeExact(sum[2] / kCount));
            r.interior[at] = 1;
            ++r.count;
        }
    }
    return r;
}

Image TopDown(const PixelBuffer32& bottomUp) {
    Image image{bottomUp.width, bottomUp.height, std::vector<uint32_t>(bottomUp.pixels.size())};
    for (int32_t y = 0; y < image.height; ++y) {
        std::copy_n(&bottomUp.pixels[static_cast<std::size_t>(image.height - 1 - y) * image.width], image.width,
                    &image.pixels[static_cast<std::size_t>(y) * image.width]);
    }
    return image;
}

Image Ours(const Subject& s, const Turn& t) {
    return TopDown(RotateStretchedSmooth(s.Picture(), s.pyramid, t.angle, t.target));
}

Image NearestTurn(const Subject& s, const Turn& t) {
    PixelBuffer32 out;
    RotateStretched(s.pixels, t.angle, 0, t.target, out);
    return TopDown(out);
}

enum class Smoothing { Off, On };

Image Painter(const Subject& s, const Turn& t, Smoothing smoothing) {
    const TRect& win = t.target.window;
    QImage frame(win.Width(), win.Height(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smoothing == Smoothing::On);
        painter.setRenderHint(QPainter::Antialiasing, smoothing == Smoothing::On);
        painter.setTransform(PictureToDevice(t.map, s.pixels.height, -win.Left, -win.Top));
        painter.drawImage(QPointF(0, 0), s.image);
    }
    Image image{win.Width(), win.Height(), {}};
    image.pixels.reserve(static_cast<std::size_t>(win.Width()) * win.Height());
    for (int32_t y = 0; y < win.Height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(frame.constScanLine(y));
        image.pixels.insert(image.pixels.end(), line, line + win.Width());
    }
    return image;
}

// A move of the picture point, in picture pixels.
struct Shift {
    double x = 0, y = 0;
};

// The map sampled at pixel centres, the picture point moved by `shift` first.
Image MapAtCentres(const Subject& s, const Turn& t, Shift shift) {
    const TRect& win = t.target.window;
    const TurnMap& m = t.map;
    Image image{win.Width(), win.Height(), {}};
    for (int32_t yd = win.Top; yd < win.Bottom; ++yd) {
        for (int32_t xd = win.Left; xd < win.Right; ++xd) {
            const double sx = std::floor(m.ax * (xd + 0.5) + m.bx * (yd + 0.5) + m.cx + shift.x);
            const double sy = std::floor(m.ay * (xd + 0.5) + m.by * (yd + 0.5) + m.cy + shift.y);
            const bool on = sx >= 0 && sx < s.pixels.width && sy >= 0 && sy < s.pixels.height;
            image.pixels.push_back(on ? s.pixels.at(int32_t(sx), int32_t(sy)) : 0);
        }
    }
    return image;
}

struct Difference {
    double psnr = INFINITY;     // over red, green and blue
    double equalShare = 1;      // interior pixels equal in red, green and blue
    std::size_t notOpaque = 0;  // interior pixels of `a` whose alpha byte is not 255
};

Difference Compare(const Image& a, const Image& b, const Reference& r) {
    double squares = 0;
    std::size_t equal = 0, notOpaque = 0;
    for (std::size_t i = 0; i < r.interior.size(); ++i) {
        if (!r.interior[i]) continue;
        const uint32_t p = a.pixels[i], q = b.pixels[i];
        if ((p & 0xFFFFFF) == (q & 0xFFFFFF)) ++equal;
        if ((p >> 24) != 0xFF) ++notOpaque;
        for (int shift : {16, 8, 0}) {
            const double d = double((p >> shift) & 0xFF) - double((q >> shift) & 0xFF);
            squares += d * d;
        }
    }
    Difference d;
    if (r.count == 0) return d;
    const double mse = squares / (3.0 * r.count);
    d.psnr = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : INFINITY;
    d.equalShare = double(equal) / r.count;
    d.notOpaque = notOpaque;
    return d;
}

// Mean and standard deviation of red, green and blue over the interior.
std::pair<double, double> MeanAndDeviation(const Image& a, const Reference& r) {
    double sum = 0, squares = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < r.interior.size(); ++i) {
        if (!r.interior[i]) continue;
        for (int shift : {16, 8, 0}) {
            const double v = (a.pixels[i] >> shift) & 0xFF;
            sum += v;
            squares += v * v;
            ++n;
        }
    }
    if (n == 0) return {0, 0};
    const double mean = sum / n;
    return {mean, std::sqrt(std::max(0.0, squares / n - mean * mean))};
}

std::string Db(double psnr) {
    if (std::isinf(psnr)) return "inf";
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", psnr);
    return text;
}

std::string ScaleName(double scale) {
    char text[16];
    if (scale < 1) {
        std::snprintf(text, sizeof text, "1/%g", 1 / scale);
    } else {
        std::snprintf(text, sizeof text, "%g", scale);
    }
    return text;
}

std::string SizeName(int32_t w, int32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

// Where the 16.16 turn samples the map: it puts the picture's pixel (W div 2, H div 2) at its
// turned pixel (0, 0), which its centre rule places (hx - NW/2 + 1/2, hy - NH/2 + 1/2) turned
// pixels off the frame's centre, and takes the pixel under u and v rounded down. The map puts
// the picture's centre (W/2, H/2) at the frame's centre.
Shift NearestTurnShift(const Subject& s, long double angle) {
    const FixedRotation f = ComputeFixedRotation(angle);
    const RotatedSize n = ComputeRotatedSize(s.pixels.width, s.pixels.height, f.sin16, f.cos16);
    const CentreOffsets c = RotatedCentre(n.width, n.height, f.normalizedDegrees);
    const double x = c.hx - n.width / 2.0 + 0.5, y = c.hy - n.height / 2.0 + 0.5;
    const double cosA = f.cos16 / 65536.0, sinA = f.sin16 / 65536.0;
    return {s.pixels.width / 2 - s.pixels.width / 2.0 + cosA * x - sinA * y,
            s.pixels.height / 2 - s.pixels.height / 2.0 + sinA * x + cosA * y};
}

// The map against the project's exact nearest turn and against QPainter's nearest drawing.
// The nearest turn meets the map at pixel centres only where its own sample point lies in the
// same pixel; moved as NearestTurnShift says, the map gives the turn's own pixels.
void CheckTheMap(const Subject& photo) {
    std::printf("Map checks (interior pixels equal in red, green and blue):\n");
    {
        const Turn t = MakeTurn(photo, 0, 1);
        const Reference r = MakeReference(photo, t);
        const Difference d = Compare(Painter(photo, t, Smoothing::Off), r.image, r);
        std::printf("  QPainter unsmoothed vs reference, 1:1 at 0 deg: %.4f %% equal, PSNR %s dB\n",
                    100 * d.equalShare, Db(d.psnr).c_str());
    }
    std::printf("  %-9s %22s %22s %22s\n", "1:1", "nearest turn vs map", "nearest turn vs map", "QPainter unsmoothed");
    std::printf("  %-9s %22s %22s %22s\n", "", "at centres", "moved to its samples", "vs map at centres");
    for (const long double angle : {7.0L, 30.0L}) {
        const Turn t = MakeTurn(photo, angle, 1);
        const Reference r = MakeReference(photo, t);
        const Image nearest = NearestTurn(photo, t), centres = MapAtCentres(photo, t, {});
        std::printf("  at %2.0Lf deg %20.4f %% %20.4f %% %20.4f %%\n", angle,
                    100 * Compare(centres, nearest, r).equalShare,
                    100 * Compare(MapAtCentres(photo, t, NearestTurnShift(photo, angle)), nearest, r).equalShare,
                    100 * Compare(Painter(photo, t, Smoothing::Off), centres, r).equalShare);
    }
    std::printf("\n");
}

struct Row {
    const Subject* subject;
    double scale;
    long double angle;
};

} // namespace
} // namespace swivex

int main() {
    using namespace swivex;
    const auto start = std::chrono::steady_clock::now();

    const Subject photo("synthetic photo", bench::SyntheticPhoto(kPictureWidth, kPictureHeight));
    const Subject stripes("1-px stripes", bench::Stripes(kPictureWidth, kPictureHeight));
    const Subject noise("binary noise", bench::BinaryNoise(kPictureWidth, kPictureHeight));
    const Subject checker("1-px checkerboard", bench::Checkerboard(kPictureWidth, kPictureHeight));

    std::printf("Pictures %d x %d; reference %d x %d points per pixel in linear light; PSNR over R, G, B of the "
                "interior.\n\n",
                kPictureWidth, kPictureHeight, kSamplesPerSide, kSamplesPerSide);
    CheckTheMap(photo);

    std::vector<Row> rows;
    for (const Subject* s : {&photo, &stripes, &noise}) {
        for (const double scale : {0.5, 0.25, 0.125}) {
            for (const long double angle : {0.0L, 7.0L, 30.0L}) rows.push_back({s, scale, angle});
        }
    }
    // Between the halvings, where the box moves to the next level.
    for (const double shrink : {2.7, 5.5}) {
        for (const long double angle : {0.0L, 7.0L, 30.0L}) rows.push_back({&photo, 1 / shrink, angle});
    }
    for (const double scale : {1.5, 3.0}) {
        for (const long double angle : {0.0L, 7.0L, 30.0L}) rows.push_back({&photo, scale, angle});
    }

    std::printf("%-17s %5s %5s %13s %13s %8s %8s %9s %7s  %s\n", "picture", "angle", "scale", "destination",
                "window", "interior", "ours dB", "Qt dB", "ours-Qt", "target");
    int misses = 0;
    std::size_t notOpaque = 0;
    for (const Row& row : rows) {
        const Turn t = MakeTurn(*row.subject, row.angle, row.scale);
        const Reference r = MakeReference(*row.subject, t);
        const Difference ours = Compare(Ours(*row.subject, t), r.image, r);
        const Difference qt = Compare(Painter(*row.subject, t, Smoothing::On), r.image, r);
        notOpaque += ours.notOpaque;
        const double gain = ours.psnr - qt.psnr;
        const bool shrink = row.scale < 1;
        const double target = shrink ? 3.0 : -0.2;
        const bool miss = !(gain >= target) && !(std::isinf(ours.psnr));
        misses += miss;
        std::printf("%-17s %5.0Lf %5s %13s %13s %8zu %8s %8s %9.2f %7s  %s\n", row.subject->name, row.angle,
                    ScaleName(row.scale).c_str(), SizeName(t.target.destWidth, t.target.destHeight).c_str(),
                    SizeName(t.target.window.Width(), t.target.window.Height()).c_str(), r.count,
                    Db(ours.psnr).c_str(), Db(qt.psnr).c_str(), gain, shrink ? ">= +3" : ">= -0.2",
                    miss ? "MISS" : "ok");
    }

    std::printf("\nBinary noise shrunk 8 times at 0 deg, standard deviation of the interior (0 .. 255):\n");
    {
        const Turn t = MakeTurn(noise, 0, 0.125);
        const Reference r = MakeReference(noise, t);
        std::printf("  ours %.2f   QPainter %.2f   reference %.2f\n", MeanAndDeviation(Ours(noise, t), r).second,
                    MeanAndDeviation(Painter(noise, t, Smoothing::On), r).second,
                    MeanAndDeviation(r.image, r).second);
    }
    std::printf("One-pixel checkerboard at 0 deg, mean of the interior (linear-light grey is 188):\n");
    for (const double scale : {0.5, 0.125}) {
        const Turn t = MakeTurn(checker, 0, scale);
        const Reference r = MakeReference(checker, t);
        std::printf("  shrunk %ld times: ours %.2f   QPainter %.2f   reference %.2f\n", std::lround(1 / scale),
                    MeanAndDeviation(Ours(checker, t), r).first,
                    MeanAndDeviation(Painter(checker, t, Smoothing::On), r).first,
                    MeanAndDeviation(r.image, r).first);
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\n%d of %zu rows miss their target; %zu interior pixels of ours not opaque; %.1f s\n", misses,
                rows.size(), notOpaque, seconds);
    return misses == 0 ? 0 : 1;
}
