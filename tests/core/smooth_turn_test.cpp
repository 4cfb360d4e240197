// The smooth turn: its exact cases, linear-light averaging, see-through handling, the rim, the
// pyramid, and the fast path against the plain transcription on seeded random cases (set
// SWIVEX_SEED to replay a failure).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "core/smooth_turn.h"
#include "tests/core/instruction_sets.h"
#include "tests/core/random_cases.h"
#include "tests/core/reference_smooth.h"

namespace swivex {
namespace {

using test::Between;
using test::RandomPicture;
using test::TestSeed;

// The smooth turn's runs have an AVX2 path and the portable loop; Best is the first.
constexpr test::InstructionSet kSmoothInstructionSets[] = {
    {"avx2", SamplingInstructions::Best, kernel::HasAvx2},
    {"portable", SamplingInstructions::Portable, test::Always},
};

class SmoothTurnOn : public test::EachInstructionSet {};

INSTANTIATE_TEST_SUITE_P(InstructionSets, SmoothTurnOn, ::testing::ValuesIn(kSmoothInstructionSets),
                         test::InstructionSetName);

PixelBuffer32 Filled(int32_t w, int32_t h, uint32_t (*pixel)(int32_t x, int32_t y)) {
    PixelBuffer32 p;
    p.width = w;
    p.height = h;
    p.pixels = AllocatePixels(w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            p.at(x, y) = pixel(x, y);
        }
    }
    return p;
}

PixelBuffer32 Turn(const SmoothPicture& picture, long double angle, int32_t w, int32_t h) {
    const SmoothPyramid pyramid(picture);
    return RotateStretchedSmooth(picture, pyramid, angle, {w, h, {0, 0, w, h}});
}

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

TEST(SmoothSrgb, EveryCodeComesBackFromLinear) {
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(EncodeSrgb(DecodeSrgb(static_cast<uint8_t>(c))), c);
    }
    EXPECT_EQ(DecodeSrgb(0), 0);
    EXPECT_EQ(DecodeSrgb(255), 65535);
}

// At angle 0 and one to one every pixel is the picture's own, premultiplied.
TEST(SmoothTurn, AtAngleZeroOneToOneShowsThePictureExactly) {
    std::mt19937_64 rng(7);
    const PixelBuffer32 picture = RandomPicture(rng, 37, 23);
    struct Case {
        PictureAlpha alpha;
        const char* name;
    };
    for (const Case& c : {Case{PictureAlpha::Opaque, "opaque"}, Case{PictureAlpha::ColourKey, "key"},
                          Case{PictureAlpha::Straight, "straight"}}) {
        SCOPED_TRACE(c.name);
        const uint32_t key = picture.at(3, 4) & 0xFFFFFF;
        const PixelBuffer32 out = Turn({&picture, c.alpha, key}, 0, 37, 23);
        ASSERT_EQ(out.width, 37);
        for (int32_t y = 0; y < 23; ++y) {
            for (int32_t x = 0; x < 37; ++x) {
                const uint32_t p = picture.at(x, y);
                uint32_t want = 0xFF000000u | p;
                if (c.alpha == PictureAlpha::ColourKey && (p & 0xFFFFFF) == key) {
                    want = 0;
                } else if (c.alpha == PictureAlpha::Straight) {
                    const uint32_t a = p >> 24;
                    auto pre = [&](int s) { return ((Channel(p, s) * a * 2 + 255) / 510) << s; };
                    want = a == 0 ? 0 : a == 255 ? p : a << 24 | pre(16) | pre(8) | pre(0);
                }
                ASSERT_EQ(out.at(x, y), want) << x << ", " << y;
            }
        }
    }
}

// A one-pixel black-and-white checkerboard averages to half the light: sRGB 188, not 128.
TEST(SmoothTurn, ShrinksACheckerboardToHalfTheLight) {
    const PixelBuffer32 board = Filled(256, 256, [](int32_t x, int32_t y) {
        return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    });
    // At whole shrinks every box holds as much black as white; at 2.56 a box's share of each
    // varies a little with its place.
    struct Case {
        long double angle;
        int32_t side;
        int tolerance;
    };
    for (const Case& c : {Case{0, 128, 0}, Case{0, 64, 0}, Case{0, 32, 0}, Case{0, 100, 6}, Case{7, 128, 1},
                          Case{30, 64, 1}, Case{30, 32, 1}}) {
        SCOPED_TRACE(std::to_string(static_cast<double>(c.angle)) + " degrees, side " + std::to_string(c.side));
        const PixelBuffer32 out = Turn({&board}, c.angle, c.side, c.side);
        for (int32_t y = c.side / 3; y < 2 * c.side / 3; ++y) {
            for (int32_t x = c.side / 3; x < 2 * c.side / 3; ++x) {
                const uint32_t p = out.at(x, y);
                ASSERT_EQ(p >> 24, 255u);
                ASSERT_NEAR(static_cast<int>(Channel(p, 8)), 188, c.tolerance) << x << ", " << y;
            }
        }
    }
}

// Key-coloured pixels are see-through and add nothing: no magenta reaches the picture's
// colour, and a see-through rim of straight alpha leaves no dark halo.
TEST(SmoothTurn, SeeThroughPixelsAddNoColour) {
    const PixelBuffer32 keyed = Filled(64, 64, [](int32_t x, int32_t y) {
        return (x / 8 + y / 8) % 2 ? 0x00FF00FFu : 0xFF20C040u;
    });
    const PixelBuffer32 haloed = Filled(64, 64, [](int32_t x, int32_t y) {
        return (x / 8 + y / 8) % 2 ? 0x00000000u : 0xFFFFFFFFu;
    });
    struct Case {
        const PixelBuffer32* picture;
        PictureAlpha alpha;
        uint32_t colour;
    };
    for (const Case& c : {Case{&keyed, PictureAlpha::ColourKey, 0x20C040}, Case{&haloed, PictureAlpha::Straight, 0xFFFFFF}}) {
        for (long double angle : {0.0L, 7.0L, 30.0L}) {
            for (int32_t side : {64, 37, 16, 5, 150}) {
                const PixelBuffer32 out = Turn({c.picture, c.alpha, 0xFF00FF}, angle, side, side);
                for (uint32_t p : out.pixels) {
                    const uint32_t a = p >> 24;
                    if (a < 16) {
                        continue; // too little colour to tell
                    }
                    for (int s : {0, 8, 16}) {
                        const int straight = static_cast<int>(std::lround(Channel(p, s) * 255.0 / a));
                        ASSERT_NEAR(straight, static_cast<int>(Channel(c.colour, s)), 255 / a + 1)
                            << std::hex << p << std::dec << " at " << static_cast<double>(angle) << " degrees, side "
                            << side;
                    }
                }
            }
        }
    }
}

// An opaque picture's rim blends by coverage: inside opaque, outside nothing, partial between.
TEST(SmoothTurn, BlendsTheRimByCoverage) {
    const PixelBuffer32 grey = Filled(40, 30, [](int32_t, int32_t) { return 0xFF808080u; });
    struct Case {
        long double angle;
        int32_t side;
    };
    for (const Case& c : {Case{30, 50}, Case{30, 200}, Case{7, 25}, Case{45, 120}}) {
        const PixelBuffer32 out = Turn({&grey}, c.angle, c.side, c.side);
        int partial = 0, opaque = 0;
        for (uint32_t p : out.pixels) {
            const uint32_t a = p >> 24;
            partial += a > 0 && a < 255;
            opaque += a == 255;
            if (a > 0) {
                // Premultiplied grey: its colour follows its alpha.
                ASSERT_NEAR(static_cast<int>(Channel(p, 8)), static_cast<int>(a * 128 / 255), 1);
            }
        }
        EXPECT_GT(opaque, 0);
        EXPECT_GT(partial, c.side) << "the rim of a turned picture is blended";
        EXPECT_EQ(out.at(0, 0), 0u) << "the corner a turn adds shows nothing";
    }
}

// An opaque picture less than two screen pixels across has no pixel of whole coverage: every
// pixel is a rim pixel, none takes the short way inside.
TEST_P(SmoothTurnOn, PicturesThinnerThanTwoScreenPixelsAreAllRim) {
    struct Case {
        int32_t w, h;
        long double angle;
        int32_t dw, dh;
    };
    std::mt19937_64 rng(5);
    // Strips thousands of pixels long, shrunk out of proportion, too.
    for (const Case& c : {Case{36, 2, 85.698725L, 95, 28}, Case{2, 36, 0, 10, 20}, Case{3, 40, 30, 12, 12},
                          Case{40, 3, 7, 40, 8}, Case{300, 3, 7, 60, 60}, Case{3000, 1, 0, 7, 1},
                          Case{1, 3000, 10, 40, 40}, Case{2000, 1, 30, 300, 40}}) {
        const PixelBuffer32 picture = RandomPicture(rng, c.w, c.h);
        const SmoothPicture sp{&picture, PictureAlpha::Opaque};
        const SmoothPyramid pyramid(sp);
        const PixelBuffer32 out =
            RotateStretchedSmooth(sp, pyramid, c.angle, {c.dw, c.dh, {0, 0, c.dw, c.dh}}, GetParam().instructions);
        ASSERT_EQ(out.width, c.dw);
        for (int32_t y = 0; y < c.dh; ++y) {
            for (int32_t x = 0; x < c.dw; ++x) {
                ASSERT_EQ(out.at(x, c.dh - 1 - y), test::ReferenceSmoothPixel(sp, pyramid, c.angle, c.dw, c.dh, x, y))
                    << c.w << " x " << c.h << " at " << x << ", " << y;
            }
        }
    }
}

TEST(SmoothPyramid, HalvesInLinearLightFoldingOddSides) {
    // 5 x 3: level 1 is 2 x 1, its last pixel averaging three columns and all three rows.
    const PixelBuffer32 picture = Filled(5, 3, [](int32_t x, int32_t) { return x < 2 ? 0xFF000000u : 0xFFFFFFFFu; });
    const SmoothPyramid pyramid({&picture});
    ASSERT_EQ(pyramid.Count(), 2);
    const PixelBuffer32& level = pyramid.Level(1);
    ASSERT_EQ(level.width, 2);
    ASSERT_EQ(level.height, 1);
    EXPECT_EQ(level.at(0, 0), 0xFF000000u);
    EXPECT_EQ(level.at(1, 0), 0xFFFFFFFFu);

    const PixelBuffer32 pair = Filled(2, 2, [](int32_t x, int32_t) { return x ? 0xFFFFFFFFu : 0x00000000u; });
    const SmoothPyramid half({&pair, PictureAlpha::Straight});
    // Half covered, and the covered half white: premultiplied averaging keeps its colour.
    EXPECT_EQ(half.Level(1).at(0, 0), 0x80FFFFFFu);
}

// Every level is max(1, w / 2) x max(1, h / 2) of the one below, up to 1 x 1: a strip keeps
// halving along its length, so a footprint never outgrows the last level's box.
TEST(SmoothPyramid, HalvesUntilBothSidesAreOnePixel) {
    struct Case {
        int32_t w, h, levels;
    };
    for (const Case& c : {Case{1, 1, 0}, Case{2, 2, 1}, Case{5, 3, 2}, Case{1, 5, 2}, Case{32767, 1, 14},
                          Case{3, 1000, 9}, Case{129, 2, 7}}) {
        PixelBuffer32 picture;
        picture.width = c.w;
        picture.height = c.h;
        picture.pixels = AllocatePixels(c.w, c.h, 0xFF000000u);
        const SmoothPyramid pyramid({&picture});
        ASSERT_EQ(pyramid.Count(), c.levels) << c.w << " x " << c.h;
        int32_t w = c.w, h = c.h;
        for (int32_t k = 1; k <= pyramid.Count(); ++k) {
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            EXPECT_EQ(pyramid.Level(k).width, w) << c.w << " x " << c.h << ", level " << k;
            EXPECT_EQ(pyramid.Level(k).height, h) << c.w << " x " << c.h << ", level " << k;
        }
    }
}

// The opaque picture's quicker halving gives what the general one gives with every alpha 255.
TEST(SmoothPyramid, OpaqueHalvingIsTheGeneralOne) {
    std::mt19937_64 rng(11);
    for (const auto& [w, h] : {std::pair{37, 23}, std::pair{64, 64}, std::pair{3, 9}, std::pair{129, 2}}) {
        PixelBuffer32 picture = RandomPicture(rng, w, h);
        for (uint32_t& p : picture.pixels) {
            p |= 0xFF000000u;
        }
        const SmoothPyramid opaque({&picture, PictureAlpha::Opaque}), general({&picture, PictureAlpha::Straight});
        ASSERT_EQ(opaque.Count(), general.Count());
        for (int32_t k = 1; k <= opaque.Count(); ++k) {
            EXPECT_EQ(opaque.Level(k), general.Level(k)) << w << " x " << h << ", level " << k;
        }
    }
}

// At most a third of the picture, or all of it for a strip one pixel wide (halved one way).
TEST(SmoothPyramid, TakesAtMostAThirdOfThePicture) {
    struct Case {
        int32_t w, h, share; // at most 1 / share of the picture's bytes
    };
    for (const Case& c : {Case{6000, 4000, 3}, Case{655, 649, 3}, Case{1, 1, 3}, Case{3, 1000, 3}, Case{1023, 1025, 3},
                          Case{2, 2, 3}, Case{1, 1000, 1}, Case{32767, 1, 1}}) {
        PixelBuffer32 picture;
        picture.width = c.w;
        picture.height = c.h;
        picture.pixels = AllocatePixels(c.w, c.h, 0xFF000000u);
        const SmoothPyramid pyramid({&picture});
        EXPECT_LE(pyramid.Bytes() * c.share, picture.pixels.size() * sizeof(uint32_t)) << c.w << " x " << c.h;
    }
}

// The fast path against the transcription: random pictures, modes, angles, sizes, windows and
// runs.
TEST_P(SmoothTurnOn, MatchesTheReferenceOnRandomCases) {
    const uint64_t seed = TestSeed();
    SCOPED_TRACE("SWIVEX_SEED=" + std::to_string(seed));
    std::mt19937_64 rng(seed);
    for (int round = 0; round < 150; ++round) {
        const int32_t w = Between(rng, 1, round % 10 == 0 ? 300 : 40), h = Between(rng, 1, 40);
        PixelBuffer32 picture = RandomPicture(rng, w, h);
        const PictureAlpha alpha = static_cast<PictureAlpha>(rng() % 3);
        const uint32_t key = picture.at(0, 0) & 0xFFFFFF;
        for (uint32_t& p : picture.pixels) {
            if (rng() % 4 == 0) {
                p = (p & 0xFF000000u) | key; // some see-through pixels for the key
            }
        }
        long double angle = 0;
        switch (rng() % 4) {
        case 0: angle = static_cast<long double>(Between(rng, -8, 8)) * 45; break;
        default: angle = std::uniform_real_distribution<long double>(-400, 400)(rng); break;
        }
        // From an eighth of the turned size to four times it.
        const int32_t dw = Between(rng, 1, 4 * (w + h)), dh = rng() % 2 ? dw : Between(rng, 1, 4 * (w + h));
        const TRect window{Between(rng, -5, dw), Between(rng, -5, dh), Between(rng, 0, dw + 5), Between(rng, 0, dh + 5)};
        const SmoothPicture sp{&picture, alpha, key};
        const SmoothPyramid pyramid(sp);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + std::to_string(w) + " x " + std::to_string(h) +
                     ", mode " + std::to_string(static_cast<int>(alpha)) + ", " +
                     std::to_string(static_cast<double>(angle)) + " degrees into " + std::to_string(dw) + " x " +
                     std::to_string(dh));
        const PixelBuffer32 out = RotateStretchedSmooth(sp, pyramid, angle, {dw, dh, window}, GetParam().instructions);
        const TRect shown = window.Intersected({0, 0, dw, dh});
        if (shown.Empty()) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.width, shown.Width());
        ASSERT_EQ(out.height, shown.Height());
        for (int32_t y = shown.Top; y < shown.Bottom; ++y) {
            for (int32_t x = shown.Left; x < shown.Right; ++x) {
                ASSERT_EQ(out.at(x - shown.Left, shown.Bottom - 1 - y),
                          test::ReferenceSmoothPixel(sp, pyramid, angle, dw, dh, x, y))
                    << x << ", " << y;
            }
        }
        // A partial repaint: any run of any row, on its own.
        const SmoothTurn turn(sp, pyramid, angle, {dw, dh, window}, GetParam().instructions);
        const int32_t row = Between(rng, shown.Top, shown.Bottom - 1);
        const int32_t begin = Between(rng, shown.Left, shown.Right - 1), end = Between(rng, begin + 1, shown.Right);
        std::vector<uint32_t> run(static_cast<std::size_t>(end - begin));
        turn.WriteRun(row, begin, end, run.data());
        for (int32_t x = begin; x < end; ++x) {
            ASSERT_EQ(run[static_cast<std::size_t>(x - begin)], test::ReferenceSmoothPixel(sp, pyramid, angle, dw, dh, x, row))
                << "run of row " << row << " at " << x;
        }
    }
}

// A photo-sized picture with see-through parts of every sort: opaque blocks wider than many
// screen pixels' boxes together (the fast path's opaque sums serve them), and between them
// key-coloured pixels of alpha 0 in blocks wider than any box (whole boxes see nothing) and
// scattered one by one, and random alpha (alpha 1 and 2 among it).
PixelBuffer32 SeeThroughPicture(std::mt19937_64& rng, int32_t w, int32_t h, uint32_t key) {
    PixelBuffer32 picture = RandomPicture(rng, w, h);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = picture.at(x, y);
            if ((x / 160 + y / 120) % 2 == 0) {
                p |= 0xFF000000u;
                p ^= (p & 0x00FFFFFFu) == key ? 1 : 0;
            } else if ((x / 37 + y / 29) % 3 == 0 || rng() % 8 == 0) {
                p = key;
            } else if (rng() % 16 == 0) {
                p = (p & 0x00FFFFFFu) | static_cast<uint32_t>(1 + rng() % 2) << 24;
            }
        }
    }
    return picture;
}

// Long runs on every level and box a photo shown in the demonstration window meets, for every
// kind of picture (a keyed picture's halvings have straight alpha): the chosen instructions
// give the portable loop's pixels, every one.
TEST_P(SmoothTurnOn, MatchesThePortableLoopOnALargePicture) {
    std::mt19937_64 rng(17);
    const uint32_t key = 0x00FF00FFu;
    const PixelBuffer32 picture = SeeThroughPicture(rng, 1201, 803, key);
    struct Case {
        long double angle;
        int32_t dw, dh;
    };
    for (const PictureAlpha alpha : {PictureAlpha::Opaque, PictureAlpha::ColourKey, PictureAlpha::Straight}) {
        const SmoothPicture sp{&picture, alpha, key};
        const SmoothPyramid pyramid(sp);
        // Enlarged, shrunk by 1.3 (bilinear), 1.8 (three taps), 2.3 (four), 2.7, 4.5 and 11.
        for (const Case& c : {Case{30, 1700, 1500}, Case{7, 1000, 700}, Case{-33.3L, 830, 740}, Case{90, 355, 530},
                              Case{200, 560, 470}, Case{45, 300, 300}, Case{123.4L, 140, 130}}) {
            const StretchTarget target{c.dw, c.dh, {0, 0, c.dw, c.dh}};
            EXPECT_EQ(RotateStretchedSmooth(sp, pyramid, c.angle, target, GetParam().instructions),
                      RotateStretchedSmooth(sp, pyramid, c.angle, target, SamplingInstructions::Portable))
                << "mode " << static_cast<int>(alpha) << ", " << static_cast<double>(c.angle) << " degrees into "
                << c.dw << " x " << c.dh;
        }
    }
}

} // namespace
} // namespace swivex
