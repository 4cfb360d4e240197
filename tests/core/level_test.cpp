// The level suggestion on scenes with a horizon and upright lines, turned by known angles:
// it finds the turn back within half a degree, and suggests nothing for pictures without
// straight edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/crop.h"
#include "core/fine_turn.h"
#include "core/level.h"

namespace swivex {
namespace {

struct Scene {
    double horizon;  // of the height, from the top
    int posts;       // dark upright posts standing on the ground
    bool windows;    // a building's lit windows above the horizon
    double texture = 0; // amplitude of smooth ripples in every direction over everything
};

// A level scene, top row first in thought, stored bottom row first: a sky brightening upwards,
// textured ground, posts and windows.
PixelBuffer32 LevelScene(const Scene& scene, int32_t width, int32_t height) {
    PixelBuffer32 p{width, height, AllocatePixels(width, height)};
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grain(-12, 12);
    // Forty waves of random direction and length: edges of every lean, as leaves, stones and
    // print give a photo, which the straight edges have to stand out from.
    struct Wave {
        double c, s, k, phase;
    };
    std::vector<Wave> waves;
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 40; ++i) {
        const double direction = unit(rng) * M_PI, length = 6 + 34 * unit(rng);
        waves.push_back({std::cos(direction), std::sin(direction), 2 * M_PI / length, 2 * M_PI * unit(rng)});
    }
    const int32_t horizon = static_cast<int32_t>(scene.horizon * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t r, g, b;
            if (y < horizon) {
                r = 120 + 80 * y / height, g = 160 + 60 * y / height, b = 230;
            } else {
                const int n = grain(rng);
                r = 70 + n, g = 95 + n, b = 50 + n;
            }
            for (int k = 0; k < scene.posts; ++k) {
                const int32_t left = width * (2 * k + 1) / (2 * scene.posts + 1);
                if (x >= left && x < left + width / 60 && y > horizon - height / 4) {
                    r = 40, g = 35, b = 30;
                }
            }
            if (scene.windows && y < horizon && y > horizon - height / 5 && x > width / 2 && x < width * 9 / 10) {
                r = 150, g = 140, b = 130;
                if ((x / (width / 40)) % 2 == 0 && (y / (height / 30)) % 2 == 0) {
                    r = 250, g = 230, b = 140;
                }
            }
            if (scene.texture != 0) {
                double ripple = 0;
                for (const Wave& w : waves) {
                    ripple += std::sin(w.k * (x * w.c + y * w.s) + w.phase);
                }
                const auto rippled = [&](uint32_t v) {
                    return static_cast<uint32_t>(std::lround(std::clamp(v + scene.texture * ripple, 0.0, 255.0)));
                };
                r = rippled(r), g = rippled(g), b = rippled(b);
            }
            p.at(x, height - 1 - y) = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return p;
}

// The scene turned by `degrees`, cropped to lie inside the picture as a straightening would.
PixelBuffer32 Tilted(const PixelBuffer32& level, double degrees) {
    FineTurnOptions options;
    options.rim = false;
    options.area = CropRect(level.width, level.height, degrees);
    return FineTurn(level, degrees, options);
}

TEST(LevelAngle, TurnsBackAPhotoThatLeans) {
    const Scene scenes[] = {
        {0.45, 0, false}, // a horizon alone
        {0.5, 3, false},  // a horizon and posts
        {0.6, 0, true},   // a building
        {0.35, 5, true},
        {0.45, 3, false, 4}, // a horizon and posts over texture: twice the mean, not three times
    };
    const double leans[] = {-17.5, -9.0, -3.3, -1.0, -0.4, 0.0, 0.7, 2.0, 5.6, 12.25, 19.0};
    int tried = 0, close = 0;
    for (const Scene& scene : scenes) {
        const PixelBuffer32 level = LevelScene(scene, 900, 600);
        for (double lean : leans) {
            SCOPED_TRACE(testing::Message() << "horizon " << scene.horizon << ", posts " << scene.posts
                                            << ", windows " << scene.windows << ", leaning " << lean);
            const std::optional<double> suggested = LevelAngle(Tilted(level, lean));
            ASSERT_TRUE(suggested.has_value());
            EXPECT_NEAR(*suggested, -lean, 1.0);
            ++tried;
            close += std::abs(*suggested + lean) <= 0.5;
        }
    }
    // Within half a degree on nine in ten of them (on these, all but one, off by 0.7).
    EXPECT_GE(close * 10, tried * 9) << close << " of " << tried;
}

TEST(LevelAngle, SuggestsNothingWithoutStraightEdges) {
    PixelBuffer32 plain{300, 200, AllocatePixels(300, 200, 0xFF808080u)};
    EXPECT_FALSE(LevelAngle(plain).has_value());
    PixelBuffer32 noise{300, 200, AllocatePixels(300, 200)};
    std::mt19937 rng(3);
    for (uint32_t& p : noise.pixels) {
        p = 0xFF000000u | (rng() & 0xFFFFFFu);
    }
    EXPECT_FALSE(LevelAngle(noise).has_value());
    EXPECT_FALSE(LevelAngle(LevelScene({0, 0, false, 8}, 300, 200)).has_value()); // ripples alone
    EXPECT_FALSE(LevelAngle(PixelBuffer32{}).has_value());
    PixelBuffer32 tiny{4, 4, AllocatePixels(4, 4, 0xFF000000u)};
    EXPECT_FALSE(LevelAngle(tiny).has_value());
}

} // namespace
} // namespace swivex
