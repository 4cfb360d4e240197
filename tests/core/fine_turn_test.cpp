// The full-size turn for export: exact at quarter turns, blended in linear light, an
// anti-aliased rim with see-through corners, the same pixels for a part or any number of
// threads, and the fast path against the plain transcription on seeded random cases (set
// SWIVEX_SEED to replay a failure).
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/fine_turn.h"
#include "core/rotation.h"
#include "tests/core/instruction_sets.h"
#include "tests/core/random_cases.h"
#include "tests/core/reference_fine_turn.h"

namespace swivex {
namespace {

PixelBuffer32 Pattern(int32_t width, int32_t height, bool alpha) {
    PixelBuffer32 p{width, height, AllocatePixels(width, height)};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t v = static_cast<uint32_t>(x * 37 + y * 101) * 2654435761u;
            p.at(x, y) = alpha ? (v | 0x01000000u) : (v | 0xFF000000u);
        }
    }
    return p;
}

FineTurnOptions Options(bool hasAlpha, int threads = 2, std::optional<TRect> area = {}) {
    FineTurnOptions options;
    options.hasAlpha = hasAlpha;
    options.threads = threads;
    options.area = area;
    return options;
}

uint8_t AlphaOf(uint32_t p) { return static_cast<uint8_t>(p >> 24); }
uint8_t Green(uint32_t p) { return static_cast<uint8_t>(p >> 8); }

// At a whole number of quarter turns each pixel is a picture pixel, where the exact turn puts it.
TEST(FineTurn, QuarterTurnsAreExact) {
    const struct {
        int32_t width, height;
        bool alpha;
    } pictures[] = {{7, 5, false}, {8, 6, false}, {1, 9, false}, {6, 4, true}};
    for (const auto& pic : pictures) {
        const PixelBuffer32 picture = Pattern(pic.width, pic.height, pic.alpha);
        for (long double angle : {0.0L, 90.0L, 180.0L, 270.0L, -90.0L, 450.0L}) {
            SCOPED_TRACE(testing::Message() << pic.width << " x " << pic.height << " at " << static_cast<double>(angle));
            const PixelBuffer32 fine = FineTurn(picture, angle, Options(pic.alpha));
            const PixelBuffer32 exact = RotatePixels(picture, angle, 0);
            ASSERT_EQ(fine.width, exact.width);
            ASSERT_EQ(fine.height, exact.height);
            for (std::size_t i = 0; i < fine.pixels.size(); ++i) {
                ASSERT_EQ(fine.pixels[i], exact.pixels[i]) << "pixel " << i;
            }
        }
    }
}

// Fine black and white lines blend to the grey of half the light (sRGB level 188), not to
// the level halfway (128) that blending the stored levels gives.
TEST(FineTurn, BlendsInLinearLight) {
    PixelBuffer32 lines{64, 64, AllocatePixels(64, 64)};
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            lines.at(x, y) = (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    // A point between four pixels, two white and two black, weighs them alike.
    const PixelBuffer32 turned = FineTurn(lines, 45);
    const uint32_t centre = turned.at(turned.width / 2, turned.height / 2);
    EXPECT_NEAR(Green(centre), 188, 12) << std::hex << centre;
}

// The rim blends into see-through: every pixel far outside the picture is 0, every one deep
// inside opaque, and pixels along the edge lie in between.
TEST(FineTurn, RimIsAntiAliasedAndCornersSeeThrough) {
    const PixelBuffer32 picture = Pattern(40, 30, false);
    const PixelBuffer32 turned = FineTurn(picture, 30);
    ASSERT_EQ(turned.width, FineTurnSize(40, 30, 30).Width);
    EXPECT_EQ(turned.at(0, 0), 0u);
    EXPECT_EQ(turned.at(turned.width - 1, turned.height - 1), 0u);
    EXPECT_EQ(AlphaOf(turned.at(turned.width / 2, turned.height / 2)), 255);
    int between = 0;
    for (uint32_t p : turned.pixels) {
        between += AlphaOf(p) > 0 && AlphaOf(p) < 255;
    }
    // The rim's length is about the picture's perimeter.
    EXPECT_GT(between, 100);
    EXPECT_LT(between, 400);
}

// A crop inside the picture, made without the rim, is opaque to its edges: a straightened
// photo saved cropped has no see-through border.
TEST(FineTurn, ACropWithoutTheRimIsOpaqueToItsEdges) {
    const PixelBuffer32 picture = Pattern(60, 40, false);
    const TSize size = FineTurnSize(60, 40, 12);
    const TRect crop{size.Width / 2 - 20, size.Height / 2 - 12, size.Width / 2 + 20, size.Height / 2 + 12};
    FineTurnOptions options = Options(false, 2, crop);
    options.rim = false;
    const PixelBuffer32 cropped = FineTurn(picture, 12, options);
    for (uint32_t p : cropped.pixels) {
        ASSERT_EQ(AlphaOf(p), 255);
    }
}

TEST(FineTurn, APartAndAnyThreadsGiveTheSamePixels) {
    const PixelBuffer32 picture = Pattern(50, 33, true);
    const PixelBuffer32 whole = FineTurn(picture, 17.3L, Options(true, 1));
    const PixelBuffer32 shared = FineTurn(picture, 17.3L, Options(true, 3));
    EXPECT_EQ(whole, shared);
    const TRect area{5, 7, 40, 29};
    const PixelBuffer32 part = FineTurn(picture, 17.3L, Options(true, 2, area));
    ASSERT_EQ(part.width, area.Width());
    ASSERT_EQ(part.height, area.Height());
    for (int32_t y = 0; y < part.height; ++y) {
        for (int32_t x = 0; x < part.width; ++x) {
            ASSERT_EQ(part.at(x, part.height - 1 - y), whole.at(area.Left + x, whole.height - 1 - (area.Top + y)));
        }
    }
}

// The filter has an AVX2 path and the portable one; Best is the first.
constexpr test::InstructionSet kFineInstructionSets[] = {
    {"avx2", SamplingInstructions::Best, kernel::HasAvx2},
    {"portable", SamplingInstructions::Portable, test::Always},
};

class FineTurnOn : public test::EachInstructionSet {};

INSTANTIATE_TEST_SUITE_P(InstructionSets, FineTurnOn, ::testing::ValuesIn(kFineInstructionSets),
                         test::InstructionSetName);

// Pictures from one pixel to several tiles, any angle, with alpha or without, with the rim or
// without, the whole turn, a part of it, or a canvas larger or smaller than the turn: every
// pixel as the plain transcription makes it.
TEST_P(FineTurnOn, MatchesTheReferenceOnRandomCases) {
    const uint64_t seed = test::TestSeed();
    SCOPED_TRACE(testing::Message() << "SWIVEX_SEED=" << seed);
    std::mt19937_64 rng(seed);
    for (int n = 0; n < 60; ++n) {
        const bool large = n % 10 == 0;
        const int32_t w = test::Between(rng, 1, large ? 300 : 24), h = test::Between(rng, 1, large ? 200 : 24);
        const PixelBuffer32 picture = test::RandomPicture(rng, w, h);
        const long double angle = std::uniform_real_distribution<double>(-400, 400)(rng);
        FineTurnOptions options;
        options.hasAlpha = rng() % 2;
        options.rim = rng() % 4 != 0;
        options.threads = test::Between(rng, 1, 3);
        options.instructions = Instructions();
        TSize size = FineTurnSize(w, h, angle);
        if (rng() % 4 == 0) {
            size = {test::Between(rng, 1, w + 40), test::Between(rng, 1, h + 40)};
            options.canvas = size;
        }
        if (rng() % 3 == 0 && size.Width > 0 && size.Height > 0) {
            const int32_t left = test::Between(rng, 0, size.Width - 1), top = test::Between(rng, 0, size.Height - 1);
            options.area = TRect{left, top, test::Between(rng, left + 1, size.Width), test::Between(rng, top + 1, size.Height)};
        }
        SCOPED_TRACE(testing::Message() << "case " << n << ": " << w << " x " << h << " at "
                                        << static_cast<double>(angle) << (options.hasAlpha ? ", alpha" : "")
                                        << (options.rim ? ", rim" : "") << (options.canvas ? ", canvas" : "")
                                        << (options.area ? ", part" : ""));
        const PixelBuffer32 fast = FineTurn(picture, angle, options);
        const PixelBuffer32 plain = test::ReferenceFineTurn(picture, angle, options);
        ASSERT_EQ(fast.width, plain.width);
        ASSERT_EQ(fast.height, plain.height);
        for (std::size_t i = 0; i < fast.pixels.size(); ++i) {
            ASSERT_EQ(fast.pixels[i], plain.pixels[i]) << "pixel " << i;
        }
    }
}

TEST(FineTurn, EmptyAndTooLarge) {
    EXPECT_TRUE(FineTurn(PixelBuffer32{}, 30).empty());
    EXPECT_TRUE(FineTurn(Pattern(4, 4, false), std::nanl("")).empty());
    PixelBuffer32 huge{30000, 20000, {}};
    EXPECT_THROW(FineTurn(huge, 30), std::length_error);
}

} // namespace
} // namespace swivex
