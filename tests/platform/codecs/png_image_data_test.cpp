// The PNG encoder's image data: the zlib stream it makes, inflated by zlib and unfiltered by a
// plain reference, gives back every row, on one thread and on two; the adaptive filter takes
// the row libpng's heuristic takes; the probe tells repeats from noise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include <zlib.h>

#include "platform/codecs/png_decoder.h"
#include "platform/codecs/png_encoder.h"
#include "platform/codecs/png_image_data_p.h"
#include "platform/errors.h"

namespace swivex {
namespace {

using png_detail::Compression;
using Bytes = std::vector<uint8_t>;

// Noise, smooth runs and a repeated tile side by side, every alpha: each filter wins somewhere.
PixelBuffer32 Mixed(int32_t w, int32_t h, uint32_t seed) {
    // The standard fixes this generator's output, so one seed gives the same picture on every
    // platform and a failing row can be reproduced.
    std::mt19937 random(seed);
    PixelBuffer32 p{w, h, AllocatePixels(w, h)};
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t v;
            // Bands of 16 rows take turns: rows 0 to 15 are noise, 16 to 31 smooth, 32 to 47
            // tiled, and row 48 is noise again.
            if ((y / 16) % 3 == 0) {
                v = random();
            } else if ((y / 16) % 3 == 1) {
                v = 0xFF000000u | uint32_t(x * 255 / w) << 16 | uint32_t(y & 0xFF) << 8 |
                    uint32_t((x + y) & 0xFF);
            } else {
                // The shift binds tighter than the OR, so the product's top byte is cleared first
                // and alpha is exactly 0x80. The pattern repeats every 13 columns and 7 rows.
                v = 0x80000000u | ((x % 13) * 977u + (y % 7) * 131u) * 2654435761u >> 8;
            }
            p.at(x, y) = v;
        }
    }
    return p;
}

uint8_t PlainPaeth(int a, int b, int c) {
    // Plain ints, because the estimate may leave the byte range: a = 0, b = 0, c = 255 gives p =
    // -255.
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // Ties go to a, then b, then c, and a decoder must break them the same way. With a = 10, b =
    // 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is taken.
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The predictor of filter `type` for byte i, by the PNG format's own rule.
int Predicted(int type, const Bytes& prior, const Bytes& row, std::size_t i, std::size_t bpp) {
    // Neighbours left of the first pixel count as 0. The prior row must be as long as this one,
    // and the caller passes zeros above the first row.
    const int a = i >= bpp ? row[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
    switch (type) {
    case 0:
        return 0;
    case 1:
        return a;
    case 2:
        return b;
    case 3:
        // The sum is halved as an int: 255 and 255 give 255, where a byte sum would have wrapped
        // first.
        return (a + b) / 2;
    default:
        return PlainPaeth(a, b, c);
    }
}

uint64_t PlainCost(int type, const Bytes& prior, const Bytes& row, std::size_t bpp) {
    uint64_t sum = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const uint8_t v = uint8_t(row[i] - Predicted(type, prior, row, i, bpp));
        // The residual is weighed as a signed byte's magnitude: 250 stands for -6 and costs 6,
        // while 128 costs 128.
        sum += v < 128 ? v : 256 - v;
    }
    return sum;
}

Bytes Inflated(const Bytes& stream, std::size_t expected) {
    // The spare byte lets a stream that inflates to one byte too many show up as a wrong size
    // instead of filling the buffer exactly.
    Bytes out(expected + 1);
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    z.next_in = const_cast<uint8_t*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << "one whole zlib stream, its check sum right";
    EXPECT_EQ(z.avail_in, 0u) << "nothing after it";
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

TEST(PngImageData, InflatesToEveryRowOnOneThreadOrTwo) {
    const struct {
        int32_t width, height;
        int channels;
        Compression compression;
        const char* what;
    } cases[] = {
        {1, 5, 3, Compression::Photo, "one column, shorter than a pixel's filter reach"},
        {2, 130, 4, Compression::Photo, "two columns, three bands"},
        {301, 150, 3, Compression::Patterns, "one thread"},
        {1500, 1000, 3, Compression::Photo, "two threads"},
        {1100, 1000, 4, Compression::Patterns, "two threads, alpha"},
        {1100, 1000, 4, Compression::Photo, "two threads, alpha, adaptive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelBuffer32 picture = Mixed(c.width, c.height, 5);
        const PictureRows rows = RowsOf(picture);
        Bytes stream;
        int runs = 0;
        std::vector<double> progress;
        png_detail::DeflateImageData(
            rows, c.channels, c.compression,
            [&](std::span<const uint8_t> b) {
                stream.insert(stream.end(), b.begin(), b.end()), ++runs;
            },
            [&](double done) { progress.push_back(done); });
        const std::size_t length = std::size_t(c.width) * std::size_t(c.channels);
        // The division rounds up, so the sink must be called once per band, a shorter last band
        // included.
        EXPECT_EQ(runs,
                  (c.height + codec_detail::kEncodeBandRows - 1) / codec_detail::kEncodeBandRows);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        // Each filtered row carries one byte more than its pixels, the filter type in front.
        const Bytes filtered = Inflated(stream, (length + 1) * std::size_t(c.height));
        ASSERT_EQ(filtered.size(), (length + 1) * std::size_t(c.height));

        // The row above the first is all zeros, as the filters take it.
        Bytes prior(length, 0), row(length);
        for (int32_t y = 0; y < c.height; ++y) {
            png_detail::FileBytesOfRow(rows.Row(y), c.width, c.channels, row.data());
            const uint8_t* line = &filtered[std::size_t(y) * (length + 1)];
            const int type = line[0];
            // Checked before the type is used, since Predicted treats whatever is not 0 to 3 as
            // Paeth.
            ASSERT_LE(type, 4) << "row " << y;
            if (c.compression == Compression::Patterns) {
                EXPECT_EQ(type, 2) << "row " << y;
            } else {
                // The first of the cheapest, as libpng's heuristic takes it.
                int cheapest = 0;
                for (int t = 1; t <= 4; ++t) {
                    // Strictly less, so a tie keeps the lower type. On the first row Up costs the
                    // same as None, and Paeth the same as Sub, so neither 2 nor 4 can be chosen
                    // there.
                    if (PlainCost(t, prior, row, c.channels) <
                        PlainCost(cheapest, prior, row, c.channels))
                        cheapest = t;
                }
                EXPECT_EQ(type, cheapest) << "row " << y;
            }
            for (std::size_t i = 0; i < length; ++i) {
                // Addition modulo 256 undoes the filter: a byte 3 predicted as 10 is stored as
                // 249, and 249 + 10 wraps back to 3. Predicting from the source row is sound
                // because the assertion has already matched the bytes before this one.
                const uint8_t back =
                    uint8_t(line[1 + i] + Predicted(type, prior, row, i, std::size_t(c.channels)));
                ASSERT_EQ(back, row[i]) << "row " << y << " byte " << i;
            }
            prior = row;
        }
    }
}

TEST(PngImageData, ThePatternsSearchIsTakenForRepeatsOnly) {
    std::mt19937 random(9);
    PixelBuffer32 tiled{600, 200, AllocatePixels(600, 200)};
    PixelBuffer32 noisy{600, 200, AllocatePixels(600, 200)};
    std::vector<uint32_t> tile(37 * 23);
    for (uint32_t& t : tile)
        t = 0xFF000000u | (random() & 0xFFFFFF);
    std::normal_distribution<double> noise(0, 3);
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 600; ++x) {
            // The same 37 x 23 block of random colours recurs across and down, so matches exist
            // only at a distance, not between neighbouring pixels.
            tiled.at(x, y) = tile[std::size_t((y % 23) * 37 + x % 37)];
            uint32_t v = 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                // A slow ramp with noise of deviation 3, its channels 20 apart: at x = 300 they
                // centre on 130, 150 and 170. Clamping comes before the cast, as a negative double
                // has no defined unsigned value.
                v |= uint32_t(std::clamp(100.0 + x / 10.0 + k * 20 + noise(random), 0.0, 255.0))
                     << (8 * k);
            }
            noisy.at(x, y) = v;
        }
    }
    EXPECT_EQ(png_detail::ChooseCompression(RowsOf(tiled), 3), Compression::Patterns);
    EXPECT_EQ(png_detail::ChooseCompression(RowsOf(noisy), 3), Compression::Photo);
}

// Whole files on two threads: read back exactly, and stopped midway when told.
TEST(PngImageData, FilesOnTwoThreadsReadBackExactlyAndStopWhenTold) {
    const PixelBuffer32 picture = Mixed(1500, 1000, 11);
    Bytes file;
    PngOptions options;
    EncodePng(
        RowsOf(picture),
        [&](std::span<const uint8_t> b) { file.insert(file.end(), b.begin(), b.end()); }, options);
    // The picture's alpha varies, so equality also needs the file to keep the alpha channel.
    EXPECT_TRUE(DecodePng(file).pixels == picture);
    // Returning false asks the encoder to stop, here from the first report of half or more.
    options.progress = [](double done) { return done < 0.5; };
    EXPECT_THROW(EncodePng(
                     RowsOf(picture), [](std::span<const uint8_t>) {}, options),
                 EAbort);
}

} // namespace
} // namespace swivex
