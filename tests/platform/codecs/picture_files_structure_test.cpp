// What the decoders make of a file's structure: a GIF's logical screen around a smaller first
// frame, a PNG's text chunks, repeated colour profiles and its ways of saying sRGB.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <string>

#include <QByteArray>

#include "platform/codecs/codecs.h"
#include "tests/platform/codecs/fixture_files.h"

// Every byte zlib inflates in this program is counted (libpng's calls reach this definition
// first), so a decode's count shows what the decoder was given to inflate, whatever path the
// file takes to it.
static std::atomic<uint64_t> gInflatedBytes{0};
extern "C" int inflate(z_streamp strm, int flush) {
    using Real = int (*)(z_streamp, int);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "inflate"));
    const uLong before = strm->total_out;
    const int result = real(strm, flush);
    gInflatedBytes += strm->total_out - before;
    return result;
}

namespace swivex {
namespace {

using Bytes = std::vector<uint8_t>;

// Top row first, 0xAARRGGBB.
uint32_t At(const DecodedImage& image, int32_t x, int32_t y) {
    return image.pixels.at(x, image.pixels.height - 1 - y);
}

// A 6 x 4 screen whose background colour (index 1) is black, and a red 3 x 2 first frame at
// (2, 1) without a transparent colour.
const Bytes kGifSmallFrame = {
    'G', 'I', 'F', '8', '9', 'a', 6, 0, 4, 0, 0xF0, 1, 0, 0xFF, 0, 0, 0, 0, 0,     // screen, two colours
    0x21, 0xF9, 4, 0, 0, 0, 0, 0,                                                 // no transparent colour
    0x2C, 2, 0, 1, 0, 3, 0, 2, 0, 0, 2, 2, 0x84, 0x5F, 0, 0x3B};                  // the frame, all index 0

TEST(GifScreen, OutsideTheFirstFrameIsSeeThrough) {
    const DecodedImage image = DecodeGif(kGifSmallFrame);
    ASSERT_EQ(image.pixels.width, 6);
    ASSERT_EQ(image.pixels.height, 4);
    EXPECT_TRUE(image.hasAlpha);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            const bool inFrame = x >= 2 && x < 5 && y >= 1 && y < 3;
            const uint32_t px = At(image, x, y);
            if (inFrame) {
                EXPECT_EQ(px, 0xFFFF0000u) << x << "," << y;
            } else {
                EXPECT_EQ(px >> 24, 0u) << x << "," << y;
            }
        }
    }
}

TEST(GifScreen, AFrameThatCoversTheScreenStaysOpaque) {
    Bytes whole = kGifSmallFrame;
    whole[6] = 3; // the screen as large as the frame, which then starts at its corner
    whole[8] = 2;
    whole[28] = whole[30] = 0;
    const DecodedImage image = DecodeGif(whole);
    ASSERT_EQ(image.pixels.width, 3);
    EXPECT_FALSE(image.hasAlpha);
    EXPECT_EQ(At(image, 0, 0), 0xFFFF0000u);
}

uint32_t Crc32(const Bytes& bytes, size_t from, size_t to) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < to; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

Bytes Chunk(const char* type, const Bytes& data) {
    Bytes c;
    for (int s = 24; s >= 0; s -= 8) c.push_back(uint8_t(data.size() >> s));
    c.insert(c.end(), type, type + 4);
    c.insert(c.end(), data.begin(), data.end());
    const uint32_t crc = Crc32(c, 4, c.size());
    for (int s = 24; s >= 0; s -= 8) c.push_back(uint8_t(crc >> s));
    return c;
}

// A keyword, a zero and the deflated text (zTXt and iCCP); qCompress puts a length first.
Bytes Compressed(const std::string& keyword, size_t textBytes) {
    Bytes d(keyword.begin(), keyword.end());
    d.push_back(0);
    d.push_back(0); // deflate
    const QByteArray z = qCompress(QByteArray(qsizetype(textBytes), 'a'), 9).mid(4);
    d.insert(d.end(), z.begin(), z.end());
    return d;
}

// The fixture with chunks put in after its header and before its end.
Bytes WithChunks(const Bytes& png, const std::vector<Bytes>& afterHeader, const std::vector<Bytes>& beforeEnd) {
    const size_t headerEnd = 8 + 25, end = png.size() - 12;
    Bytes out(png.begin(), png.begin() + headerEnd);
    for (const Bytes& c : afterHeader) out.insert(out.end(), c.begin(), c.end());
    out.insert(out.end(), png.begin() + headerEnd, png.begin() + end);
    for (const Bytes& c : beforeEnd) out.insert(out.end(), c.begin(), c.end());
    out.insert(out.end(), png.begin() + end, png.end());
    return out;
}

// Text chunks are not needed to show a picture, and a decoder that inflated every zTXt and
// iTXt could be made to inflate gigabytes (2000 of a megabyte each took 5 GB); a second
// colour profile is not needed either.
TEST(PngText, TextChunksAreNeverInflated) {
    const Bytes png = test::ReadFixture("png-rgb.png");
    const Bytes tEXt = Chunk("tEXt", Bytes{'T', 'i', 't', 'l', 'e', 0, 'x'});
    const Bytes zTXt = Chunk("zTXt", Compressed("Comment", 1 << 20));
    // Keyword, zero, compressed, deflate, no language, no translated keyword, the text.
    const Bytes iTXt = Chunk("iTXt", [] {
        Bytes d{'X', 'M', 'L', 0, 1, 0, 0, 0};
        const QByteArray z = qCompress(QByteArray(1 << 20, 'a'), 9).mid(4);
        d.insert(d.end(), z.begin(), z.end());
        return d;
    }());
    const Bytes iccp = Chunk("iCCP", Compressed("icc", 100));
    const struct {
        const char* what;
        Bytes file;
        Bytes inflatedAs; // a file that makes the decoder inflate as much; empty: the plain one
    } cases[] = {
        {"text chunks", WithChunks(png, {tEXt, zTXt, iTXt}, {zTXt, tEXt}), {}},
        {"one profile", WithChunks(png, {iccp, tEXt}, {}), WithChunks(png, {iccp}, {})},
        {"a second profile", WithChunks(png, {iccp, iccp}, {}), WithChunks(png, {iccp}, {})},
    };
    const DecodedImage reference = DecodePng(png);
    const auto inflatedDecoding = [](const Bytes& file) {
        const uint64_t before = gInflatedBytes;
        (void)DecodePng(file);
        return gInflatedBytes - before;
    };
    ASSERT_GT(inflatedDecoding(png), 0u); // the counter sees libpng's inflation
    for (const auto& c : cases) {
        EXPECT_EQ(inflatedDecoding(c.file), inflatedDecoding(c.inflatedAs.empty() ? png : c.inflatedAs)) << c.what;
        const DecodedImage image = DecodePng(c.file);
        EXPECT_EQ(image.pixels.pixels, reference.pixels.pixels) << c.what;
    }
}

// How files commonly say "sRGB" without a profile: the pixels stay exactly as stored. A gamma
// that is not sRGB's does change them, so the chunks are seen.
TEST(PngColour, SrgbLabelsLeaveThePixelsAsStored) {
    const Bytes png = test::ReadFixture("png-rgb.png");
    const auto u32 = [](uint32_t v) { return Bytes{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; };
    const Bytes srgbGamma = Chunk("gAMA", u32(45455));
    const Bytes linearGamma = Chunk("gAMA", u32(100000));
    Bytes primaries; // white, red, green, blue: sRGB's, times 100000
    for (uint32_t v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u}) {
        const Bytes b = u32(v);
        primaries.insert(primaries.end(), b.begin(), b.end());
    }
    const Bytes srgbPrimaries = Chunk("cHRM", primaries);
    const Bytes srgb = Chunk("sRGB", Bytes{0});
    const struct {
        const char* what;
        Bytes file;
        bool changes;
    } cases[] = {
        {"gamma 1/2.2 alone", WithChunks(png, {srgbGamma}, {}), false},
        {"gamma 1/2.2 and sRGB's primaries", WithChunks(png, {srgbGamma, srgbPrimaries}, {}), false},
        {"sRGB chunk", WithChunks(png, {srgb}, {}), false},
        {"sRGB chunk, which outranks a gamma", WithChunks(png, {srgb, linearGamma}, {}), false},
        {"linear gamma", WithChunks(png, {linearGamma}, {}), true},
    };
    const DecodedImage stored = DecodePng(png);
    for (const auto& c : cases) {
        const DecodedImage image = DecodePng(c.file);
        EXPECT_EQ(image.pixels.pixels != stored.pixels.pixels, c.changes) << c.what;
    }
}

} // namespace
} // namespace swivex
