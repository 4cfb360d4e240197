// Saving a 6000 x 4000 photo as PNG and as JPEG: our libpng and libjpeg encoders beside Qt's
// image writer (what the viewer saved with before), both into memory, in the same run, with
// the file sizes. Two photos: smooth gradients with grain (GrainPhoto, the harder one to
// compress, as a camera's noise is), gradients, sines and discs (SyntheticPhoto) and smooth
// light under independent noise (SensorNoisePhoto); each opaque and with see-through corners,
// as a turned picture has them.
//
//   build/bench/codecs/encode_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/pictures.h"
#include "bench/support/side_by_side.h"
#include "platform/codecs/jpeg_encoder.h"
#include "platform/codecs/png_encoder.h"

namespace swivex {
namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;
constexpr int kQuality = 92;

// The photo top row first as turnedPicture gives it: ARGB32, straight alpha; with corners,
// what lies outside the photo turned by 3 degrees (and shrunk to fit) is see-through.
QImage Photo(int kind, bool corners) {
    const PixelBuffer32 photo = kind == 0   ? bench::GrainPhoto(kWidth, kHeight)
                                : kind == 1 ? bench::SyntheticPhoto(kWidth, kHeight)
                                            : bench::SensorNoisePhoto(kWidth, kHeight);
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    const double s = std::sin(3 * M_PI / 180), c = std::cos(3 * M_PI / 180);
    const double halfW = kWidth / 2.0 / (c + s * kHeight / kWidth), halfH = halfW * kHeight / kWidth;
    for (int32_t y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::memcpy(row, photo.pixels.data() + std::size_t(kHeight - 1 - y) * kWidth, kWidth * 4);
        for (int32_t x = 0; x < kWidth; ++x) {
            const double dx = x + 0.5 - kWidth / 2.0, dy = y + 0.5 - kHeight / 2.0;
            const bool inside = !corners || (std::abs(c * dx + s * dy) <= halfW && std::abs(-s * dx + c * dy) <= halfH);
            row[x] = inside ? row[x] | 0xFF000000u : row[x] & 0x00FFFFFFu;
        }
    }
    return image;
}

const QImage& Picture(int kind, bool corners) {
    // Made when first asked for: a run of one benchmark makes only its own.
    static QImage pictures[3][2];
    QImage& picture = pictures[kind][corners ? 1 : 0];
    if (picture.isNull()) {
        picture = Photo(kind, corners);
    }
    return picture;
}

PictureRows RowsOf(const QImage& image) {
    return {reinterpret_cast<const uint32_t*>(image.constBits()), image.width(), image.height(),
            image.bytesPerLine() / 4};
}

template <class Encode>
void Ours(benchmark::State& state, Encode encode) {
    const QImage& picture = Picture(int(state.range(0)), state.range(1) != 0);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        out.clear();
        encode(RowsOf(picture), [&out](std::span<const uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); });
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["MB"] = out.size() / 1e6;
}

void Qt(benchmark::State& state, const char* format, QImage::Format pixels) {
    const QImage picture = Picture(int(state.range(0)), state.range(1) != 0).convertToFormat(pixels);
    QByteArray out;
    for (auto _ : state) {
        out.clear();
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (std::strcmp(format, "jpeg") == 0) {
            writer.setQuality(kQuality);
        }
        if (!writer.write(picture)) {
            state.SkipWithError(writer.errorString().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["MB"] = out.size() / 1e6;
}

void BM_OurPng(benchmark::State& state) {
    Ours(state, [](const PictureRows& rows, const ByteSink& sink) { EncodePng(rows, sink); });
}
// As the viewer saved before: the ARGB32 picture, RGBA in the file even when opaque.
void BM_QtPng(benchmark::State& state) { Qt(state, "png", QImage::Format_ARGB32); }
// Qt's writer at its best for an opaque picture: RGB in the file.
void BM_QtPngRgb(benchmark::State& state) { Qt(state, "png", QImage::Format_RGB32); }
void BM_OurJpeg(benchmark::State& state) {
    Ours(state, [](const PictureRows& rows, const ByteSink& sink) { EncodeJpeg(rows, sink, {kQuality, {}, {}}); });
}
void BM_QtJpeg(benchmark::State& state) { Qt(state, "jpeg", QImage::Format_RGB32); }

void Closing(const bench::Results& results) {
    using namespace bench;
    const auto mb = [](const Figures* f) { return Number("%.1f", f ? f->Counter("MB") : 0, f != nullptr); };
    const auto sizeRatio = [](const Figures* a, const Figures* b) {
        return Number("%.2f", a && b ? a->Counter("MB") / b->Counter("MB") : 0, a && b);
    };
    const Table table{
        {LabelColumn("6000 x 4000", 28), LabelColumn("beside", 22, 1),
         FigureColumn("ours ms", 8, [](const RowFigures& f) { return Time(f[0], "%.0f"); }),
         FigureColumn("Qt ms", 8, [](const RowFigures& f) { return Time(f[1], "%.0f"); }),
         FigureColumn("Qt/ours", 8, [](const RowFigures& f) { return Ratio(f[1], f[0]); }),
         FigureColumn("ours MB", 8, [mb](const RowFigures& f) { return mb(f[0]); }),
         FigureColumn("Qt MB", 7, [mb](const RowFigures& f) { return mb(f[1]); }),
         FigureColumn("ours/Qt size", 13, [sizeRatio](const RowFigures& f) { return sizeRatio(f[0], f[1]); })},
        {{{"PNG grain photo, opaque", "Qt ARGB32 (viewer)"}, {"BM_OurPng/0/0", "BM_QtPng/0/0"}},
         {{"PNG grain photo, opaque", "Qt RGB32"}, {"BM_OurPng/0/0", "BM_QtPngRgb/0/0"}},
         {{"PNG grain photo, corners", "Qt ARGB32 (viewer)"}, {"BM_OurPng/0/1", "BM_QtPng/0/1"}},
         {{"PNG synthetic photo, opaque", "Qt ARGB32 (viewer)"}, {"BM_OurPng/1/0", "BM_QtPng/1/0"}},
         {{"PNG synthetic photo, opaque", "Qt RGB32"}, {"BM_OurPng/1/0", "BM_QtPngRgb/1/0"}},
         {{"PNG synthetic photo, corners", "Qt ARGB32 (viewer)"}, {"BM_OurPng/1/1", "BM_QtPng/1/1"}},
         {{"PNG sensor noise, opaque", "Qt ARGB32 (viewer)"}, {"BM_OurPng/2/0", "BM_QtPng/2/0"}},
         {{"PNG sensor noise, opaque", "Qt RGB32"}, {"BM_OurPng/2/0", "BM_QtPngRgb/2/0"}},
         {{"JPEG 92 grain photo", "Qt RGB32"}, {"BM_OurJpeg/0/0", "BM_QtJpeg/0/0"}},
         {{"JPEG 92 synthetic photo", "Qt RGB32"}, {"BM_OurJpeg/1/0", "BM_QtJpeg/1/0"}},
         {{"JPEG 92 sensor noise", "Qt RGB32"}, {"BM_OurJpeg/2/0", "BM_QtJpeg/2/0"}}}};
    std::printf("\nSaving beside Qt's image writer, into memory (real time, medians when repeated):\n");
    Print(table, results);
}

} // namespace
} // namespace swivex

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // Qt's JPEG writer is a plugin
    using namespace swivex;
    const auto add = [](const char* name, void (*fn)(benchmark::State&), bool corners) {
        auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
        for (int kind : {0, 1, 2}) {
            for (int c : corners ? std::vector<int>{0, 1} : std::vector<int>{0}) {
                b->Args({kind, c});
            }
        }
    };
    add("BM_OurPng", BM_OurPng, true);
    add("BM_QtPng", BM_QtPng, true);
    add("BM_QtPngRgb", BM_QtPngRgb, false);
    add("BM_OurJpeg", BM_OurJpeg, false);
    add("BM_QtJpeg", BM_QtJpeg, false);
    return bench::RunSideBySide(argc, argv, Closing);
}
