// Embedded colour profiles turned into sRGB: pictures whose profile has an effect that is
// easy to see (swapped primaries, linear grey) against the same file without the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "platform/codecs/colour_profile.h"
#include "platform/codecs/jpeg_decoder.h"
#include "platform/codecs/jpeg_encoder.h"
#include "tests/platform/codecs/fixture_files.h"
#include "tests/platform/codecs/icc_profiles.h"

namespace swivex {
namespace {

using test::ReadFixture;
using test::WithIccSegments;

// Checks the conversion to sRGB at three levels: whole JPEG files with a profile spliced in, the
// conversion object applied directly to pixels, and the helper that converts rows while a decoder
// is still producing them. The file tests decode the same JPEG with and without the profile, so
// the loss of compression is the same on both sides and only the profile's effect is measured. The
// direct tests compare with known values, with Little CMS, or with one plain run over the whole
// buffer. Pixels are 32-bit values with alpha in the top byte, then red, green and blue, and
// shifts of 16, 8 and 0 pick the colours.
uint8_t Channel(uint32_t pixel, int shift) { return static_cast<uint8_t>(pixel >> shift); }

// What a pixel of the plain decoding should become under the profile.
using Expected = std::function<uint32_t(uint32_t)>;

// The first mask keeps alpha and blue, then red moves down a byte and green up one: 0xFF123456
// becomes 0xFF341256.
uint32_t SwapRedGreen(uint32_t p) { return (p & 0xFF0000FFu) | (p >> 8 & 0xFF00u) | (p << 8 & 0xFF0000u); }
// Alpha and green stay in place while the outer two colours trade ends: 0xFF123456 becomes
// 0xFF563412.
uint32_t SwapRedBlue(uint32_t p) { return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p << 16 & 0xFF0000u); }
uint32_t Unchanged(uint32_t p) { return p; }

// A linear-light level v shown in sRGB.
uint32_t LinearGreyInSrgb(uint32_t p) {
    // Reading the lowest byte is enough because a grey has the same value in all three colours.
    // Level 128 is 0.502 linear, which encodes to about 0.737 and rounds to 188.
    const double v = (p & 0xFF) / 255.0;
    const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    const auto level = static_cast<uint32_t>(std::lround(encoded * 255));
    // The multiplication copies the level into all three colour bytes: 188 is 0xBC and gives
    // 0xBCBCBC.
    return (p & 0xFF000000u) | level * 0x010101u;
}

// The profile is held as a function, so it is built when its test runs and not while the table is
// being initialised. chunkBytes sets how the profile is cut into segments; a JPEG segment's 16-bit
// length cannot exceed 65535, which 60000 stays below.
struct ProfileCase {
    const char* name;
    const char* file;
    std::function<std::vector<uint8_t>()> profile;
    std::size_t chunkBytes;
    Expected expected;
    int tolerance;
};

class EmbeddedProfile : public testing::TestWithParam<ProfileCase> {};

TEST_P(EmbeddedProfile, ConvertsTheFileToSrgb) {
    const ProfileCase& c = GetParam();
    const std::vector<uint8_t> plainFile = ReadFixture(c.file);
    // A missing fixture stops here, before the decoder is handed an empty file.
    ASSERT_FALSE(plainFile.empty());
    const DecodedImage plain = DecodeJpeg(plainFile);
    const std::vector<uint8_t> profile = c.profile();
    const DecodedImage converted = DecodeJpeg(WithIccSegments(plainFile, profile, c.chunkBytes));
    ASSERT_EQ(converted.pixels.width, plain.pixels.width);
    ASSERT_EQ(converted.pixels.height, plain.pixels.height);
    int worst = 0;
    for (std::size_t i = 0; i < plain.pixels.pixels.size(); ++i) {
        const uint32_t want = c.expected(plain.pixels.pixels[i]), got = converted.pixels.pixels[i];
        ASSERT_EQ(got >> 24, 0xFFu);
        for (int shift = 0; shift < 24; shift += 8) {
            // Both bytes are promoted to int before the subtraction, so the difference can be
            // negative and abs gives the true distance.
            worst = std::max(worst, std::abs(Channel(want, shift) - Channel(got, shift)));
        }
    }
    EXPECT_LE(worst, c.tolerance);
}

// A single repeated byte cannot contain the "acsp" signature that an ICC header must carry, so no
// reader can take it for a profile.
std::vector<uint8_t> Garbage() { return std::vector<uint8_t>(300, 0x5A); }

// Rows that expect Unchanged allow no difference at all: a profile that is ignored must leave the
// very pixels of the plain decoding, not merely similar ones. A CMYK profile on an RGB picture and
// an RGB profile on a grey one both count as ignored.
const ProfileCase kProfileCases[] = {
    {"SrgbKeepsThePixelsExactly", "jpeg-baseline.jpg", test::SrgbProfile, 60000, Unchanged, 0},
    {"SwappedPrimariesSwapTheColours", "jpeg-baseline.jpg", test::RedGreenSwappedProfile, 60000, SwapRedGreen, 2},
    {"ProfileInThreeSegments", "jpeg-baseline.jpg", test::RedGreenSwappedProfile, 250, SwapRedGreen, 2},
    {"GreyProfile", "jpeg-grey.jpg", test::LinearGreyProfile, 60000, LinearGreyInSrgb, 2},
    {"CmykThroughItsPressProfile", "jpeg-cmyk-adobe.jpg", test::RedBlueSwappedCmykProfile, 60000, SwapRedBlue, 12},
    {"UnreadableProfileIsIgnored", "jpeg-baseline.jpg", Garbage, 60000, Unchanged, 0},
    {"ProfileOfAnotherColourSpaceIsIgnored", "jpeg-baseline.jpg", test::RedBlueSwappedCmykProfile, 60000, Unchanged, 0},
    {"RgbProfileOnGreyIsIgnored", "jpeg-grey.jpg", test::RedGreenSwappedProfile, 60000, Unchanged, 0},
};

// The generated cases run as Jpeg/EmbeddedProfile, which keeps them apart from the plain tests
// named EmbeddedProfile below.
INSTANTIATE_TEST_SUITE_P(Jpeg, EmbeddedProfile, testing::ValuesIn(kProfileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EmbeddedProfile, AMissingSegmentLeavesThePictureAsSrgb) {
    const std::vector<uint8_t> plainFile = ReadFixture("jpeg-baseline.jpg");
    const std::vector<uint8_t> profile = test::RedGreenSwappedProfile();
    // Half the size plus one makes exactly two segments: 500 bytes would be cut into 251 and 249.
    std::vector<uint8_t> split = WithIccSegments(plainFile, profile, profile.size() / 2 + 1);
    // Drop the second APP2 segment: its marker follows the first segment's bytes.
    const std::size_t first = 2 + 2 + (std::size_t{split[4]} << 8 | split[5]);
    // The offset assumes the first segment directly follows the two-byte start marker. Landing on
    // FF E2, the APP2 marker, confirms that before anything is erased.
    ASSERT_EQ(split[first], 0xFF);
    ASSERT_EQ(split[first + 1], 0xE2);
    // A segment's length field counts its own two bytes but not the marker, hence the 2 added.
    const std::size_t second = 2 + (std::size_t{split[first + 2]} << 8 | split[first + 3]);
    split.erase(split.begin() + static_cast<std::ptrdiff_t>(first), split.begin() + static_cast<std::ptrdiff_t>(first + second));
    EXPECT_EQ(DecodeJpeg(split).pixels, DecodeJpeg(plainFile).pixels);
}

TEST(SrgbConversion, KeepsStraightAlpha) {
    const SrgbConversion swap = SrgbConversion::FromIcc(test::RedGreenSwappedProfile(), ProfilePixels::Rgb);
    ASSERT_TRUE(swap);
    // Half transparent, fully transparent and opaque: the colour is converted even under alpha 0,
    // and alpha is neither multiplied in nor changed.
    uint32_t pixels[] = {0x80FF0000u, 0x00FF0000u, 0xFF00FF00u};
    swap.ConvertPixels(pixels, 3);
    EXPECT_EQ(pixels[0], 0x8000FF00u);
    EXPECT_EQ(pixels[1], 0x0000FF00u);
    EXPECT_EQ(pixels[2], 0xFFFF0000u);
}

// The spread between the strongest and weakest channel: 0 for any grey, 200 - 50 = 150 for
// 0xFFC86432.
int Saturation(uint32_t p) {
    const int r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
    return std::max({r, g, b}) - std::min({r, g, b});
}

TEST(SrgbConversion, AdobeRgbShowsMoreSaturatedAndKeepsGreys) {
    const SrgbConversion adobe = SrgbConversion::FromIcc(test::AdobeRgbProfile(), ProfilePixels::Rgb);
    ASSERT_TRUE(adobe);
    const uint32_t colours[] = {0xFFC86432u, 0xFF3C8C50u, 0xFF5060A0u};
    for (uint32_t colour : colours) {
        uint32_t p = colour;
        adobe.ConvertPixels(&p, 1);
        // Adobe RGB has a wider gamut, so the same numbers name a stronger colour and need a
        // larger spread in sRGB. The first colour, with spread 150, must come out above 158.
        EXPECT_GT(Saturation(p), Saturation(colour) + 8) << std::hex << colour << " became " << p;
    }
    for (uint32_t level : {0u, 1u, 64u, 128u, 200u, 255u}) {
        uint32_t p = 0xFF000000u | level * 0x010101u;
        adobe.ConvertPixels(&p, 1);
        // Only neutrality is checked here, with one level of rounding allowed; the brightness of
        // the grey may change.
        EXPECT_LE(Saturation(p), 1) << level;
    }
}

TEST(SrgbConversion, PrimariesAndGamma) {
    const Chromaticities srgb{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}};
    EXPECT_FALSE(SrgbConversion::FromPrimaries(srgb, 0)) << "sRGB as primaries and its own curve changes nothing";
    const SrgbConversion linear = SrgbConversion::FromPrimaries(srgb, 1.0);
    ASSERT_TRUE(linear);
    uint32_t p = 0xFF808080u;
    linear.ConvertPixels(&p, 1);
    // With gamma 1.0 the input 128 is taken as linear light, and the sRGB curve lifts it to 188.
    EXPECT_NEAR(Channel(p, 8), 188, 1);
    // The white point has y = 0, and turning chromaticities into XYZ divides by y, so no matrix
    // exists and the conversion must come back empty.
    const Chromaticities broken{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0, 0}};
    EXPECT_FALSE(SrgbConversion::FromPrimaries(broken, 2.2));
}

// The short way for profiles made of curves and a matrix against Little CMS's own transform.
TEST(SrgbConversion, MatrixProfilesMatchLittleCms) {
    const std::pair<const char*, std::vector<uint8_t>> profiles[] = {
        {"Adobe RGB", test::AdobeRgbProfile()},
        {"swapped", test::RedGreenSwappedProfile()},
        {"wide, gamma 1.8", test::RgbProfile({{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}},
                                             cmsBuildGamma(nullptr, 1.8))},
    };
    for (const auto& [name, bytes] : profiles) {
        const SrgbConversion ours = SrgbConversion::FromIcc(bytes, ProfilePixels::Rgb);
        // Leaving the test here leaks nothing, since the Little CMS handles are opened only
        // afterwards.
        ASSERT_TRUE(ours) << name;
        cmsHPROFILE from = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        // On a little-endian machine the bytes of a pixel lie in memory as blue, green, red,
        // alpha, which is the layout BGRA names.
        cmsHTRANSFORM lcms = cmsCreateTransform(from, TYPE_BGRA_8, srgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
        std::vector<uint32_t> colours;
        // The steps give 52 x 86 x 37 = 165464 colours, a grid that covers the cube without trying
        // all 16.7 million.
        for (uint32_t r = 0; r < 256; r += 5) {
            for (uint32_t g = 0; g < 256; g += 3) {
                for (uint32_t b = 0; b < 256; b += 7) {
                    colours.push_back(0xFF000000u | r << 16 | g << 8 | b);
                }
            }
        }
        std::vector<uint32_t> theirs(colours.size());
        // Must run before our own conversion, which overwrites colours in place.
        cmsDoTransform(lcms, colours.data(), theirs.data(), static_cast<cmsUInt32Number>(colours.size()));
        ours.ConvertPixels(colours.data(), colours.size());
        int worst = 0;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            // Alpha is left out because Little CMS does not copy it unless asked by a flag, so it
            // stays 0 in theirs.
            for (int shift = 0; shift < 24; shift += 8) {
                worst = std::max(worst, std::abs(Channel(colours[i], shift) - Channel(theirs[i], shift)));
            }
        }
        EXPECT_LE(worst, 1) << name;
        cmsDeleteTransform(lcms);
        cmsCloseProfile(srgb);
        cmsCloseProfile(from);
    }
}

TEST(SrgbConversion, LargePictureOnTwoThreadsEqualsOneRun) {
    const SrgbConversion adobe = SrgbConversion::FromIcc(test::AdobeRgbProfile(), ProfilePixels::Rgb);
    PixelBuffer32 picture;
    picture.width = 1024;
    // An odd number of rows cannot be divided evenly between two threads, so a row lost or
    // converted twice at the seam would show.
    picture.height = 513;
    picture.pixels.resize(std::size_t(picture.width) * picture.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // Truncated to 32 bits, the product scatters over all four bytes, so alpha varies too. The
        // odd multiplier makes every pixel different, and the picture is the same on each run.
        picture.pixels[i] = static_cast<uint32_t>(i * 2654435761u);
    }
    PixelBuffer32 single = picture;
    adobe.ConvertPicture(picture);
    adobe.ConvertPixels(single.pixels.data(), single.pixels.size());
    EXPECT_EQ(picture, single);
}

PixelBuffer32 NoisePicture(int32_t width, int32_t height) {
    PixelBuffer32 picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // Alpha is forced to 255, so the noise is in the colours only.
        picture.pixels[i] = static_cast<uint32_t>(i * 2654435761u) | 0xFF000000u;
    }
    return picture;
}

// How a decoder reports its rows: in steps of some rows, stopping early (a damaged file) or
// not at all before Finish.
struct FollowCase {
    const char* name;
    int32_t step;
    int32_t stopAt; // rows reported before Finish
};

class FollowingRows : public testing::TestWithParam<FollowCase> {};

TEST_P(FollowingRows, EqualsConvertingTheWholePicture) {
    const FollowCase& c = GetParam();
    const SrgbConversion adobe = SrgbConversion::FromIcc(test::AdobeRgbProfile(), ProfilePixels::Rgb);
    PixelBuffer32 picture = NoisePicture(700, 401); // above the size worth a thread
    PixelBuffer32 whole = picture;
    adobe.ConvertPixels(whole.pixels.data(), whole.pixels.size());
    {
        // The inner scope matters: the picture may be compared only after the follower is
        // destroyed, because until then rows may still be unconverted.
        ConversionFollowingRows follower(adobe, picture);
        // RowsDone receives the running total, not the size of the band. With step 16 and limit
        // 401 the last report is 400, which leaves one row to the destructor; with limit 200 it is
        // 192, which leaves 209.
        for (int32_t rows = c.step; rows <= c.stopAt; rows += c.step) {
            follower.RowsDone(rows);
        }
    } // the destructor finishes
    EXPECT_EQ(picture, whole);
}

const FollowCase kFollowCases[] = {
    {"RowByRow", 1, 401},
    {"Bands", 16, 401},
    {"UnevenBands", 37, 401},
    {"StoppedHalfway", 16, 200},
    {"OnlyFinished", 1, 0},
};

INSTANTIATE_TEST_SUITE_P(Steps, FollowingRows, testing::ValuesIn(kFollowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FollowingRows, CmykIsLeftToTheDecoder) {
    const SrgbConversion press = SrgbConversion::FromIcc(test::RedBlueSwappedCmykProfile(), ProfilePixels::Cmyk);
    ASSERT_TRUE(press);
    PixelBuffer32 picture = NoisePicture(700, 401);
    const PixelBuffer32 before = picture;
    // The temporary is destroyed at the end of this statement, so its destructor also runs after
    // an explicit Finish.
    ConversionFollowingRows(press, picture).Finish();
    EXPECT_EQ(picture, before);
}

TEST(EmbeddedProfile, LargeJpegIsConvertedAsItIsDecoded) {
    std::vector<uint8_t> file;
    EncodeJpeg(RowsOf(NoisePicture(720, 400)), [&](std::span<const uint8_t> b) { file.insert(file.end(), b.begin(), b.end()); });
    DecodedImage expected = DecodeJpeg(file);
    SrgbConversion::FromIcc(test::AdobeRgbProfile(), ProfilePixels::Rgb).ConvertPicture(expected.pixels);
    // Exact equality is fair because both sides start from the same decoded pixels; only the time
    // of conversion differs, during decoding or after it.
    EXPECT_EQ(DecodeJpeg(WithIccSegments(file, test::AdobeRgbProfile(), 60000)).pixels, expected.pixels);
}

} // namespace
} // namespace swivex
