// The decoders built on libtiff, libheif and libjxl against third-party pixels of committed
// files (fixtures/make-camera-fixtures.sh), their orientations and colour, and their
// refusals: truncated files, other kinds' content, and sizes beyond the limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <string>

#include <tiffio.h>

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

std::string Stem(const std::string& file) { return file.substr(0, file.rfind('.')); }

std::string TestName(std::string name) {
    std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
    return name;
}

// A reference file (R, G, B, A, top row first) as a bottom-up picture.
PixelBuffer32 ReferencePixels(const std::string& name, int32_t width, int32_t height) {
    const Bytes rgba = ReadFixture(name);
    EXPECT_EQ(rgba.size(), std::size_t(width) * std::size_t(height) * 4) << name;
    PixelBuffer32 p;
    p.width = width;
    p.height = height;
    p.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int32_t y = 0; y < height && rgba.size() == p.pixels.size() * 4; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* v = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            p.at(x, height - 1 - y) = uint32_t{v[3]} << 24 | uint32_t{v[0]} << 16 | uint32_t{v[1]} << 8 | v[2];
        }
    }
    return p;
}

struct ReferenceCase {
    const char* file;
    Decoder decode;
    int32_t width, height;
    bool hasAlpha;
    int tolerance; // where the references round apart or decode lossy data another way
};

class AgainstReference : public testing::TestWithParam<ReferenceCase> {};

TEST_P(AgainstReference, MatchesThirdPartyPixels) {
    const ReferenceCase& c = GetParam();
    const DecodedImage image = c.decode(ReadFixture(c.file));
    ASSERT_EQ(image.pixels.width, c.width);
    ASSERT_EQ(image.pixels.height, c.height);
    ASSERT_EQ(image.pixels.pixels.size(), std::size_t(c.width) * std::size_t(c.height));
    EXPECT_EQ(image.hasAlpha, c.hasAlpha);
    const Bytes reference = ReadFixture(Stem(c.file) + ".rgba");
    ASSERT_EQ(reference.size(), image.pixels.pixels.size() * 4);
    EXPECT_LE(LargestDifference(image, reference, Alpha::Compared), c.tolerance);
}

const ReferenceCase kReferenceCases[] = {
    {"tiff-bigtiff.tif", DecodeTiff, 13, 7, false, 0},
    {"tiff-grey12.tif", DecodeTiff, 13, 7, false, 1},
    {"tiff-rgb16.tif", DecodeTiff, 13, 7, false, 1},
    {"tiff-palette.tif", DecodeTiff, 13, 7, false, 0},
    {"tiff-cmyk.tif", DecodeTiff, 13, 7, false, 1},
    {"tiff-tiled.tif", DecodeTiff, 37, 29, false, 0},  // 16 x 16 tiles, cut at the edges
    {"tiff-planes.tif", DecodeTiff, 37, 29, false, 0}, // red, green and blue planes apart
    {"tiff-alpha.tif", DecodeTiff, 13, 7, true, 0},    // unassociated: exact
    {"tiff-associated16.tif", DecodeTiff, 13, 7, true, 1},
    {"tiff-bilevel.tif", DecodeTiff, 13, 7, false, 0}, // 1 bit, 0 is white
    {"tiff-jpeg.tif", DecodeTiff, 37, 29, false, 3},   // JPEG-compressed YCbCr
    // CIE Lab goes through libtiff's TIFFRGBAImage, whose rendering of Lab into sRGB is
    // rougher than ImageMagick's (its sRGB curve has no linear part).
    {"tiff-lab.tif", DecodeTiff, 13, 7, false, 28},
    {"tiff-pages.tif", DecodeTiff, 13, 7, false, 0},   // the first of two pages
    {"heic-lossy.heic", DecodeHeic, 48, 32, false, 1},
    {"heic-alpha.heic", DecodeHeic, 48, 32, true, 1},
    {"avif-alpha.avif", DecodeAvif, 48, 32, true, 1},
    {"heic-grid.heic", DecodeHeic, 48, 32, false, 1}, // one 64 x 64 tile, cut to the grid
    // Each way of sampling colour, from the codec's planes: 10 bits (whose reference is
    // rounded to 8 by ImageMagick), 4:4:4, 4:2:2, grey.
    {"heic-10bit.heic", DecodeHeic, 48, 32, false, 1},
    {"heic-444.heic", DecodeHeic, 48, 32, false, 1},
    {"avif-422.avif", DecodeAvif, 48, 32, false, 1},
    {"avif-grey.avif", DecodeAvif, 48, 32, false, 1},
    {"jxl-lossless.jxl", DecodeJxl, 13, 7, false, 0},
    {"jxl-alpha.jxl", DecodeJxl, 13, 7, true, 0},
    {"jxl-lossy.jxl", DecodeJxl, 48, 32, false, 1},
    {"jxl-animated.jxl", DecodeJxl, 13, 7, true, 0}, // the first frame
};

INSTANTIATE_TEST_SUITE_P(Fixtures, AgainstReference, testing::ValuesIn(kReferenceCases),
                         [](const auto& info) { return TestName(info.param.file); });

TEST(TiffDecoder, BilevelIsMonochromeAndEightBitsAreNot) {
    EXPECT_TRUE(DecodeTiff(ReadFixture("tiff-bilevel.tif")).monochrome);
    EXPECT_FALSE(DecodeTiff(ReadFixture("tiff-rgb.tif")).monochrome);
    EXPECT_EQ(DecodeTiff(ReadFixture("tiff-grey12.tif")).sourceBitsPerPixel, 12);
    EXPECT_EQ(DecodeTiff(ReadFixture("tiff-rgb16.tif")).sourceBitsPerPixel, 48);
}

// Orientations that swap rows and columns come out right: the stored pixels (the
// reference) turned as the file says.
struct OrientedCase {
    const char* file;
    Decoder decode;
    const char* stored; // reference pixels of the stored, unturned picture (13 x 7)
    int orientation;
};

class Oriented : public testing::TestWithParam<OrientedCase> {};

TEST_P(Oriented, ComesOutUpright) {
    const OrientedCase& c = GetParam();
    const DecodedImage image = c.decode(ReadFixture(c.file));
    const PixelBuffer32 expected = Orient(ReferencePixels(c.stored, 13, 7), c.orientation);
    ASSERT_EQ(image.pixels.width, expected.width);
    ASSERT_EQ(image.pixels.height, expected.height);
    EXPECT_TRUE(image.pixels.pixels == expected.pixels);
}

const OrientedCase kOrientedCases[] = {
    {"tiff-right-top.tif", DecodeTiff, "tiff-right-top.rgba", 6},
    {"tiff-orientation5.tif", DecodeTiff, "tiff-rgb.rgba", 5},
    {"tiff-orientation8.tif", DecodeTiff, "tiff-rgb.rgba", 8},
    {"avif-orientation6.avif", DecodeAvif, "avif-orientation6.rgba", 6}, // irot
    {"jxl-orientation8.jxl", DecodeJxl, "jxl-orientation8.rgba", 8},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, Oriented, testing::ValuesIn(kOrientedCases),
                         [](const auto& info) { return TestName(info.param.file); });

// sRGB's curve, both ways, for references computed here.
double SrgbToLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
uint32_t LinearToSrgb8(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return static_cast<uint32_t>(std::lround(255 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055)));
}

// The embedded profile is applied: one whose red and blue colorants are sRGB's blue and red
// swaps those channels, and a linear grey profile lifts the stored levels by sRGB's curve.
TEST(TiffDecoder, EmbeddedProfilesAreApplied) {
    const DecodedImage swapped = DecodeTiff(ReadFixture("tiff-icc-swapped.tif"));
    const PixelBuffer32 stored = ReferencePixels("tiff-icc-swapped.rgba", 13, 7);
    const DecodedImage grey = DecodeTiff(ReadFixture("tiff-icc-linear-grey.tif"));
    const PixelBuffer32 storedGrey = ReferencePixels("tiff-icc-linear-grey.rgba", 13, 7);
    ASSERT_EQ(swapped.pixels.pixels.size(), stored.pixels.size());
    ASSERT_EQ(grey.pixels.pixels.size(), storedGrey.pixels.size());
    int worst = 0, worstGrey = 0;
    for (std::size_t i = 0; i < stored.pixels.size(); ++i) {
        const uint32_t s = stored.pixels[i], got = swapped.pixels.pixels[i];
        const uint32_t want = (s & 0xFF00FF00u) | (s & 0xFF) << 16 | ((s >> 16) & 0xFF);
        for (int shift = 0; shift < 32; shift += 8) {
            worst = std::max(worst, std::abs(int((want >> shift) & 0xFF) - int((got >> shift) & 0xFF)));
        }
        const uint32_t level = LinearToSrgb8((storedGrey.pixels[i] & 0xFF) / 255.0);
        const uint32_t wantGrey = 0xFF000000u | level << 16 | level << 8 | level;
        for (int shift = 0; shift < 32; shift += 8) {
            worstGrey = std::max(worstGrey, std::abs(int((wantGrey >> shift) & 0xFF) -
                                                     int((grey.pixels.pixels[i] >> shift) & 0xFF)));
        }
    }
    EXPECT_LE(worst, 1);
    EXPECT_LE(worstGrey, 1);
}

// Display P3 to sRGB by the published matrix between their linear values, sRGB's curve on
// both sides: the reference for a HEIC file whose nclx box names P3's primaries.
uint32_t P3ToSrgb(uint32_t pixel) {
    const auto linear = SrgbToLinear;
    const auto encoded = LinearToSrgb8;
    const double r = linear(((pixel >> 16) & 0xFF) / 255.0), g = linear(((pixel >> 8) & 0xFF) / 255.0),
                 b = linear((pixel & 0xFF) / 255.0);
    const double sr = 1.2249 * r - 0.2247 * g, sg = -0.0420 * r + 1.0419 * g,
                 sb = -0.0197 * r - 0.0786 * g + 1.0979 * b;
    return (pixel & 0xFF000000u) | encoded(sr) << 16 | encoded(sg) << 8 | encoded(sb);
}

TEST(HeifDecoder, NclxPrimariesOtherThanSrgbAreConverted) {
    // The same coded picture twice, once marked BT.709 (sRGB's primaries), once Display P3.
    const DecodedImage plain = DecodeHeic(ReadFixture("heic-bt709.heic"));
    const DecodedImage p3 = DecodeHeic(ReadFixture("heic-p3.heic"));
    ASSERT_EQ(plain.pixels.pixels.size(), p3.pixels.pixels.size());
    int worst = 0, moved = 0;
    for (std::size_t i = 0; i < p3.pixels.pixels.size(); ++i) {
        const uint32_t want = P3ToSrgb(plain.pixels.pixels[i]), got = p3.pixels.pixels[i];
        for (int shift = 0; shift < 32; shift += 8) {
            const int wantChannel = int((want >> shift) & 0xFF), gotChannel = int((got >> shift) & 0xFF);
            worst = std::max(worst, std::abs(wantChannel - gotChannel));
            moved = std::max(moved, std::abs(gotChannel - int((plain.pixels.pixels[i] >> shift) & 0xFF)));
        }
    }
    EXPECT_LE(worst, 2);
    EXPECT_GT(moved, 20); // the colours are vivid enough for P3 to matter
}

// ---- Refusals

Bytes Patched(Bytes file, std::size_t at, std::initializer_list<uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    return file;
}

Bytes Cut(const char* name, double share) {
    Bytes file = ReadFixture(name);
    file.resize(static_cast<std::size_t>(double(file.size()) * share));
    return file;
}

// Offset of a tag's value in the first directory of a little-endian classic TIFF.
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

Bytes TiffOfSize(uint32_t width, uint32_t height) {
    Bytes file = ReadFixture("tiff-rgb.tif");
    for (const auto& [tag, value] : {std::pair{uint16_t{256}, width}, std::pair{uint16_t{257}, height}}) {
        const std::size_t at = TiffTagValue(file, tag);
        for (int i = 0; i < 4; ++i) {
            file[at + std::size_t(i)] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    return file;
}

// The HEIF file with every 'ispe' box (the sizes of its images) changed.
Bytes HeifOfSize(const char* name, uint32_t width, uint32_t height) {
    Bytes file = ReadFixture(name);
    const char ispe[] = {'i', 's', 'p', 'e'};
    int found = 0;
    for (auto at = file.begin(); (at = std::search(at, file.end(), ispe, ispe + 4)) != file.end(); ++at, ++found) {
        const auto fields = at + 8; // after the version and flags
        for (int i = 0; i < 4; ++i) {
            fields[i] = static_cast<uint8_t>(width >> (24 - 8 * i));
            fields[4 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
        }
    }
    EXPECT_GT(found, 0);
    return file;
}

// A bare JPEG XL codestream that declares its size and nothing else: the signature, a
// SizeHeader with both sides coded as 1 + 18 bits, and all-default image metadata.
Bytes JxlHeaderOfSize(uint32_t width, uint32_t height) {
    Bytes file{0xFF, 0x0A};
    int used = 8; // bits used in the last byte
    const auto put = [&](uint32_t value, int bits) { // least significant bit first
        for (int i = 0; i < bits; ++i) {
            if (used == 8) {
                file.push_back(0);
                used = 0;
            }
            file.back() |= static_cast<uint8_t>(((value >> i) & 1) << used++);
        }
    };
    put(0, 1);          // not a multiple of 8
    put(2, 2);          // height: 1 + 18 bits
    put(height - 1, 18);
    put(0, 3);          // no ratio: the width follows
    put(2, 2);
    put(width - 1, 18);
    put(1, 1);          // default metadata
    return file;
}

enum class Refusal { NotValid, TooLarge };

struct BrokenCase {
    const char* name;
    Decoder decode;
    const char* message; // the kind's own
    Bytes (*make)();
    Refusal refusal;
};

class Refuse : public testing::TestWithParam<BrokenCase> {};

TEST_P(Refuse, WithTheirOwnMessage) {
    const BrokenCase& c = GetParam();
    const Bytes file = c.make();
    try {
        c.decode(file);
        FAIL() << "decoded";
    } catch (const EPictureTooLarge& e) {
        EXPECT_EQ(c.refusal, Refusal::TooLarge) << e.what();
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(c.refusal, Refusal::NotValid);
        EXPECT_STREQ(e.what(), c.message);
    }
}

constexpr const char* kTiff = "TIFF image is not valid";
constexpr const char* kHeic = "HEIC image is not valid";
constexpr const char* kAvif = "AVIF image is not valid";
constexpr const char* kJxl = "JPEG XL image is not valid";

const BrokenCase kBrokenCases[] = {
    // Cut short.
    {"TiledTiffHalf", DecodeTiff, kTiff, [] { return Cut("tiff-tiled.tif", 0.5); }, Refusal::NotValid},
    {"PlanesTiffHalf", DecodeTiff, kTiff, [] { return Cut("tiff-planes.tif", 0.5); }, Refusal::NotValid},
    {"JpegTiffHalf", DecodeTiff, kTiff, [] { return Cut("tiff-jpeg.tif", 0.5); }, Refusal::NotValid},
    {"HeicHalf", DecodeHeic, kHeic, [] { return Cut("heic-lossy.heic", 0.5); }, Refusal::NotValid},
    {"HeicMostly", DecodeHeic, kHeic, [] { return Cut("heic-alpha.heic", 0.9); }, Refusal::NotValid},
    {"AvifMostly", DecodeAvif, kAvif, [] { return Cut("avif-alpha.avif", 0.9); }, Refusal::NotValid},
    {"JxlHalf", DecodeJxl, kJxl, [] { return Cut("jxl-lossless.jxl", 0.5); }, Refusal::NotValid},
    {"LossyJxlMostly", DecodeJxl, kJxl, [] { return Cut("jxl-lossy.jxl", 0.9); }, Refusal::NotValid},
    // Empty.
    {"TiffEmpty", DecodeTiff, kTiff, [] { return Bytes{}; }, Refusal::NotValid},
    {"HeicEmpty", DecodeHeic, kHeic, [] { return Bytes{}; }, Refusal::NotValid},
    {"AvifEmpty", DecodeAvif, kAvif, [] { return Bytes{}; }, Refusal::NotValid},
    {"JxlEmpty", DecodeJxl, kJxl, [] { return Bytes{}; }, Refusal::NotValid},
    // Another kind's content under the name.
    {"JxlAsTiff", DecodeTiff, kTiff, [] { return ReadFixture("jxl-lossless.jxl"); }, Refusal::NotValid},
    {"AvifAsHeic", DecodeHeic, kHeic, [] { return ReadFixture("avif-alpha.avif"); }, Refusal::NotValid},
    {"HeicAsAvif", DecodeAvif, kAvif, [] { return ReadFixture("heic-lossy.heic"); }, Refusal::NotValid},
    {"PngAsJxl", DecodeJxl, kJxl, [] { return ReadFixture("png-rgb.png"); }, Refusal::NotValid},
    {"TiffAsJxl", DecodeJxl, kJxl, [] { return ReadFixture("tiff-rgb.tif"); }, Refusal::NotValid},
    // Sizes beyond the limits, refused from the header.
    {"Tiff40000", DecodeTiff, "", [] { return TiffOfSize(40000, 40000); }, Refusal::TooLarge},
    {"TiffDiagonal", DecodeTiff, "", [] { return TiffOfSize(30000, 30000); }, Refusal::TooLarge},
    {"Heic40000", DecodeHeic, "", [] { return HeifOfSize("heic-lossy.heic", 40000, 40000); }, Refusal::TooLarge},
    {"AvifDiagonal", DecodeAvif, "", [] { return HeifOfSize("avif-alpha.avif", 30000, 30000); }, Refusal::TooLarge},
    {"Avif40000", DecodeAvif, "", [] { return HeifOfSize("avif-alpha.avif", 40000, 40000); }, Refusal::TooLarge},
    // A grid declaring 48 x 32 whose own description makes it 27753 x 24934 (found by fuzzing).
    {"HeicGridCanvas", DecodeHeic, "", [] { return ReadFixture("heic-grid-canvas-too-large.heic"); }, Refusal::TooLarge},
    {"Jxl40000", DecodeJxl, "", [] { return JxlHeaderOfSize(40000, 40000); }, Refusal::TooLarge},
    {"JxlDiagonal", DecodeJxl, "", [] { return JxlHeaderOfSize(30000, 30000); }, Refusal::TooLarge},
    // A TIFF taller than its strips.
    {"TiffTaller", DecodeTiff, kTiff,
     [] {
         Bytes file = ReadFixture("tiff-rgb.tif");
         return Patched(file, TiffTagValue(file, 257), {200, 0, 0, 0});
     },
     Refusal::NotValid},
};

INSTANTIATE_TEST_SUITE_P(Table, Refuse, testing::ValuesIn(kBrokenCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JxlDecoder, AHeaderAloneIsRefusedAtItsSize) {
    // The header declares a size within the limits, then the file ends.
    EXPECT_THROW(DecodeJxl(JxlHeaderOfSize(300, 200)), EInvalidGraphic);
}

TEST(Truncated, EveryPrefixIsRefused) {
    const struct {
        const char* file;
        Decoder decode;
    } cases[] = {
        {"tiff-bigtiff.tif", DecodeTiff}, {"tiff-grey12.tif", DecodeTiff},      {"tiff-palette.tif", DecodeTiff},
        {"tiff-rgb16.tif", DecodeTiff},   {"heic-lossy.heic", DecodeHeic},     {"avif-orientation6.avif", DecodeAvif},
        {"jxl-lossless.jxl", DecodeJxl},  {"jxl-orientation8.jxl", DecodeJxl}, {"jxl-lossy.jxl", DecodeJxl},
    };
    for (const auto& c : cases) {
        const Bytes file = ReadFixture(c.file);
        ASSERT_NO_THROW(c.decode(file)) << c.file;
        for (std::size_t n = 0; n < file.size(); ++n) {
            EXPECT_THROW(c.decode(std::span(file).first(n)), EInvalidGraphic) << c.file << " cut to " << n;
        }
    }
}

// The host program's own libtiff handlers are neither called nor replaced by our reads.
int hostMessages = 0;
void HostHandler(const char*, const char*, va_list) { ++hostMessages; }

TEST(TiffDecoder, LeavesTheProgramsLibtiffHandlersAlone) {
    const TIFFErrorHandler errors = TIFFSetErrorHandler(HostHandler);
    const TIFFErrorHandler warnings = TIFFSetWarningHandler(HostHandler);
    hostMessages = 0;
    EXPECT_THROW(DecodeTiff(Cut("tiff-tiled.tif", 0.5)), EInvalidGraphic);
    EXPECT_THROW(DecodeTiff(TiffOfSize(13, 200)), EInvalidGraphic);
    EXPECT_NO_THROW(DecodeTiff(ReadFixture("tiff-orientation5.tif")));
    EXPECT_EQ(hostMessages, 0);
    EXPECT_EQ(TIFFSetErrorHandler(errors), HostHandler);
    EXPECT_EQ(TIFFSetWarningHandler(warnings), HostHandler);
}

} // namespace
} // namespace swivex
