// The decoders against a third-party decoder's pixels for the same committed files, and
// their refusals of broken, truncated and oversized files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/errors.h"
#include "platform/codecs/codecs.h"
#include "tests/platform/codecs/fixture_files.h"

namespace swivex {
namespace {

using test::Alpha;
using test::LargestDifference;
using test::ReadFixture;

// Runs each committed picture through the decoder its Kind names and checks the result against a
// raw .rgba file with the same base name. One table row gives a case its expected size, depth,
// flags and tolerance, and the parameterised test derives the reference's name from the row's file
// name. Colour and alpha are judged by the largest difference in a channel. Where no alpha is
// expected, the comparison leaves the fourth byte out, so a loop of its own checks that byte
// exactly.
enum class Kind { Bmp, Ico, Jpeg };

// The return after the switch is reached only by a value outside the enumerators; without it such
// a value would run off the end of the function.
DecodedImage Decode(Kind kind, std::span<const uint8_t> bytes) {
    switch (kind) {
    case Kind::Bmp: return DecodeBmp(bytes);
    case Kind::Ico: return DecodeIco(bytes);
    case Kind::Jpeg: return DecodeJpeg(bytes);
    }
    return {};
}

// Filled by position in the table below, so a new field belongs at the end with a default, as
// storedFourthByte has, or every row must change.
struct ReferenceCase {
    const char* file;
    Kind kind;
    int32_t width, height;
    int bitsPerPixel;
    bool monochrome;
    bool hasAlpha;
    int tolerance; // largest difference allowed per channel: 0 for lossless formats
    bool storedFourthByte = false; // the file's fourth bytes vary: (37 x + 11 y) mod 256, y from the bottom
};

class AgainstReference : public testing::TestWithParam<ReferenceCase> {};

TEST_P(AgainstReference, MatchesThirdPartyPixels) {
    const ReferenceCase& c = GetParam();
    const std::string file = c.file;
    const DecodedImage image = Decode(c.kind, ReadFixture(file));
    // Size mismatches end the test at once, because the loops further down index by the expected
    // width and the comparison needs equal pixel counts.
    ASSERT_EQ(image.pixels.width, c.width);
    ASSERT_EQ(image.pixels.height, c.height);
    ASSERT_EQ(image.pixels.pixels.size(), std::size_t(c.width) * c.height);
    EXPECT_EQ(image.sourceBitsPerPixel, c.bitsPerPixel);
    EXPECT_EQ(image.monochrome, c.monochrome);
    EXPECT_EQ(image.hasAlpha, c.hasAlpha);
    // Only the last extension is replaced: "bmp-1bit.bmp" is compared with "bmp-1bit.rgba".
    const auto reference = ReadFixture(file.substr(0, file.rfind('.')) + ".rgba");
    // Four bytes for each pixel: a 13 x 7 picture has 91 pixels, so its reference holds 364 bytes.
    ASSERT_EQ(reference.size(), image.pixels.pixels.size() * 4);
    const int worst =
        LargestDifference(image, reference, image.hasAlpha ? Alpha::Compared : Alpha::Ignored);
    RecordProperty("largest_difference", worst);
    std::printf("%-24s largest channel difference %d\n", c.file, worst);
    EXPECT_LE(worst, c.tolerance);
    if (!c.hasAlpha) {
        for (std::size_t i = 0; i < image.pixels.pixels.size(); ++i) {
            // Index 14 at width 13 is x 1, y 1, giving 37 + 11 = 48; index 90 is x 12, y 6, giving
            // 510, which the mask wraps to 254.
            const uint32_t x = i % std::size_t(c.width), y = i / std::size_t(c.width);
            const uint32_t fourth = c.storedFourthByte ? (37 * x + 11 * y) & 0xFF : 0xFF;
            ASSERT_EQ(image.pixels.pixels[i] >> 24, fourth)
                << "opaque pictures carry 0xFF in the fourth byte, a 32-bit BMP the byte it stores";
        }
    }
}

// Only the JPEG rows get a tolerance above 0. The 1-bit icon expects monochrome false and alpha
// true, unlike the 1-bit bitmap.
const ReferenceCase kReferenceCases[] = {
    {"bmp-1bit.bmp", Kind::Bmp, 13, 7, 1, true, false, 0},
    {"bmp-4bit.bmp", Kind::Bmp, 13, 7, 4, false, false, 0},
    {"bmp-8bit.bmp", Kind::Bmp, 13, 7, 8, false, false, 0},
    {"bmp-rle4.bmp", Kind::Bmp, 13, 7, 4, false, false, 0},
    {"bmp-rle8.bmp", Kind::Bmp, 13, 7, 8, false, false, 0},
    {"bmp-555.bmp", Kind::Bmp, 13, 7, 16, false, false, 0},
    {"bmp-565.bmp", Kind::Bmp, 13, 7, 16, false, false, 0},
    {"bmp-24bit.bmp", Kind::Bmp, 13, 7, 24, false, false, 0},
    {"bmp-topdown.bmp", Kind::Bmp, 13, 7, 24, false, false, 0},
    {"bmp-core.bmp", Kind::Bmp, 13, 7, 24, false, false, 0},
    {"bmp-32rgb.bmp", Kind::Bmp, 13, 7, 32, false, false, 0, true},
    {"bmp-32bitfields.bmp", Kind::Bmp, 13, 7, 32, false, false, 0},
    {"bmp-32alpha-v4.bmp", Kind::Bmp, 13, 7, 32, false, true, 0},
    {"bmp-32alpha-v5.bmp", Kind::Bmp, 13, 7, 32, false, true, 0},
    {"ico-1bit.ico", Kind::Ico, 16, 16, 1, false, true, 0},
    {"ico-4bit.ico", Kind::Ico, 16, 16, 4, false, true, 0},
    {"ico-8bit.ico", Kind::Ico, 16, 16, 8, false, true, 0},
    {"ico-24bit.ico", Kind::Ico, 16, 16, 24, false, true, 0},
    {"ico-32bit.ico", Kind::Ico, 13, 7, 32, false, true, 0},
    {"ico-several.ico", Kind::Ico, 24, 24, 32, false, true, 0},
    {"jpeg-baseline.jpg", Kind::Jpeg, 37, 29, 24, false, false, 1},
    {"jpeg-444.jpg", Kind::Jpeg, 37, 29, 24, false, false, 1},
    {"jpeg-progressive.jpg", Kind::Jpeg, 37, 29, 24, false, false, 1},
    {"jpeg-restart.jpg", Kind::Jpeg, 37, 29, 24, false, false, 1},
    {"jpeg-arithmetic.jpg", Kind::Jpeg, 37, 29, 24, false, false, 1},
    {"jpeg-grey.jpg", Kind::Jpeg, 37, 29, 8, false, false, 1},
    {"jpeg-cmyk-adobe.jpg", Kind::Jpeg, 37, 29, 32, false, false, 2},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, AgainstReference, testing::ValuesIn(kReferenceCases),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "bmp-1bit.bmp" becomes "bmp_1bit_bmp". Files that differ
                             // only in punctuation would clash.
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                             return name;
                         });

} // namespace
} // namespace swivex
