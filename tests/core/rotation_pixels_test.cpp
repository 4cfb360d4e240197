// Small pictures whose pixels are named by column letter (a, b, ...) and row number from the
// top (1, 2, ...); F is the fill pixel. Results are written row by row from the top.
#include <gtest/gtest.h>

#include <string>

#include "core/rotation.h"

namespace swivex {
namespace {

constexpr uint32_t kFill = 0x5AF0E0D0; // fourth byte set: it must be carried unchanged
constexpr uint32_t kNamedTag = 0xA5000000;

PixelBuffer32 NamedPicture(int32_t width, int32_t height) {
    PixelBuffer32 p;
    p.width = width;
    p.height = height;
    p.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t rowFromBottom = 0; rowFromBottom < height; ++rowFromBottom) {
        const uint32_t rowFromTop = static_cast<uint32_t>(height - 1 - rowFromBottom);
        for (int32_t column = 0; column < width; ++column) {
            p.at(column, rowFromBottom) =
                kNamedTag | (static_cast<uint32_t>(column) << 8) | rowFromTop;
        }
    }
    return p;
}

std::string PixelName(uint32_t pixel) {
    if (pixel == kFill) {
        return "F";
    }
    if ((pixel & 0xFF000000) != kNamedTag) {
        return "?";
    }
    const char column = static_cast<char>('a' + ((pixel >> 8) & 0xFF));
    return column + std::to_string((pixel & 0xFF) + 1);
}

// "" for an empty picture, otherwise rows from the top separated by " / ".
std::string Describe(const PixelBuffer32& p) {
    std::string text;
    for (int32_t row = p.height - 1; row >= 0; --row) {
        if (!text.empty()) {
            text += " / ";
        }
        for (int32_t column = 0; column < p.width; ++column) {
            text += (column ? " " : "") + PixelName(p.at(column, row));
        }
    }
    return text;
}

struct NamedCase {
    int32_t width;
    int32_t height;
    long double angle;
    const char* expected;
};

TEST(RotatePixels, NamedPixelCases) {
    const NamedCase cases[] = {
        // Quarter and half turns of a 3 x 2 picture: the right column becomes the top row
        // at 90; 270 is the same turn as -90 and gives the same exact picture.
        {3, 2, 90, "c1 c2 / b1 b2 / a1 a2"},
        {3, 2, 450, "c1 c2 / b1 b2 / a1 a2"},
        {3, 2, -270, "c1 c2 / b1 b2 / a1 a2"},
        {3, 2, -90, "a2 a1 / b2 b1 / c2 c1"},
        {3, 2, -450, "a2 a1 / b2 b1 / c2 c1"},
        {3, 2, 270, "a2 a1 / b2 b1 / c2 c1"},
        {3, 2, 630, "a2 a1 / b2 b1 / c2 c1"},
        {3, 2, 180, "c2 b2 a2 / c1 b1 a1"},
        {3, 2, -180, "c2 b2 a2 / c1 b1 a1"},
        {3, 2, 0, "a1 b1 c1 / a2 b2 c2"},
        {3, 2, 360, "a1 b1 c1 / a2 b2 c2"},
        {3, 2, -720, "a1 b1 c1 / a2 b2 c2"},
        // Even width: -270 must not drop the left column or add a fill row.
        {2, 3, -270, "b1 b2 b3 / a1 a2 a3"},
        {2, 3, 90, "b1 b2 b3 / a1 a2 a3"},
        {2, 3, 270, "a3 a2 a1 / b3 b2 b1"},
        // Floor shifts: truncation toward zero would give "b1 c2 c2 c2 d3" in the middle row.
        {4, 4, 45, "F F d1 F F / F c1 c2 d2 F / a1 b2 c2 c3 d4 / F a2 b3 c4 F / F F a4 F F"},
        // A tiny angle truncates C to 65535 and S to 0: one pixel less each way.
        {4, 3, 0.0001L, "b2 c2 c2 / b2 c2 c2"},
        {4, 3, -0.0001L, "b2 c2 c2 / b2 c2 c2"},
        {1, 1, 0.0001L, ""},
        {1, 1, 0, "a1"},
        {1, 1, 1, "a1"},
        {1, 1, 30, "a1"},
        {1, 1, 45, "a1"},
        {1, 1, 90, "a1"},
        {1, 1, -90, "a1"},
        {1, 1, 180, "a1"},
        {1, 1, 270, "a1"},
        {1, 1, -270, "a1"},
        {1, 1, 359, "a1"},
        // A source without pixels still has a turned size: all of it is fill.
        {0, 5, 45, "F F F / F F F / F F F"},
        {0, 5, 0, ""},
        {5, 0, 0, ""},
        {0, 0, 45, ""},
    };
    for (const NamedCase& c : cases) {
        const PixelBuffer32 result = RotatePixels(NamedPicture(c.width, c.height), c.angle, kFill);
        EXPECT_EQ(Describe(result), c.expected)
            << c.width << " x " << c.height << " at " << static_cast<double>(c.angle);
        EXPECT_EQ(result.pixels.size(),
                  static_cast<size_t>(result.width) * static_cast<size_t>(result.height));
        if (result.pixels.empty()) {
            EXPECT_EQ(result.width, 0);
            EXPECT_EQ(result.height, 0);
        }
    }
}

TEST(RotatePixels, FillIsStoredAsGivenInMemoryOrder) {
    const uint32_t fill = 0x00332211; // red 51, green 34, blue 17
    const PixelBuffer32 result = RotatePixels(NamedPicture(0, 5), 45, fill);
    ASSERT_FALSE(result.pixels.empty());
    const auto* bytes = reinterpret_cast<const unsigned char*>(result.pixels.data());
    EXPECT_EQ(bytes[0], 17);
    EXPECT_EQ(bytes[1], 34);
    EXPECT_EQ(bytes[2], 51);
    EXPECT_EQ(bytes[3], 0);
}

// Exact turns hold for every size, even and odd: the identity at every angle that normalises
// to 0, four quarter turns (either way, through 90, -90, 270 or -270) and two half turns.
TEST(RotatePixels, QuarterAndHalfTurnsAreExactForEverySize) {
    const long double identities[] = {0, 360, -360, 720, -1080};
    const long double quarterTurns[] = {90, -90, 270, -270, 450, -450};
    for (int32_t w = 1; w <= 6; ++w) {
        for (int32_t h = 1; h <= 6; ++h) {
            const PixelBuffer32 picture = NamedPicture(w, h);
            for (long double a : identities) {
                EXPECT_EQ(RotatePixels(picture, a, kFill), picture)
                    << w << " x " << h << " at " << static_cast<double>(a);
            }
            for (long double a : quarterTurns) {
                PixelBuffer32 turned = picture;
                for (int i = 0; i < 4; ++i) {
                    turned = RotatePixels(turned, a, kFill);
                    EXPECT_EQ(turned.width, i % 2 ? w : h);
                }
                EXPECT_EQ(turned, picture) << w << " x " << h << " four times " << static_cast<double>(a);
            }
            EXPECT_EQ(RotatePixels(picture, 270, kFill), RotatePixels(picture, -90, kFill))
                << w << " x " << h;
            EXPECT_EQ(RotatePixels(picture, -270, kFill), RotatePixels(picture, 90, kFill))
                << w << " x " << h;
            EXPECT_EQ(RotatePixels(RotatePixels(picture, 180, kFill), -180, kFill), picture)
                << w << " x " << h;
        }
    }
}

} // namespace
} // namespace swivex
