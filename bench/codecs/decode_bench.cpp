// Decoding a 6000 x 4000 JPEG photo (quality 90, 4:2:0) with and without an embedded Adobe RGB
// profile, and the profile's conversion alone, in real time and in the same run. The profile
// costs the decode what the second figure adds to the first: the conversion follows the rows
// on the other processor while the decoder makes the next ones. The conversion alone, of a
// picture in memory on both processors, is shown beside it.
//
//   build/bench/codecs/decode_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <csetjmp>
#include <vector>

#include <jpeglib.h>

#include "bench/support/pictures.h"
#include "bench/support/side_by_side.h"
#include "platform/codecs/colour_profile.h"
#include "platform/codecs/jpeg_decoder.h"
#include "tests/platform/codecs/icc_profiles.h"

namespace swivex {
namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000;

// The photo as a camera would store it; libjpeg's defaults and quality 90.
std::vector<uint8_t> EncodedPhoto() {
    const PixelBuffer32 photo = bench::SyntheticPhoto(kWidth, kHeight);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const std::size_t fromBottom = kHeight - 1 - cinfo.next_scanline;
        JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const uint8_t*>(photo.pixels.data() + fromBottom * kWidth));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

const std::vector<uint8_t>& Plain() {
    static const std::vector<uint8_t> bytes = EncodedPhoto();
    return bytes;
}

const std::vector<uint8_t>& WithAdobeRgb() {
    static const std::vector<uint8_t> bytes = test::WithIccSegments(Plain(), test::AdobeRgbProfile());
    return bytes;
}

void BM_Decode(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeJpeg(Plain()).pixels.pixels.data());
    }
}

void BM_DecodeAdobeRgb(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(DecodeJpeg(WithAdobeRgb()).pixels.pixels.data());
    }
}

void BM_ConvertAdobeRgb(benchmark::State& state) {
    const SrgbConversion adobe = SrgbConversion::FromIcc(test::AdobeRgbProfile(), ProfilePixels::Rgb);
    PixelBuffer32 picture = DecodeJpeg(Plain()).pixels;
    for (auto _ : state) {
        adobe.ConvertPicture(picture);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}

void Closing(const bench::Results& results) {
    using namespace bench;
    const Table table{
        {LabelColumn("6000 x 4000 JPEG", 18),
         FigureColumn("decode ms", 10, [](const RowFigures& f) { return Time(f[0], "%.1f"); }),
         FigureColumn("+ Adobe RGB ms", 15, [](const RowFigures& f) { return Time(f[1], "%.1f"); }),
         FigureColumn("profile's cost", 15,
                      [](const RowFigures& f) {
                          return Number("%.2f", f[0] && f[1] ? f[1]->realTime / f[0]->realTime - 1 : 0, f[0] && f[1]);
                      }),
         FigureColumn("conversion alone ms", 20, [](const RowFigures& f) { return Time(f[2], "%.1f"); })},
        {{{"quality 90"}, {"BM_Decode", "BM_DecodeAdobeRgb", "BM_ConvertAdobeRgb"}}}};
    std::printf("\nThe profile's conversion beside the decode (real time, medians when repeated):\n");
    Print(table, results);
}

} // namespace
} // namespace swivex

int main(int argc, char** argv) {
    using namespace swivex;
    using Fn = void (*)(benchmark::State&);
    const std::pair<const char*, Fn> benchmarks[] = {
        {"BM_Decode", BM_Decode}, {"BM_DecodeAdobeRgb", BM_DecodeAdobeRgb}, {"BM_ConvertAdobeRgb", BM_ConvertAdobeRgb}};
    Plain(), WithAdobeRgb(); // made before anything is timed
    for (auto [name, fn] : benchmarks) {
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    return bench::RunSideBySide(argc, argv, Closing);
}
