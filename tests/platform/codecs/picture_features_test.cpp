// What the PNG, GIF and WebP decoders apply beyond the stored samples: colour profiles and
// gamma into sRGB, the Exif orientation, a GIF frame placed on its screen with its own
// colours, and an animation's canvas checked before anything is made of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codecs/codecs.h"
#include "platform/codecs/orientation.h"
#include "platform/errors.h"
#include "tests/platform/codecs/fixture_files.h"

namespace swivex {
namespace {

using test::ReadFixture;
using Bytes = std::vector<uint8_t>;
using Decoder = DecodedImage (*)(std::span<const uint8_t>);
using Rgb = std::array<int, 3>;

// Top row first.
Rgb RgbAt(const DecodedImage& image, int32_t x, int32_t y) {
    const uint32_t p = image.pixels.at(x, image.pixels.height - 1 - y);
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// A linear level (0 to 255) in sRGB's curve.
int SrgbOfLinear(int level) {
    const double v = level / 255.0;
    const double e = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(e * 255));
}

// The fixtures' one row (picture_variants.py): red, green, blue, white and mid grey in the
// swapped profile, whose red is sRGB's green and whose green is sRGB's red; and the levels
// 0, 64, 128, 192, 255 as linear light (a linear grey profile, or a gamma of 1 alone).
const std::vector<Rgb> kSwappedInSrgb = {{0, 255, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}, {128, 128, 128}};
const std::vector<Rgb> kStoredColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {128, 128, 128}};

std::vector<Rgb> LinearLevelsInSrgb() {
    std::vector<Rgb> row;
    for (int level : {0, 64, 128, 192, 255}) {
        const int v = SrgbOfLinear(level);
        row.push_back({v, v, v});
    }
    return row;
}

// The WebP fixture with bytes of its profile replaced, `at` counted from the profile's
// signature ("acsp", 36 bytes into the profile).
Bytes WithProfileBytes(Bytes file, std::ptrdiff_t at, const std::string& bytes) {
    const char* signature = "acsp";
    const auto found = std::search(file.begin(), file.end(), signature, signature + 4);
    EXPECT_NE(found, file.end());
    std::copy(bytes.begin(), bytes.end(), found + at);
    return file;
}

TEST(PictureColour, ProfileOrGammaTurnsThePixelsIntoSrgb) {
    const struct {
        const char* name;
        Decoder decode;
        Bytes file;
        std::vector<Rgb> expected;
        int tolerance;
    } cases[] = {
        {"PNG, RGB profile", DecodePng, ReadFixture("png-iccp-swapped.png"), kSwappedInSrgb, 3},
        {"PNG, grey profile", DecodePng, ReadFixture("png-iccp-grey.png"), LinearLevelsInSrgb(), 2},
        {"PNG, gamma alone", DecodePng, ReadFixture("png-gamma.png"), LinearLevelsInSrgb(), 2},
        {"WebP, RGB profile", DecodeWebp, ReadFixture("webp-iccp-swapped.webp"), kSwappedInSrgb, 3},
        // A profile that cannot be used leaves the pixels as stored, and is no error.
        {"WebP, unusable profile", DecodeWebp, WithProfileBytes(ReadFixture("webp-iccp-swapped.webp"), 0, "xxxx"),
         kStoredColours, 0},
        {"WebP, profile of an unknown colour space", DecodeWebp,
         WithProfileBytes(ReadFixture("webp-iccp-swapped.webp"), 16 - 36, "\xB1\xB8\x20\x20"), kStoredColours, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage image = c.decode(c.file);
        ASSERT_EQ(image.pixels.width, 5);
        ASSERT_EQ(image.pixels.height, 1);
        EXPECT_FALSE(image.hasAlpha);
        for (int32_t x = 0; x < 5; ++x) {
            const Rgb got = RgbAt(image, x, 0);
            for (int ch = 0; ch < 3; ++ch) {
                EXPECT_NEAR(got[ch], c.expected[x][ch], c.tolerance) << "pixel " << x << " channel " << ch;
            }
            EXPECT_EQ(image.pixels.at(x, 0) >> 24, 0xFFu);
        }
    }
}

TEST(PictureOrientation, ExifChunkTurnsThePictureUpright) {
    // Orientation 6, "turn a quarter clockwise", on the 13 x 7 fixtures.
    const struct {
        const char* file;
        Decoder decode;
        const char* stored; // the same pixels without the chunk
    } cases[] = {
        {"png-exif6.png", DecodePng, "png-rgb.png"},          // the TIFF structure alone, before the image data
        {"png-exif6-prefixed.png", DecodePng, "png-rgb.png"}, // "Exif\0\0" first, after the image data
        {"webp-exif6.webp", DecodeWebp, "webp-lossless.webp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const DecodedImage upright = c.decode(ReadFixture(c.file));
        const DecodedImage stored = c.decode(ReadFixture(c.stored));
        ASSERT_EQ(upright.pixels.width, 7);
        ASSERT_EQ(upright.pixels.height, 13);
        EXPECT_EQ(upright.pixels.pixels, Orient(stored.pixels, 6).pixels);
    }
}

TEST(PictureOrientation, ChunkWithOrWithoutTheExifHeader) {
    // Big-endian TIFF, one entry: orientation, SHORT, count 1, value 8.
    const Bytes tiff = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0, 0};
    Bytes withHeader = {'E', 'x', 'i', 'f', 0, 0};
    withHeader.insert(withHeader.end(), tiff.begin(), tiff.end());
    EXPECT_EQ(ExifChunkOrientation(tiff), 8);
    EXPECT_EQ(ExifChunkOrientation(withHeader), 8);
    EXPECT_EQ(ExifChunkOrientation(std::span(tiff).first(10)), 1); // cut short
    EXPECT_EQ(ExifChunkOrientation({}), 1);
}

// gif-local-frame.gif: an 8 x 6 screen without a colour table of its own; a 4 x 3 interlaced
// frame at (3, 2) with its own colours red, green, blue and white, white being transparent;
// the frame's pixel (x, y) has colour (x + 2y) % 4.
TEST(GifScreen, FrameWithItsOwnColoursOnALargerScreen) {
    const DecodedImage image = DecodeGif(ReadFixture("gif-local-frame.gif"));
    ASSERT_EQ(image.pixels.width, 8);
    ASSERT_EQ(image.pixels.height, 6);
    EXPECT_TRUE(image.hasAlpha);
    const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0u};
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const bool inFrame = x >= 3 && x < 7 && y >= 2 && y < 5;
            const uint32_t expected = inFrame ? colours[((x - 3) + 2 * (y - 2)) % 4] : 0u;
            const uint32_t got = image.pixels.at(x, 5 - y);
            if (expected == 0u) {
                EXPECT_EQ(got >> 24, 0u) << x << "," << y;
            } else {
                EXPECT_EQ(got, expected) << x << "," << y;
            }
        }
    }
}

// An animation's decoder makes its canvas (twice) before any frame: a 92-byte file with a
// 30000 x 30000 canvas and a 1 x 1 frame is refused for its size, not taken for broken and
// not made.
TEST(WebpAnimation, OversizedCanvasIsRefusedForItsSize) {
    const Bytes file = ReadFixture("webp-animated-huge-canvas.webp");
    ASSERT_LT(file.size(), 100u);
    try {
        DecodeWebp(file);
        FAIL() << "decoded";
    } catch (const EPictureTooLarge& e) {
        EXPECT_NE(std::string(e.what()).find("30000 x 30000"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace swivex
