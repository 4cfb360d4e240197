// The decoders of PNG, GIF, WebP and TIFF files against ImageMagick's pixels for the same
// committed files, and their refusals: truncated files, other content under the kind's
// name, and headers that lie about the size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "platform/codecs/codecs.h"
#include "platform/codecs/orientation.h"
#include "platform/errors.h"
#include "tests/platform/codecs/fixture_files.h"

namespace swivex {
namespace {

using test::Alpha;
using test::LargestDifference;
using test::ReadFixture;
using Bytes = std::vector<uint8_t>;
using Decoder = DecodedImage (*)(std::span<const uint8_t>);

struct ReferenceCase {
    const char* file;
    Decoder decode;
    bool hasAlpha;
    int tolerance = 0;              // where samples are rounded on the way
    const char* reference = nullptr; // another file's reference pixels; else the file's own
};

class KindsAgainstReference : public testing::TestWithParam<ReferenceCase> {};

TEST_P(KindsAgainstReference, MatchesThirdPartyPixels) {
    const ReferenceCase& c = GetParam();
    const std::string file = c.file;
    const DecodedImage image = c.decode(ReadFixture(file));
    ASSERT_EQ(image.pixels.width, 13);
    ASSERT_EQ(image.pixels.height, 7);
    ASSERT_EQ(image.pixels.pixels.size(), 13u * 7u);
    EXPECT_EQ(image.hasAlpha, c.hasAlpha);
    const Bytes reference = ReadFixture(c.reference ? std::string(c.reference) : file.substr(0, file.rfind('.')) + ".rgba");
    ASSERT_EQ(reference.size(), image.pixels.pixels.size() * 4);
    EXPECT_LE(LargestDifference(image, reference, Alpha::Compared), c.tolerance);
}

const ReferenceCase kReferenceCases[] = {
    {"png-rgb.png", DecodePng, false},
    {"png-alpha.png", DecodePng, true},
    {"png-palette.png", DecodePng, false},
    {"png-palette-transparent.png", DecodePng, true},
    {"png-grey16.png", DecodePng, false, 1},
    {"png-rgba16.png", DecodePng, true, 1},
    {"png-grey-alpha.png", DecodePng, true},
    {"png-grey2.png", DecodePng, false},
    {"png-interlaced.png", DecodePng, false},
    {"png-rgb-key.png", DecodePng, true}, // a colour key (tRNS) on an RGB picture
    {"gif-still.gif", DecodeGif, false},
    {"gif-transparent.gif", DecodeGif, true},
    {"gif-animated.gif", DecodeGif, false}, // the first frame
    {"gif-interlaced.gif", DecodeGif, false},
    {"webp-lossless.webp", DecodeWebp, false},
    {"webp-alpha.webp", DecodeWebp, true},
    {"webp-animated.webp", DecodeWebp, false, 0, "gif-animated.rgba"}, // the GIF's, lossless: its first frame
    {"tiff-rgb.tif", DecodeTiff, false},
    {"tiff-lzw.tif", DecodeTiff, false},
    {"tiff-alpha.tif", DecodeTiff, true, 3}, // libtiff hands it over premultiplied
};

INSTANTIATE_TEST_SUITE_P(Fixtures, KindsAgainstReference, testing::ValuesIn(kReferenceCases),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                             return name;
                         });

TEST(Kinds, LossyWebpDecodesAtItsSize) {
    const DecodedImage image = DecodeWebp(ReadFixture("webp-lossy.webp"));
    EXPECT_EQ(image.pixels.width, 13);
    EXPECT_EQ(image.pixels.height, 7);
    EXPECT_FALSE(image.hasAlpha);
}

TEST(Kinds, TiffOrientationTagTurnsThePictureUpright) {
    // "Right top": the stored rows are the picture's columns; shown turned a quarter clockwise.
    const DecodedImage stored = DecodeTiff(ReadFixture("tiff-rgb.tif"));
    const DecodedImage upright = DecodeTiff(ReadFixture("tiff-right-top.tif"));
    ASSERT_EQ(upright.pixels.width, 7);
    ASSERT_EQ(upright.pixels.height, 13);
    EXPECT_EQ(upright.pixels.pixels, Orient(stored.pixels, 6).pixels);
}

// The file with one byte changed, or its first bytes replaced.
Bytes Patched(Bytes file, std::size_t at, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + at);
    return file;
}

// Offset of a TIFF tag's value in the first directory of a little-endian file.
std::size_t TiffTagValue(const Bytes& file, uint16_t tag) {
    const std::size_t ifd = file[4] | (file[5] << 8) | (file[6] << 16) | (std::size_t(file[7]) << 24);
    const std::size_t count = file[ifd] | (file[ifd + 1] << 8);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ifd + 2 + 12 * i;
        if ((file[entry] | (file[entry + 1] << 8)) == tag) {
            return entry + 8;
        }
    }
    ADD_FAILURE() << "no tag " << tag;
    return 0;
}

enum class Refusal { NotValid, TooLarge };

struct BrokenCase {
    const char* name;
    Decoder decode;
    const char* message; // the kind's own
    Bytes (*make)();
    Refusal refusal;
};

class KindsRefuse : public testing::TestWithParam<BrokenCase> {};

TEST_P(KindsRefuse, WithTheirOwnMessage) {
    const BrokenCase& c = GetParam();
    const Bytes file = c.make();
    try {
        c.decode(file);
        FAIL() << "decoded";
    } catch (const EPictureTooLarge&) {
        EXPECT_EQ(c.refusal, Refusal::TooLarge);
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(c.refusal, Refusal::NotValid);
        EXPECT_STREQ(e.what(), c.message);
    }
}

Bytes Half(const char* name) {
    Bytes file = ReadFixture(name);
    file.resize(file.size() / 2);
    return file;
}

const BrokenCase kBrokenCases[] = {
    // Truncated.
    {"PngHalf", DecodePng, "PNG image is not valid", [] { return Half("png-rgb.png"); }, Refusal::NotValid},
    {"GifHalf", DecodeGif, "GIF image is not valid", [] { return Half("gif-still.gif"); }, Refusal::NotValid},
    {"WebpHalf", DecodeWebp, "WebP image is not valid", [] { return Half("webp-lossless.webp"); }, Refusal::NotValid},
    {"TiffHalf", DecodeTiff, "TIFF image is not valid", [] { return Half("tiff-lzw.tif"); }, Refusal::NotValid},
    {"PngEmpty", DecodePng, "PNG image is not valid", [] { return Bytes{}; }, Refusal::NotValid},
    // Another kind's content under the name.
    {"JpegAsPng", DecodePng, "PNG image is not valid", [] { return ReadFixture("jpeg-baseline.jpg"); }, Refusal::NotValid},
    {"PngAsGif", DecodeGif, "GIF image is not valid", [] { return ReadFixture("png-rgb.png"); }, Refusal::NotValid},
    {"GifAsWebp", DecodeWebp, "WebP image is not valid", [] { return ReadFixture("gif-still.gif"); }, Refusal::NotValid},
    {"BmpAsTiff", DecodeTiff, "TIFF image is not valid", [] { return ReadFixture("bmp-24bit.bmp"); }, Refusal::NotValid},
    {"TiffAsPng", DecodePng, "PNG image is not valid", [] { return ReadFixture("tiff-rgb.tif"); }, Refusal::NotValid},
    // Headers that claim more than the limits allow: refused before decoding.
    {"PngHuge", DecodePng, "", [] { return Patched(ReadFixture("png-rgb.png"), 16, {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0}); },
     Refusal::TooLarge},
    {"GifHugeScreen", DecodeGif, "", [] { return Patched(ReadFixture("gif-still.gif"), 6, {0x60, 0xEA, 0x60, 0xEA}); },
     Refusal::TooLarge},
    {"TiffHuge", DecodeTiff, "",
     [] {
         Bytes file = ReadFixture("tiff-rgb.tif");
         file = Patched(file, TiffTagValue(file, 256), {0xA0, 0x86, 0x01, 0});
         return Patched(file, TiffTagValue(file, 257), {0xA0, 0x86, 0x01, 0});
     },
     Refusal::TooLarge},
    // Headers that claim more pixels than the file holds, within the limits.
    {"PngTaller", DecodePng, "PNG image is not valid", [] { return Patched(ReadFixture("png-rgb.png"), 20, {0, 0, 0, 70}); },
     Refusal::NotValid},
    {"GifWiderFrame", DecodeGif, "GIF image is not valid",
     [] {
         Bytes file = ReadFixture("gif-still.gif");
         // The image descriptor follows the global colour table (its size in byte 10) and
         // the extensions.
         std::size_t descriptor = 13 + 3 * (2u << (file[10] & 7));
         while (file[descriptor] == 0x21) {
             descriptor += 2;
             while (file[descriptor] != 0) {
                 descriptor += 1 + file[descriptor];
             }
             ++descriptor;
         }
         EXPECT_EQ(file[descriptor], 0x2C);
         return Patched(file, descriptor + 5, {200, 0});
     },
     Refusal::NotValid},
    {"WebpTaller", DecodeWebp, "WebP image is not valid",
     [] {
         Bytes file = ReadFixture("webp-lossless.webp");
         // VP8L: signature byte 0x2F at 20, then 14 bits of width - 1 and 14 of height - 1.
         EXPECT_EQ(file[20], 0x2F);
         const uint32_t bits = file[21] | (file[22] << 8) | (file[23] << 16) | (uint32_t(file[24]) << 24);
         const uint32_t taller = (bits & ~(0x3FFFu << 14)) | (uint32_t{199} << 14);
         return Patched(file, 21, {uint8_t(taller), uint8_t(taller >> 8), uint8_t(taller >> 16), uint8_t(taller >> 24)});
     },
     Refusal::NotValid},
    {"TiffTaller", DecodeTiff, "TIFF image is not valid",
     [] {
         Bytes file = ReadFixture("tiff-rgb.tif");
         return Patched(file, TiffTagValue(file, 257), {200, 0, 0, 0});
     },
     Refusal::NotValid},
};

INSTANTIATE_TEST_SUITE_P(Table, KindsRefuse, testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KindsTruncated, EveryPrefixIsRefused) {
    // A GIF needs nothing after its first image but the trailer byte; a TIFF nothing after
    // its last directory entry's data, which these files keep at their end.
    const struct {
        const char* file;
        Decoder decode;
        std::size_t spare; // bytes at the end that may be missing
    } cases[] = {
        {"png-rgb.png", DecodePng, 0},        {"png-alpha.png", DecodePng, 0},
        {"png-interlaced.png", DecodePng, 0}, {"png-rgba16.png", DecodePng, 0},
        {"png-exif6-prefixed.png", DecodePng, 0},
        {"gif-still.gif", DecodeGif, 1},      {"gif-interlaced.gif", DecodeGif, 1},
        {"gif-local-frame.gif", DecodeGif, 1},
        {"webp-lossless.webp", DecodeWebp, 0}, {"webp-lossy.webp", DecodeWebp, 0},
        {"webp-exif6.webp", DecodeWebp, 0},
        {"tiff-rgb.tif", DecodeTiff, 0},      {"tiff-lzw.tif", DecodeTiff, 0},
    };
    for (const auto& c : cases) {
        const Bytes file = ReadFixture(c.file);
        for (std::size_t n = 0; n + c.spare < file.size(); ++n) {
            EXPECT_THROW(c.decode(std::span(file).first(n)), EInvalidGraphic) << c.file << " cut to " << n;
        }
    }
}

TEST(KindsTruncated, AnAnimatedWebpShowsItsFirstFrameOnceItIsWhole) {
    // Its chunks: the header and VP8X (30 bytes), ANIM (14), then the first frame's ANMF
    // (292) and the second's.
    constexpr std::size_t kFirstFrameEnd = 30 + 14 + 292;
    const Bytes file = ReadFixture("webp-animated.webp");
    const DecodedImage whole = DecodeWebp(file);
    for (std::size_t n = 0; n < file.size(); ++n) {
        if (n < kFirstFrameEnd) {
            EXPECT_THROW(DecodeWebp(std::span(file).first(n)), EInvalidGraphic) << "cut to " << n;
        } else {
            EXPECT_EQ(DecodeWebp(std::span(file).first(n)).pixels, whole.pixels) << "cut to " << n;
        }
    }
}

// A PNG file of a picture of 4.6 MiB (1200 x 1000 pixels, 4 bytes each).
Bytes LargerThanThreeMiB() {
    QImage picture(1200, 1000, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return Bytes(png.begin(), png.end());
}

// An animated WebP whose canvas (up to 16384 x 16384) holds one frame, the 13 x 7 lossless
// fixture, at its top-left corner: a file of some 400 bytes for a canvas of any size.
Bytes AnimatedWebp(uint32_t canvasWidth, uint32_t canvasHeight) {
    const Bytes still = ReadFixture("webp-lossless.webp");
    auto u32 = [](const Bytes& b, std::size_t at) {
        return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
    };
    Bytes frame; // the still's VP8L chunk, header and padding included
    for (std::size_t at = 12; at + 8 <= still.size();) {
        const uint32_t size = u32(still, at + 4);
        const std::size_t whole = 8 + size + (size & 1);
        if (std::equal(still.begin() + static_cast<std::ptrdiff_t>(at), still.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                       "VP8L")) {
            frame.assign(still.begin() + static_cast<std::ptrdiff_t>(at),
                         still.begin() + static_cast<std::ptrdiff_t>(at + whole));
        }
        at += whole;
    }
    auto put = [](Bytes& b, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto chunk = [&](Bytes& b, const char* id, const Bytes& payload) {
        b.insert(b.end(), id, id + 4);
        put(b, static_cast<uint32_t>(payload.size()), 4);
        b.insert(b.end(), payload.begin(), payload.end());
        if (payload.size() & 1) b.push_back(0);
    };
    Bytes vp8x{0x02, 0, 0, 0}; // animation
    put(vp8x, canvasWidth - 1, 3);
    put(vp8x, canvasHeight - 1, 3);
    Bytes anim; // background, loop count
    put(anim, 0, 4);
    put(anim, 0, 2);
    Bytes anmf;
    put(anmf, 0, 3); // x / 2
    put(anmf, 0, 3); // y / 2
    put(anmf, 13 - 1, 3);
    put(anmf, 7 - 1, 3);
    put(anmf, 100, 3); // duration
    anmf.push_back(0);
    anmf.insert(anmf.end(), frame.begin(), frame.end());
    Bytes body{'W', 'E', 'B', 'P'};
    chunk(body, "VP8X", vp8x);
    chunk(body, "ANIM", anim);
    chunk(body, "ANMF", anmf);
    Bytes file{'R', 'I', 'F', 'F'};
    put(file, static_cast<uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A canvas that no frame covers is allowed by the format and costs only its pixels: it is
// the picture's size, see-through where no frame lies, whatever the memory under it held,
// also when the header does not announce alpha (as here). Memory of the canvas's size is
// dirtied and freed first, so that the allocator is likely to hand it out again.
TEST(Kinds, AnimatedWebpIsItsCanvasSeeThroughOutsideItsFrame) {
    const DecodedImage still = DecodeWebp(ReadFixture("webp-lossless.webp"));
    for (int round = 0; round < 3; ++round) {
        {
            std::vector<uint32_t> dirty(120 * 100, 0xBEBEBEBEu);
            asm volatile("" : : "g"(dirty.data()) : "memory"); // the writes happen
        }
        const DecodedImage image = DecodeWebp(AnimatedWebp(120, 100));
        ASSERT_EQ(image.pixels.width, 120);
        ASSERT_EQ(image.pixels.height, 100);
        EXPECT_TRUE(image.hasAlpha);
        // Rows count from the bottom: the frame is in the canvas's top rows.
        EXPECT_EQ(image.pixels.at(0, 99), still.pixels.at(0, 6));
        EXPECT_EQ(image.pixels.at(12, 93), still.pixels.at(12, 0));
        int notSeeThrough = 0;
        for (int32_t row = 0; row < 100; ++row) {
            for (int32_t x = 0; x < 120; ++x) {
                const bool inFrame = x < 13 && row >= 93;
                notSeeThrough += !inFrame && image.pixels.at(x, row) != 0u;
            }
        }
        EXPECT_EQ(notSeeThrough, 0) << "round " << round;
    }
    // A first frame that covers the canvas: the still's pixels, and no alpha.
    const DecodedImage covered = DecodeWebp(AnimatedWebp(13, 7));
    EXPECT_FALSE(covered.hasAlpha);
    EXPECT_EQ(covered.pixels.pixels, still.pixels.pixels);
}

// Decoding inside another program leaves Qt's process-wide reader limit as that program set
// it, is not held to it, and still refuses what is too large.
TEST(Kinds, LeaveTheProgramsReaderLimitAsItWas) {
    const int saved = QImageReader::allocationLimit();
    const int programLimitMiB = 3; // the program's own, smaller than the picture below needs
    QImageReader::setAllocationLimit(programLimitMiB);
    const Bytes large = LargerThanThreeMiB();
    {
        // The program's own reads are held to its limit.
        QByteArray encoded(reinterpret_cast<const char*>(large.data()), static_cast<qsizetype>(large.size()));
        QBuffer buffer(&encoded);
        EXPECT_TRUE(QImageReader(&buffer, "png").read().isNull());
    }
    enum class Outcome { Loads, TooLarge, Broken };
    const struct {
        const char* name;
        Decoder decode;
        Bytes file;
        Outcome outcome;
    } cases[] = {
        {"larger than the program's limit", DecodePng, large, Outcome::Loads},
        {"GIF", DecodeGif, ReadFixture("gif-still.gif"), Outcome::Loads},
        {"WebP", DecodeWebp, ReadFixture("webp-lossless.webp"), Outcome::Loads},
        {"animated WebP whose canvas is larger than the program's limit", DecodeWebp, AnimatedWebp(1024, 1024),
         Outcome::Loads},
        {"TIFF", DecodeTiff, ReadFixture("tiff-rgb.tif"), Outcome::Loads},
        {"icon with a PNG image", DecodeIco, ReadFixture("ico-several.ico"), Outcome::Loads},
        {"too large", DecodePng, Patched(ReadFixture("png-rgb.png"), 16, {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0}),
         Outcome::TooLarge},
        {"broken", DecodePng, Half("png-rgb.png"), Outcome::Broken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        switch (c.outcome) {
        case Outcome::Loads: EXPECT_NO_THROW(c.decode(c.file)); break;
        case Outcome::TooLarge: EXPECT_THROW(c.decode(c.file), EPictureTooLarge); break;
        case Outcome::Broken: EXPECT_THROW(c.decode(c.file), EInvalidGraphic); break;
        }
        EXPECT_EQ(QImageReader::allocationLimit(), programLimitMiB);
    }
    QImageReader::setAllocationLimit(saved);
}

} // namespace
} // namespace swivex
