// Cropping a turned picture to the picture: the closed form on known cases, the crop rectangle
// against the turn's exact rule at every tenth of a degree, and both samplers showing a crop
// (set SWIVEX_SEED to replay a failure).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/crop.h"
#include "core/rotation.h"
#include "core/rotation_stretch.h"
#include "core/smooth_turn.h"
#include "tests/core/random_cases.h"
#include "tests/core/reference_rotation.h"

namespace swivex {
namespace {

using test::Between;
using test::RandomPicture;
using test::TestSeed;

struct ExtentCase {
    int32_t width, height;
    long double angle;
    long double cropWidth, cropHeight;
};

TEST(CropExtent, MatchesTheClosedFormOnKnownCases) {
    const long double r2 = std::sqrt(2.0L);
    const ExtentCase cases[] = {
        {200, 100, 0, 200, 100},
        {200, 100, 180, 200, 100},
        {200, 100, 90, 100, 50},   // a 100 x 200 upright shape holds a 2:1 rectangle 100 wide
        {200, 100, -270, 100, 50},
        {100, 200, 90, 50, 100},
        {100, 100, 90, 100, 100},
        {100, 100, 45, 100 / r2, 100 / r2},
        {100, 100, 405, 100 / r2, 100 / r2},
        // w / (w cos + h sin) at 30 degrees: 200 / (100 sqrt 3 + 50) against 100 / (100 + 50 sqrt 3).
        {200, 100, 30, 200 * 100 / (100 + 50 * std::sqrt(3.0L)), 100 * 100 / (100 + 50 * std::sqrt(3.0L))},
        {0, 100, 30, 0, 0},
        {100, 100, NAN, 0, 0},
    };
    for (const ExtentCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                     std::to_string(static_cast<double>(c.angle)));
        const CropExtent e = CropExtentOf(c.width, c.height, c.angle);
        EXPECT_NEAR(static_cast<double>(e.width), static_cast<double>(c.cropWidth), 1e-9);
        EXPECT_NEAR(static_cast<double>(e.height), static_cast<double>(c.cropHeight), 1e-9);
    }
}

TEST(CropRect, IsTheWholeTurnAtTheHalfTurnsAndTheSquaresQuarterTurns) {
    const struct {
        int32_t width, height;
        long double angle;
    } cases[] = {{7, 5, 0}, {8, 6, 0}, {7, 5, 180}, {8, 6, -180}, {6, 6, 90}, {5, 5, 270}, {1, 1, 0}, {1, 1, 90}};
    for (const auto& c : cases) {
        const FixedRotation f = ComputeFixedRotation(c.angle);
        const RotatedSize turned = ComputeRotatedSize(c.width, c.height, f.sin16, f.cos16);
        EXPECT_EQ(CropRect(c.width, c.height, c.angle), (TRect{0, 0, turned.width, turned.height}))
            << c.width << " x " << c.height << " at " << static_cast<double>(c.angle);
    }
}

// Every pixel of the crop samples the picture by the exact rule (the plain reference says which
// do), and its sides are whole pixels of the closed form: never more, less by under a pixel.
TEST(CropRect, ShowsOnlyThePictureAndMatchesTheClosedFormAtEveryTenthOfADegree) {
    const struct {
        int32_t width, height;
    } sizes[] = {{64, 64}, {90, 30}, {30, 90}, {61, 47}, {3, 2}, {2, 3}, {1, 1}, {5, 1}};
    int failures = 0;
    for (const auto& size : sizes) {
        for (int tenth = 0; tenth < 3600 && failures < 10; ++tenth) {
            const long double angle = tenth / 10.0L;
            const std::string where = std::to_string(size.width) + " x " + std::to_string(size.height) + " at " +
                                      std::to_string(tenth / 10.0);
            const TRect crop = CropRect(size.width, size.height, angle);
            const CropExtent e = CropExtentOf(size.width, size.height, angle);
            // A closed form thinner than a pixel holds no whole row or column: nothing shows.
            const bool holdsPixels = e.width + 1e-6L >= 1 && e.height + 1e-6L >= 1;
            const bool sizeOk = holdsPixels ? crop.Width() <= e.width + 1e-6L && crop.Height() <= e.height + 1e-6L &&
                                                  crop.Width() > e.width - 1 && crop.Height() > e.height - 1
                                            : crop.Empty();
            if (!sizeOk) {
                ADD_FAILURE() << where << ": crop " << crop.Width() << " x " << crop.Height() << ", closed form "
                              << static_cast<double>(e.width) << " x " << static_cast<double>(e.height);
                ++failures;
                continue;
            }
            if (crop.Empty()) {
                continue;
            }
            const PixelBuffer32 inside = reference::TurnedInside(size.width, size.height, angle);
            const TRect turned{0, 0, inside.width, inside.height};
            if (!turned.Contains(crop)) {
                ADD_FAILURE() << where << ": crop leaves the turned picture";
                ++failures;
                continue;
            }
            for (int32_t y = crop.Top; y < crop.Bottom; ++y) {
                for (int32_t x = crop.Left; x < crop.Right; ++x) {
                    if (inside.at(x, inside.height - 1 - y) != 1u) {
                        ADD_FAILURE() << where << ": turned pixel (" << x << ", " << y << ") shows no picture";
                        ++failures;
                        y = crop.Bottom;
                        break;
                    }
                }
            }
        }
    }
}

TEST(CropRect, LiesNearTheMiddleOfTheTurn) {
    // Centred within a pixel on each side: the margins to the turned picture's own frame differ
    // by at most the crop's rounding and the frame's own one-pixel asymmetry.
    for (const long double angle : {3.0L, 17.5L, 45.0L, 100.0L, 213.3L, 331.0L}) {
        const FixedRotation f = ComputeFixedRotation(angle);
        const RotatedSize turned = ComputeRotatedSize(400, 300, f.sin16, f.cos16);
        const TRect crop = CropRect(400, 300, angle);
        EXPECT_LE(std::abs(crop.Left - (turned.width - crop.Right)), 3) << static_cast<double>(angle);
        EXPECT_LE(std::abs(crop.Top - (turned.height - crop.Bottom)), 3) << static_cast<double>(angle);
    }
}

// The crop stretched into a rectangle: the nearest pixels of the reference turn's crop, stretched
// by the reference rule; none of them fill.
TEST(CropStretch, NearestShowsTheCroppedReferenceTurn) {
    const uint64_t seed = TestSeed();
    SCOPED_TRACE("SWIVEX_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    constexpr uint32_t kFill = 0x12345678u;
    for (int i = 0; i < 300; ++i) {
        const int32_t width = Between(rng, 1, 80), height = Between(rng, 1, 80);
        const long double angle = Between(rng, -7200, 7200) / 10.0L + (rng() % 3 == 0 ? 0.01L : 0);
        const TRect crop = CropRect(width, height, angle);
        if (crop.Empty()) {
            continue;
        }
        PixelBuffer32 source = RandomPicture(rng, width, height);
        for (uint32_t& p : source.pixels) {
            p = p == kFill ? 0 : p;
        }
        const PixelBuffer32 turned = reference::RotatePixels(source, angle, kFill);
        PixelBuffer32 cropped;
        cropped.width = crop.Width();
        cropped.height = crop.Height();
        cropped.pixels.resize(static_cast<size_t>(cropped.width) * static_cast<size_t>(cropped.height));
        for (int32_t y = 0; y < cropped.height; ++y) {
            for (int32_t x = 0; x < cropped.width; ++x) {
                cropped.at(x, cropped.height - 1 - y) = turned.at(crop.Left + x, turned.height - 1 - (crop.Top + y));
            }
        }
        StretchTarget target;
        target.destWidth = Between(rng, 1, 120);
        target.destHeight = Between(rng, 1, 120);
        target.window = {Between(rng, -10, target.destWidth / 2), Between(rng, -10, target.destHeight / 2),
                         Between(rng, target.destWidth / 2, target.destWidth + 10),
                         Between(rng, target.destHeight / 2, target.destHeight + 10)};
        target.part = crop;
        PixelBuffer32 out;
        RotateStretched(source, angle, kFill, target, out);
        const PixelBuffer32 expected =
            reference::StretchWindow(cropped, target.destWidth, target.destHeight, target.window);
        ASSERT_EQ(out.width, expected.width) << "case " << i;
        ASSERT_EQ(out.height, expected.height) << "case " << i;
        ASSERT_EQ(out.pixels, expected.pixels) << "case " << i << ": " << width << " x " << height << " at "
                                               << static_cast<double>(angle);
        for (const uint32_t p : out.pixels) {
            ASSERT_NE(p, kFill) << "case " << i;
        }
    }
}

// Smooth, a crop has no rim: an opaque picture gives opaque pixels to the crop's very edge, at
// every size it is shown.
TEST(CropStretch, SmoothShowsNoRimInsideTheCrop) {
    const uint64_t seed = TestSeed();
    SCOPED_TRACE("SWIVEX_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 200; ++i) {
        const int32_t width = Between(rng, 1, 90), height = Between(rng, 1, 90);
        const long double angle = Between(rng, 0, 3599) / 10.0L;
        const TRect crop = CropRect(width, height, angle);
        if (crop.Empty()) {
            continue;
        }
        const PixelBuffer32 source = RandomPicture(rng, width, height);
        const SmoothPicture picture{&source, PictureAlpha::Opaque, 0};
        const SmoothPyramid pyramid(picture);
        StretchTarget target;
        target.destWidth = Between(rng, 1, 150);
        target.destHeight = Between(rng, 1, 150);
        target.window = {0, 0, target.destWidth, target.destHeight};
        target.part = crop;
        const PixelBuffer32 out = RotateStretchedSmooth(picture, pyramid, angle, target);
        ASSERT_EQ(out.width, target.destWidth);
        for (const uint32_t p : out.pixels) {
            ASSERT_EQ(p >> 24, 0xFFu) << "case " << i << ": " << width << " x " << height << " at "
                                      << static_cast<double>(angle);
        }
    }
}

} // namespace
} // namespace swivex
